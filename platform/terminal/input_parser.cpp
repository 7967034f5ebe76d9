#include "platform/terminal/input_parser.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/pc/mouse_driver.h"
#include "platform/pc/scan_codes.h"
#include "platform/terminal/key_table.h"

namespace platform::terminal {

namespace {

constexpr char kEsc = 0x1B;

using Status = ParseResult::Status;
using Kind = ParsedInput::Kind;

ParseResult NeedMore() { return {Status::kNeedMore, 0, {}}; }
ParseResult Ignored(size_t used) { return {Status::kEvent, used, {Kind::kIgnored, {}, {}}}; }
ParseResult KeyEvent(size_t used, KeyStroke key) {
  return {Status::kEvent, used, {Kind::kKey, key, {}}};
}
ParseResult KeyEvent(size_t used, std::optional<KeyStroke> key) {
  return key ? KeyEvent(used, *key) : Ignored(used);
}
ParseResult Reply(size_t used, TerminalReply reply) {
  return {Status::kEvent, used, {Kind::kReply, {}, {}, reply}};
}
ParseResult MouseEvent(size_t used, MouseReport report) {
  return {Status::kEvent, used, {Kind::kMouse, {}, report}};
}
uint8_t Byte(std::string_view s, size_t i) { return static_cast<uint8_t>(s[i]); }

// A control sequence after its introducer (ESC [ or ESC O), split into its
// parts: an optional leader (< = > ?), numeric parameters, the final byte.
struct Sequence {
  enum class Scan : uint8_t { kComplete, kIncomplete, kBroken };
  Scan scan = Scan::kIncomplete;
  size_t length = 0;  // bytes from the ESC up to the final, or to the break
  char leader = 0;
  char final = 0;
  std::array<int, 4> params{};  // 0 where missing
  int count = 0;
  int Param(int i) const { return i < count ? params[i] : 0; }
};

// Parameter bytes 30h-3Fh, intermediates 20h-2Fh, a final 40h-7Eh. rxvt
// ends its modified keys with $, which the grammar calls an intermediate.
Sequence ScanSequence(std::string_view bytes, size_t start) {
  Sequence seq;
  size_t i = start;
  if (i < bytes.size() && Byte(bytes, i) >= 0x3C && Byte(bytes, i) <= 0x3F) seq.leader = bytes[i++];
  int index = 0;
  bool any = false, in_subparameter = false;
  for (; i < bytes.size(); ++i) {
    uint8_t b = Byte(bytes, i);
    if (b >= '0' && b <= '9') {
      any = true;
      if (index < static_cast<int>(seq.params.size()) && !in_subparameter) {
        int& p = seq.params[index];
        if (p < 100000) p = p * 10 + (b - '0');
      }
    } else if (b == ';') {
      any = true, in_subparameter = false, ++index;
    } else if (b == ':') {
      in_subparameter = true;  // kitty's alternate key codes: only the first counts
    } else if (b == '$' || (b >= 0x40 && b <= 0x7E)) {
      seq.scan = Sequence::Scan::kComplete, seq.final = static_cast<char>(b), seq.length = i + 1;
      seq.count = any ? std::min(index + 1, static_cast<int>(seq.params.size())) : 0;
      return seq;
    } else if (b < 0x20 || b > 0x7E) {
      seq.scan = Sequence::Scan::kBroken, seq.length = i;
      return seq;
    }
  }
  seq.length = i;
  return seq;
}

// A mouse button code of the X10 and SGR forms.
ParseResult DecodeMouse(size_t used, int code, int column, int row, bool release) {
  if (column < 1 || row < 1 || (code & 128)) return Ignored(used);  // buttons 8-11
  MouseReport m;
  m.column = column, m.row = row;
  if (code & 4) m.flags |= kLeftShift;
  if (code & 8) m.flags |= kAlt;
  if (code & 16) m.flags |= kCtrl;
  const int low = code & 3;
  if (code & 64) {
    if (low > 1 || release) return Ignored(used);  // horizontal wheel
    m.action = low == 0 ? MouseReport::Action::kWheelUp : MouseReport::Action::kWheelDown;
    return MouseEvent(used, m);
  }
  static constexpr uint8_t kButtons[4] = {kLeftButton, kMiddleButton, kRightButton, 0};
  m.button = kButtons[low];
  if (release)
    m.action = MouseReport::Action::kRelease;
  else if (code & 32)
    m.action = MouseReport::Action::kMotion;
  else
    m.action = low == 3 ? MouseReport::Action::kRelease : MouseReport::Action::kPress;
  return MouseEvent(used, m);
}

// Pre: bytes starts with ESC [ M. Three bytes follow, each value + 32.
ParseResult ParseX10Mouse(std::string_view bytes, bool expired) {
  if (bytes.size() < 6) return expired ? Ignored(bytes.size()) : NeedMore();
  if (Byte(bytes, 3) < 32) return Ignored(6);
  return DecodeMouse(6, Byte(bytes, 3) - 32, Byte(bytes, 4) - 32, Byte(bytes, 5) - 32, false);
}

// Pre: bytes starts with ESC [ [ (the Linux console's F1-F5).
ParseResult ParseConsoleKey(std::string_view bytes, bool expired, uint8_t flags) {
  if (bytes.size() < 4) return expired ? Ignored(bytes.size()) : NeedMore();
  for (const FinalKey& k : ConsoleFunctionKeys())
    if (k.final == bytes[3]) return KeyEvent(4, NamedKeyStroke(k.key, flags));
  return Ignored(4);
}

std::optional<KeyStroke> FinalKeyStroke(std::span<const FinalKey> table, char final,
                                        uint8_t flags) {
  for (const FinalKey& k : table)
    if (k.final == final) return NamedKeyStroke(k.key, k.flags | flags);
  return std::nullopt;
}

}  // namespace

uint8_t HeldAfter(uint8_t held, const MouseReport& report) {
  switch (report.action) {
    case MouseReport::Action::kPress:
      return held | report.button;
    case MouseReport::Action::kRelease:
      return report.button ? held & ~report.button : 0;
    case MouseReport::Action::kMotion:
      return report.button ? held | report.button : 0;
    default:
      return held;
  }
}

InputParser::InputParser(const Glyphs& glyphs, bool utf8_input, std::vector<ExtraKey> extra_keys)
    : glyphs_(glyphs), utf8_input_(utf8_input), extra_keys_(std::move(extra_keys)) {}

ParseResult InputParser::Parse(std::string_view bytes, bool expired) const {
  if (bytes.empty()) return {Status::kNotMine, 0, {}};
  const uint8_t b = Byte(bytes, 0);
  if (b == kEsc) return ParseEscape(bytes, expired, 0);
  if (b < 0x20 || b == 0x7F) return KeyEvent(1, ControlByteKey(b));
  if (b < 0x80) return KeyEvent(1, KeyStroke{b, 0, 0});
  return ParseText(bytes, expired, 0, 0);
}

// Pre: bytes starts with ESC. extra_flags are added to a decoded key (Alt,
// when the sequence came after a second ESC).
ParseResult InputParser::ParseEscape(std::string_view bytes, bool expired,
                                     uint8_t extra_flags) const {
  if (bytes.size() == 1) return expired ? KeyEvent(1, KeyStroke{0x1B, scan::kEsc, 0}) : NeedMore();
  switch (bytes[1]) {
    case '[':
      return ParseExtraKey(bytes, ParseCsi(bytes, expired, extra_flags));
    case 'O':
      return ParseExtraKey(bytes, ParseSs3(bytes, expired, extra_flags));
    case kEsc:
      return ParseAltPrefix(bytes, expired);
    case '_':
    case 'P':
      return ParseControlString(bytes, expired);
    default:
      return ParseAltCharacter(bytes, expired);
  }
}

// Pre: bytes starts with ESC ESC. Terminals send Alt with a special key as
// ESC before the key's own sequence.
ParseResult InputParser::ParseAltPrefix(std::string_view bytes, bool expired) const {
  std::string_view inner = bytes.substr(1);
  if (inner.size() == 1) return expired ? KeyEvent(1, KeyStroke{0x1B, scan::kEsc, 0}) : NeedMore();
  if (inner[1] != '[' && inner[1] != 'O') return KeyEvent(1, KeyStroke{0x1B, scan::kEsc, 0});
  ParseResult r = ParseEscape(inner, expired, kAlt);
  if (r.status == Status::kEvent) ++r.used;
  return r;
}

// Pre: bytes starts with ESC and a byte that opens no sequence: the
// terminal's way of sending Alt with a character.
ParseResult InputParser::ParseAltCharacter(std::string_view bytes, bool expired) const {
  const uint8_t b = Byte(bytes, 1);
  if (b >= 0x80) return ParseText(bytes, expired, kAlt, 1);
  if (b == '\t')
    return KeyEvent(2, NamedKeyStroke(NamedKey::kBackTab, kLeftShift));  // Linux console
  if (b == '\r' || b == 0x7F || b == 0x08) return KeyEvent(2, CharacterKey(b, kAlt));
  if (b >= 0x01 && b <= 0x1A)  // Ctrl-Alt-letter: the BIOS gives the Alt key
    return KeyEvent(2, KeyStroke{0, LetterScan(static_cast<char>('a' + b - 1)), kAlt | kCtrl});
  if (b < 0x20) return KeyEvent(1, KeyStroke{0x1B, scan::kEsc, 0});
  uint8_t flags = b >= 'A' && b <= 'Z' ? kAlt | kLeftShift : kAlt;
  return KeyEvent(2, CharacterKey(b, flags));
}

namespace {

// The body of an application program command (ESC _ ... ST): the kitty
// graphics reply "ESC _ G i=31;OK ESC \" or any other.
ParseResult KittyReply(std::string_view body, size_t used) {
  if (body.empty() || body[0] != 'G') return Ignored(used);
  TerminalReply reply{TerminalReply::Kind::kKittyGraphics};
  const size_t semicolon = body.find(';');
  reply.ok = semicolon != std::string_view::npos && body.substr(semicolon + 1) == "OK";
  return Reply(used, reply);
}

// The body of a device control string (ESC P ... ST): the answer to
// XTVERSION, "ESC P > | XTerm(379) ESC \", or any other.
ParseResult VersionReply(std::string_view body, size_t used) {
  if (!body.starts_with(">|")) return Ignored(used);
  // Names of terminals that take 38;5;n whatever TERM says: Debian's xterm
  // runs as TERM=xterm (8 colours), tmux often as TERM=screen.
  const std::string_view name = body.substr(2);
  TerminalReply reply{TerminalReply::Kind::kVersion};
  reply.palette_256 = name.starts_with("XTerm(") || name.starts_with("tmux ");
  return Reply(used, reply);
}

}  // namespace

// Pre: bytes starts with ESC _ or ESC P: a string ended by ESC \ (ST).
// Cut short (nothing more came), ESC _ is Alt + underscore, ESC P Alt + P.
ParseResult InputParser::ParseControlString(std::string_view bytes, bool expired) const {
  const size_t end = bytes.find("\x1b\\", 2);
  if (end == std::string_view::npos)
    return expired ? ParseAltCharacter(bytes, expired) : NeedMore();
  const std::string_view body = bytes.substr(2, end - 2);
  return bytes[1] == '_' ? KittyReply(body, end + 2) : VersionReply(body, end + 2);
}

namespace {

// CSI ? p1 ; p2 ... c, the primary device attributes: sixels when one of the
// parameters is 4. Pre: bytes[0, used) is that sequence.
ParseResult DeviceAttributes(std::string_view bytes, size_t used) {
  TerminalReply reply{TerminalReply::Kind::kDeviceAttributes};
  std::string_view params = bytes.substr(3, used - 4);
  while (!params.empty()) {
    const size_t cut = params.find(';');
    if (params.substr(0, cut) == "4") reply.sixels = true;
    if (cut == std::string_view::npos) break;
    params.remove_prefix(cut + 1);
  }
  return Reply(used, reply);
}

// CSI ? mode ; state $ y, the answer to DECRQM; its '$' ends `seq`.
ParseResult DecModeReport(std::string_view bytes, const Sequence& seq, bool expired) {
  if (bytes.size() == seq.length) return expired ? Ignored(seq.length) : NeedMore();
  if (bytes[seq.length] != 'y') return Ignored(seq.length);
  TerminalReply reply{TerminalReply::Kind::kDecMode};
  reply.mode = seq.Param(0);
  reply.state = seq.Param(1);
  return Reply(seq.length + 1, reply);
}

}  // namespace

// Pre: bytes starts with ESC [.
ParseResult InputParser::ParseCsi(std::string_view bytes, bool expired, uint8_t extra_flags) const {
  if (bytes.size() == 2) return expired ? KeyEvent(2, CharacterKey('[', kAlt)) : NeedMore();
  if (bytes[2] == 'M') return ParseX10Mouse(bytes, expired);
  if (bytes[2] == '[') return ParseConsoleKey(bytes, expired, extra_flags);
  Sequence seq = ScanSequence(bytes, 2);
  if (seq.scan == Sequence::Scan::kIncomplete) return expired ? Ignored(bytes.size()) : NeedMore();
  if (seq.scan == Sequence::Scan::kBroken) return Ignored(seq.length);
  const size_t used = seq.length;
  if (seq.leader == '<' && (seq.final == 'M' || seq.final == 'm') && seq.count == 3)
    return DecodeMouse(used, seq.params[0], seq.params[1], seq.params[2], seq.final == 'm');
  if (seq.leader == '?' && seq.final == 'c') return DeviceAttributes(bytes, used);
  if (seq.leader == '?' && seq.final == '$') return DecModeReport(bytes, seq, expired);
  if (seq.leader != 0) return Ignored(used);  // replies to queries, never keys

  if (auto end_flags = RxvtEndFlags(seq.final)) {
    const uint8_t flags = *end_flags | FlagsFromModifierParameter(seq.Param(1)) | extra_flags;
    if (seq.Param(0) == 27 && seq.count >= 3)  // xterm modifyOtherKeys
      return CodePointKey(used, static_cast<char32_t>(seq.params[2]), flags);
    for (const NumberKey& k : TildeKeys())
      if (k.number == seq.Param(0)) return KeyEvent(used, NamedKeyStroke(k.key, k.flags | flags));
    return Ignored(used);
  }
  if (seq.final == 'u')  // CSI code ; modifiers u
    return CodePointKey(used, static_cast<char32_t>(seq.Param(0)),
                        FlagsFromModifierParameter(seq.Param(1)) | extra_flags);
  // A cursor position report has the same form as F3 with modifiers; only
  // row 1 can be the key (CSI 1 ; m R).
  if (seq.final == 'R' && seq.count == 2 && seq.params[0] != 1) return Ignored(used);
  // CSI 1 ; m X from xterm; a few terminals drop the 1 and send CSI m X.
  int modifier = seq.count >= 2 ? seq.params[1] : seq.Param(0);
  const uint8_t flags = FlagsFromModifierParameter(modifier) | extra_flags;
  return KeyEvent(used, FinalKeyStroke(CsiFinalKeys(), seq.final, flags));
}

// Pre: bytes starts with ESC O.
ParseResult InputParser::ParseSs3(std::string_view bytes, bool expired, uint8_t extra_flags) const {
  if (bytes.size() == 2)
    return expired ? KeyEvent(2, CharacterKey('O', kAlt | kLeftShift)) : NeedMore();
  Sequence seq = ScanSequence(bytes, 2);
  if (seq.scan == Sequence::Scan::kIncomplete) return expired ? Ignored(bytes.size()) : NeedMore();
  if (seq.scan == Sequence::Scan::kBroken)
    return seq.length == 2 ? KeyEvent(2, CharacterKey('O', kAlt | kLeftShift))
                           : Ignored(seq.length);
  const size_t used = seq.length;
  if (seq.leader != 0) return Ignored(used);
  // Old xterm and konsole put the modifier alone: ESC O 5 P.
  const int modifier = seq.count > 0 ? seq.params[seq.count - 1] : 0;
  const uint8_t flags = FlagsFromModifierParameter(modifier) | extra_flags;
  if (auto key = FinalKeyStroke(Ss3FinalKeys(), seq.final, flags)) return KeyEvent(used, *key);
  for (const KeypadKey& k : KeypadKeys())
    if (k.final == seq.final) return KeyEvent(used, CharacterKey(k.character, flags));
  return Ignored(used);
}

// A character key by code point, as CSI-u and modifyOtherKeys report it.
ParseResult InputParser::CodePointKey(size_t used, char32_t code_point, uint8_t flags) const {
  if (code_point < 0x80) return KeyEvent(used, CharacterKey(code_point, flags));
  std::optional<uint8_t> byte = FromUnicode(glyphs_.Page(), code_point);
  return byte ? KeyEvent(used, KeyStroke{*byte, 0, flags}) : Ignored(used);
}

// Typed text from byte `skip` on: one character, as its code page byte.
ParseResult InputParser::ParseText(std::string_view bytes, bool expired, uint8_t flags,
                                   size_t skip) const {
  std::string_view rest = bytes.substr(skip);
  char32_t code_point = glyphs_.Typed(Byte(rest, 0));
  size_t length = 1;
  if (utf8_input_) {
    auto [c, n] = DecodeUtf8(rest);
    if (n == 0) return expired ? Ignored(bytes.size()) : NeedMore();
    if (c == U'\uFFFD' && n == 1) return Ignored(skip + 1);
    code_point = c, length = n;
  }
  std::optional<uint8_t> byte = FromUnicode(glyphs_.Page(), code_point);
  return byte ? KeyEvent(skip + length, KeyStroke{*byte, 0, flags}) : Ignored(skip + length);
}

// The terminal's own key strings, for the sequences the tables left unknown.
ParseResult InputParser::ParseExtraKey(std::string_view bytes, ParseResult built_in) const {
  if (built_in.status != Status::kEvent || built_in.input.kind != Kind::kIgnored) return built_in;
  const ExtraKey* best = nullptr;
  for (const ExtraKey& k : extra_keys_)
    if (bytes.starts_with(k.sequence) && (!best || k.sequence.size() > best->sequence.size()))
      best = &k;
  return best ? KeyEvent(best->sequence.size(), best->key) : built_in;
}

std::string Escaped(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : bytes) {
    uint8_t b = static_cast<uint8_t>(c);
    if (b == 0x1B) {
      out += "\\e";
    } else if (b == '\\') {
      out += "\\\\";
    } else if (b >= 0x20 && b < 0x7F) {
      out += c;
    } else {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

}  // namespace platform::terminal

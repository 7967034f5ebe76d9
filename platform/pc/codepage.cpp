/*
 * Converts between the bytes of code pages 850 and 437, Unicode code points and UTF-8. ToUnicode()
 * looks a byte up in the constant tables, and FromUnicode() searches the same tables backwards, so
 * both directions change together when a table does. DecodeUtf8() and AppendUtf8() are the UTF-8
 * ends of these paths: ToCodePage() and EscapedText() read through the first, and Glyphs encodes
 * its 256 entries through the second or reduces them to single bytes for an 8-bit terminal.
 */
#include "platform/pc/codepage.h"

#include <cstring>
#include <tuple>

namespace platform {

namespace {

// 00h-1Fh and 7Fh as the PC's glyphs; 00h is a blank.
constexpr char32_t kLow[32] = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

constexpr char32_t kHigh437[128] = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U' '};

// F0h is a soft hyphen in the code page; terminals may draw that with no
// width, so it is shown as a hyphen that always takes its cell.
constexpr char32_t kHigh850[128] = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç',      U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä',
    U'Å', U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û',      U'ù', U'ÿ', U'Ö', U'Ü', U'ø', U'£', U'Ø',
    U'×', U'ƒ', U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ',      U'ª', U'º', U'¿', U'®', U'¬', U'½', U'¼',
    U'¡', U'«', U'»', U'░', U'▒', U'▓', U'│', U'┤',      U'Á', U'Â', U'À', U'©', U'╣', U'║', U'╗',
    U'╝', U'¢', U'¥', U'┐', U'└', U'┴', U'┬', U'├',      U'─', U'┼', U'ã', U'Ã', U'╚', U'╔', U'╩',
    U'╦', U'╠', U'═', U'╬', U'¤', U'ð', U'Ð', U'Ê',      U'Ë', U'È', U'ı', U'Í', U'Î', U'Ï', U'┘',
    U'┌', U'█', U'▄', U'¦', U'Ì', U'▀', U'Ó', U'ß',      U'Ô', U'Ò', U'õ', U'Õ', U'µ', U'þ', U'Þ',
    U'Ú', U'Û', U'Ù', U'ý', U'Ý', U'¯', U'´', U'\u2010', U'±', U'‗', U'¾', U'¶', U'§', U'÷', U'¸',
    U'°', U'¨', U'·', U'¹', U'³', U'²', U'■', U' '};

// Plain ASCII look-alikes for the non-ASCII glyphs, by code point. The
// filled triangles (the key bar's PgUp and PgDn) are the capitals of their
// shape, so that they differ from the arrows (Up and Down).
char AsciiLookAlike(char32_t c) {
  if (c < 0x80) return static_cast<char>(c);
  struct Range {
    char32_t from, to;
    char ascii;
  };
  static constexpr Range kRanges[] = {
      {0x2500, 0x2501, '-'}, {0x2502, 0x2503, '|'}, {0x2550, 0x2550, '='}, {0x2551, 0x2551, '|'},
      {0x2504, 0x257F, '+'}, {0x2580, 0x259F, '#'}, {0x25A0, 0x25A0, '#'}, {0x2190, 0x2190, '<'},
      {0x2192, 0x2192, '>'}, {0x2191, 0x2191, '^'}, {0x2193, 0x2193, 'v'}, {0x25B2, 0x25B2, 'A'},
      {0x25BC, 0x25BC, 'V'}, {0x25BA, 0x25BA, '>'}, {0x25C4, 0x25C4, '<'}, {0x2010, 0x2010, '-'},
      {0x2022, 0x2022, '*'}, {0x00B7, 0x00B7, '.'}, {0x2219, 0x2219, '.'}, {0x00AB, 0x00AB, '<'},
      {0x00BB, 0x00BB, '>'}, {0x00D7, 0x00D7, 'x'}, {0x00F7, 0x00F7, '/'}, {0x00B1, 0x00B1, '+'},
      {0x00A0, 0x00A0, ' '}};
  for (const Range& r : kRanges)
    if (c >= r.from && c <= r.to) return r.ascii;
  // Latin-1 letters lose their accents.
  static constexpr char kLatin1[] =
      "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYPs"   // C0-DF
      "aaaaaaaceeeeiiiidnooooo/ouuuuypy";  // E0-FF
  // The index is the distance from C0h: é (E9h) is entry 29h, an 'e'. The signs D7h and F7h never
  // get here, as kRanges has them.
  if (c >= 0xC0 && c <= 0xFF) return kLatin1[c - 0xC0];
  if (c == 0x0131) return 'i';
  return '?';
}

}  // namespace

// The lead byte's top bits give the length and each later byte carries six bits: U+2302 splits
// into 2, 0Ch and 02h and becomes E2 8C 82.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

char32_t ToUnicode(CodePage page, uint8_t byte) {
  if (byte < 0x20) return kLow[byte];
  // 7Fh has its own case because the tables cover 00h-1Fh and 80h-FFh; the other bytes below 80h
  // are ASCII and stand for themselves.
  if (byte == 0x7F) return U'\u2302';
  if (byte < 0x80) return byte;
  return page == CodePage::k437 ? kHigh437[byte - 0x80] : kHigh850[byte - 0x80];
}

std::pair<char32_t, size_t> DecodeUtf8(std::string_view s) {
  if (s.empty()) return {0, 0};
  auto b = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  uint8_t lead = b(0);
  size_t n = lead < 0x80             ? 1
             : (lead & 0xE0) == 0xC0 ? 2
             : (lead & 0xF0) == 0xE0 ? 3
             : (lead & 0xF8) == 0xF0 ? 4
                                     : 0;
  // A continuation byte (80h-BFh) or F8h and up cannot start a sequence; taking one byte lets the
  // caller go on with the next.
  if (n == 0) return {U'\uFFFD', 1};
  if (n == 1) return {lead, 1};
  // The mask keeps the lead's payload bits: for C3 A9, C3h & 1Fh is 3, and 3 << 6 | 29h gives E9h
  // (é).
  char32_t c = lead & (0x7F >> n);
  for (size_t i = 1; i < n; ++i) {
    if (i >= s.size()) return {0, 0};
    // The length is 1, not i: the byte that broke the sequence may itself start a character, so it
    // must be decoded afresh.
    if ((b(i) & 0xC0) != 0x80) return {U'\uFFFD', 1};
    c = (c << 6) | (b(i) & 0x3F);
  }
  return {c, n};
}

std::basic_string<uint8_t> ToCodePage(CodePage page, std::string_view text, bool utf8) {
  std::basic_string<uint8_t> out;
  while (!text.empty()) {
    char32_t c = static_cast<uint8_t>(text[0]);
    size_t n = 1;
    if (utf8) {
      std::tie(c, n) = DecodeUtf8(text);
      // Length 0 would never shorten the text and the loop would not end, so the cut sequence is
      // taken whole and becomes one '?'.
      if (n == 0) c = U'\uFFFD', n = text.size();  // cut short at the end
    }
    // ASCII passes unchanged, control bytes included, so line ends survive; FromUnicode() would
    // refuse them.
    out += c < 0x80 ? static_cast<uint8_t>(c) : FromUnicode(page, c).value_or('?');
    text.remove_prefix(n);
  }
  return out;
}

CodePage CodePageFromSetting(const char* value) {
  return value && std::strcmp(value, "437") == 0 ? CodePage::k437 : CodePage::k850;
}

EightBitSet AsciiSet() {
  EightBitSet set{};
  for (int b = 0x20; b < 0x7F; ++b) set[b] = static_cast<char32_t>(b);
  return set;
}

Glyphs::Glyphs(CodePage page, bool ascii_only) : page_(page) {
  if (ascii_only) {
    // Typed bytes stay Latin-1, the likeliest 8-bit set.
    *this = Glyphs(page, AsciiSet());
    set_.reset();
    return;
  }
  for (int b = 0; b < 256; ++b) AppendUtf8(table_[b], ToUnicode(page, static_cast<uint8_t>(b)));
}

Glyphs::Glyphs(CodePage page, const EightBitSet& set) : page_(page), set_(set) {
  for (int b = 0; b < 256; ++b) {
    const char32_t c = ToUnicode(page, static_cast<uint8_t>(b));
    table_[b] = std::string(1, AsciiLookAlike(c));
    // The look-alike is already exact for ASCII; other glyphs look for their own byte in the set's
    // upper half, the lowest one winning.
    if (c < 0x80) continue;
    for (int t = 0x80; t < 256; ++t)
      if (set[t] == c) {
        table_[b] = std::string(1, static_cast<char>(t));
        break;
      }
  }
}

const Glyphs& DocumentGlyphs() {
  // Built at the first call and kept until the program ends, so callers may hold the reference.
  static const Glyphs glyphs(CodePage::k850, false);
  return glyphs;
}

std::optional<uint8_t> FromUnicode(CodePage page, char32_t c) {
  // Printable ASCII returns at once, which is why the loop skips 20h-7Eh. Where a glyph occurs
  // twice the lowest byte wins: ¶ in page 850 gives 14h, not F4h.
  if (c >= 0x20 && c < 0x7F) return static_cast<uint8_t>(c);
  // 00h and FFh show as blanks and are never typed: the loop leaves them.
  for (int b = 1; b < 0xFF; ++b)
    if ((b < 0x20 || b >= 0x7F) && ToUnicode(page, static_cast<uint8_t>(b)) == c)
      return static_cast<uint8_t>(b);
  return std::nullopt;
}

std::string EscapedText(std::string_view utf8) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  auto escape = [](std::string& out, unsigned b) {
    out += "{x";
    out += kDigits[(b >> 4) & 0xF];
    out += kDigits[b & 0xF];
    out += '}';
  };
  std::string out;
  while (!utf8.empty()) {
    auto [c, n] = DecodeUtf8(utf8);
    // DecodeUtf8() also reports a bad byte as U+FFFD, so the bytes tell a genuine EF BF BD, which
    // is kept. A cut E2 82 becomes {xE2}{x82}, one byte per pass.
    if (n == 0 || (c == U'\uFFFD' && utf8.substr(0, 3) != "\xEF\xBF\xBD")) {  // not UTF-8
      escape(out, static_cast<uint8_t>(utf8[0]));
      utf8.remove_prefix(1);
      continue;
    }
    // The code point is escaped, not its bytes: C2 85 is U+0085 and becomes {x85}.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
      escape(out, static_cast<unsigned>(c));
    else
      out.append(utf8.substr(0, n));
    utf8.remove_prefix(n);
  }
  return out;
}

}  // namespace platform

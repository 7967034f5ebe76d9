#include "platform/terminal/key_table.h"

namespace platform::terminal {

namespace {

// The scan code of a named key by modifier. The BIOS ranks Alt over Ctrl
// over Shift when several are held; 0 means the combination gives no key.
struct ScanCodes {
  uint8_t plain, shift, ctrl, alt;
};

constexpr uint8_t kShiftCtrl = kLeftShift | kCtrl;

// Indexed by NamedKey.
constexpr ScanCodes kScanCodes[] = {
    {0x48, 0x48, 0x8D, 0x98},  // Up
    {0x50, 0x50, 0x91, 0xA0},  // Down
    {0x4D, 0x4D, 0x74, 0x9D},  // Right
    {0x4B, 0x4B, 0x73, 0x9B},  // Left
    {0x47, 0x47, 0x77, 0x97},  // Home
    {0x4F, 0x4F, 0x75, 0x9F},  // End
    {0x49, 0x49, 0x84, 0x99},  // PgUp
    {0x51, 0x51, 0x76, 0xA1},  // PgDn
    {0x52, 0x52, 0x92, 0xA2},  // Insert
    {0x53, 0x53, 0x93, 0xA3},  // Delete
    {0x3B, 0x54, 0x5E, 0x68},  // F1
    {0x3C, 0x55, 0x5F, 0x69},  // F2
    {0x3D, 0x56, 0x60, 0x6A},  // F3
    {0x3E, 0x57, 0x61, 0x6B},  // F4
    {0x3F, 0x58, 0x62, 0x6C},  // F5
    {0x40, 0x59, 0x63, 0x6D},  // F6
    {0x41, 0x5A, 0x64, 0x6E},  // F7
    {0x42, 0x5B, 0x65, 0x6F},  // F8
    {0x43, 0x5C, 0x66, 0x70},  // F9
    {0x44, 0x5D, 0x67, 0x71},  // F10
    {0x85, 0x87, 0x89, 0x8B},  // F11
    {0x86, 0x88, 0x8A, 0x8C},  // F12
    {0x0F, 0x0F, 0x94, 0xA5},  // Shift-Tab (Ctrl-Tab, Alt-Tab)
    {0x00, 0x00, 0x00, 0x00},  // keypad centre
};

constexpr FinalKey kCsiFinals[] = {
    {'A', NamedKey::kUp, 0},
    {'B', NamedKey::kDown, 0},
    {'C', NamedKey::kRight, 0},
    {'D', NamedKey::kLeft, 0},
    {'H', NamedKey::kHome, 0},
    {'F', NamedKey::kEnd, 0},
    {'E', NamedKey::kBegin, 0},
    {'P', NamedKey::kF1, 0},
    {'Q', NamedKey::kF2, 0},
    {'R', NamedKey::kF3, 0},
    {'S', NamedKey::kF4, 0},
    {'Z', NamedKey::kBackTab, kLeftShift},
    // rxvt reports Shift with the arrows by lower-case finals.
    {'a', NamedKey::kUp, kLeftShift},
    {'b', NamedKey::kDown, kLeftShift},
    {'c', NamedKey::kRight, kLeftShift},
    {'d', NamedKey::kLeft, kLeftShift},
};

constexpr FinalKey kSs3Finals[] = {
    {'A', NamedKey::kUp, 0},
    {'B', NamedKey::kDown, 0},
    {'C', NamedKey::kRight, 0},
    {'D', NamedKey::kLeft, 0},
    {'H', NamedKey::kHome, 0},
    {'F', NamedKey::kEnd, 0},
    {'E', NamedKey::kBegin, 0},
    {'P', NamedKey::kF1, 0},
    {'Q', NamedKey::kF2, 0},
    {'R', NamedKey::kF3, 0},
    {'S', NamedKey::kF4, 0},
    // rxvt reports Ctrl with the arrows by lower-case SS3 finals.
    {'a', NamedKey::kUp, kCtrl},
    {'b', NamedKey::kDown, kCtrl},
    {'c', NamedKey::kRight, kCtrl},
    {'d', NamedKey::kLeft, kCtrl},
};

constexpr FinalKey kConsoleFunctionKeys[] = {
    {'A', NamedKey::kF1, 0}, {'B', NamedKey::kF2, 0}, {'C', NamedKey::kF3, 0},
    {'D', NamedKey::kF4, 0}, {'E', NamedKey::kF5, 0},
};

constexpr NumberKey kTildeKeys[] = {
    // 1 and 4 are the VT220 Find and Select keys, which PuTTY and the Linux
    // console send for Home and End; rxvt sends 7 and 8.
    {1, NamedKey::kHome, 0},
    {2, NamedKey::kInsert, 0},
    {3, NamedKey::kDelete, 0},
    {4, NamedKey::kEnd, 0},
    {5, NamedKey::kPageUp, 0},
    {6, NamedKey::kPageDown, 0},
    {7, NamedKey::kHome, 0},
    {8, NamedKey::kEnd, 0},
    // PuTTY and old xterm send F1-F4 in the VT220 way, 11-14.
    {11, NamedKey::kF1, 0},
    {12, NamedKey::kF2, 0},
    {13, NamedKey::kF3, 0},
    {14, NamedKey::kF4, 0},
    {15, NamedKey::kF5, 0},
    {17, NamedKey::kF6, 0},
    {18, NamedKey::kF7, 0},
    {19, NamedKey::kF8, 0},
    {20, NamedKey::kF9, 0},
    {21, NamedKey::kF10, 0},
    {23, NamedKey::kF11, 0},
    {24, NamedKey::kF12, 0},
    // rxvt and the Linux console give shifted function keys the VT220
    // numbers of F13 and up; Shift-F1 and Shift-F2 come as F11 and F12.
    {25, NamedKey::kF3, kLeftShift},
    {26, NamedKey::kF4, kLeftShift},
    {28, NamedKey::kF5, kLeftShift},
    {29, NamedKey::kF6, kLeftShift},
    {31, NamedKey::kF7, kLeftShift},
    {32, NamedKey::kF8, kLeftShift},
    {33, NamedKey::kF9, kLeftShift},
    {34, NamedKey::kF10, kLeftShift},
};

constexpr KeypadKey kKeypadKeys[] = {
    {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'},  {'n', '.'},  {'o', '/'}, {'p', '0'},
    {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'},  {'u', '5'},  {'v', '6'}, {'w', '7'},
    {'x', '8'}, {'y', '9'}, {'X', '='}, {'M', '\r'}, {'I', '\t'},
};

// Scan codes of the letter keys, a to z.
constexpr uint8_t kLetterScans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                      0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                      0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Alt with the punctuation keys of the main block (enhanced keyboard).
struct AltPunctuation {
  char character;
  uint8_t scan;
};
constexpr AltPunctuation kAltPunctuation[] = {{'-', 0x82}, {'=', 0x83},  {'[', 0x1A}, {']', 0x1B},
                                              {';', 0x27}, {'\'', 0x28}, {'`', 0x29}, {'\\', 0x2B},
                                              {',', 0x33}, {'.', 0x34},  {'/', 0x35}};

// Ctrl with the non-letter keys that give a control character.
struct CtrlSymbol {
  char character;
  KeyStroke key;
};
constexpr CtrlSymbol kCtrlSymbols[] = {{'@', {0x00, 0x03, kCtrl}},  {' ', {0x00, 0x03, kCtrl}},
                                       {'2', {0x00, 0x03, kCtrl}},  {'[', {0x1B, 0x1A, kCtrl}},
                                       {'\\', {0x1C, 0x2B, kCtrl}}, {']', {0x1D, 0x1B, kCtrl}},
                                       {'^', {0x1E, 0x07, kCtrl}},  {'6', {0x1E, 0x07, kCtrl}},
                                       {'_', {0x1F, 0x0C, kCtrl}},  {'-', {0x1F, 0x0C, kCtrl}}};

bool IsLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Lower(char32_t c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); }

// Enter, Tab, Esc and Backspace with modifiers, as the BIOS gives them.
std::optional<KeyStroke> EditingKey(char32_t c, uint8_t flags) {
  const bool alt = flags & kAlt, ctrl = flags & kCtrl, shift = flags & (kLeftShift | kRightShift);
  switch (c) {
    case '\r':
      return KeyStroke{static_cast<uint8_t>(alt ? 0 : ctrl ? '\n' : '\r'), 0x1C, flags};
    case '\t':
      if (alt) return KeyStroke{0, 0xA5, flags};
      if (ctrl) return KeyStroke{0, 0x94, flags};
      return KeyStroke{static_cast<uint8_t>(shift ? 0 : '\t'), 0x0F, flags};
    case 0x1B:
      return KeyStroke{static_cast<uint8_t>(alt ? 0 : 0x1B), 0x01, flags};
    case 0x08:
    case 0x7F:
      return KeyStroke{static_cast<uint8_t>(alt ? 0 : ctrl ? 0x7F : 0x08), 0x0E, flags};
    default:
      return std::nullopt;
  }
}

ScanCodes ScanCodesOf(NamedKey key) { return kScanCodes[static_cast<int>(key)]; }

}  // namespace

std::optional<KeyStroke> NamedKeyStroke(NamedKey key, uint8_t flags) {
  ScanCodes s = ScanCodesOf(key);
  uint8_t scan = (flags & kAlt)                         ? s.alt
                 : (flags & kCtrl)                      ? s.ctrl
                 : (flags & (kLeftShift | kRightShift)) ? s.shift
                                                        : s.plain;
  if (scan == 0) return std::nullopt;
  return KeyStroke{0, scan, flags};
}

std::span<const FinalKey> CsiFinalKeys() { return kCsiFinals; }
std::span<const FinalKey> Ss3FinalKeys() { return kSs3Finals; }
std::span<const FinalKey> ConsoleFunctionKeys() { return kConsoleFunctionKeys; }
std::span<const NumberKey> TildeKeys() { return kTildeKeys; }
std::span<const KeypadKey> KeypadKeys() { return kKeypadKeys; }

std::optional<uint8_t> RxvtEndFlags(char end) {
  switch (end) {
    case '~':
      return uint8_t{0};
    case '$':
      return kLeftShift;
    case '^':
      return kCtrl;
    case '@':
      return kShiftCtrl;
    default:
      return std::nullopt;
  }
}

uint8_t FlagsFromModifierParameter(int parameter) {
  if (parameter <= 1) return 0;
  int bits = parameter - 1;
  uint8_t flags = 0;
  if (bits & 1) flags |= kLeftShift;
  if (bits & (2 | 8)) flags |= kAlt;
  if (bits & 4) flags |= kCtrl;
  return flags;
}

uint8_t LetterScan(char letter) {
  const char lower = Lower(static_cast<unsigned char>(letter));
  return lower >= 'a' && lower <= 'z' ? kLetterScans[lower - 'a'] : 0;
}

std::optional<uint8_t> AltScan(char c) {
  if (IsLetter(static_cast<unsigned char>(c))) return LetterScan(c);
  if (c >= '1' && c <= '9') return static_cast<uint8_t>(0x78 + (c - '1'));
  if (c == '0') return uint8_t{0x81};
  for (const AltPunctuation& p : kAltPunctuation)
    if (p.character == c) return p.scan;
  return std::nullopt;
}

std::optional<KeyStroke> ControlByteKey(uint8_t byte) {
  if (byte == 0x1B || (byte >= 0x20 && byte != 0x7F)) return std::nullopt;
  if (auto key = EditingKey(byte, 0)) return key;
  if (byte >= 0x01 && byte <= 0x1A) return KeyStroke{byte, kLetterScans[byte - 1], kCtrl};
  for (const CtrlSymbol& s : kCtrlSymbols)
    if (s.key.character == byte) return s.key;
  return std::nullopt;
}

std::optional<KeyStroke> CharacterKey(char32_t c, uint8_t flags) {
  if (auto key = EditingKey(c, flags)) return key;
  if (c < 0x20) {
    auto key = ControlByteKey(static_cast<uint8_t>(c));
    if (key) key->shift |= flags;
    return key;
  }
  if (c >= 0x7F) return std::nullopt;
  const char ch = static_cast<char>(c);
  if (flags & kAlt) {
    if (auto scan = AltScan(ch)) return KeyStroke{0, *scan, flags};
    return KeyStroke{static_cast<uint8_t>(c), 0, flags};
  }
  if (flags & kCtrl) {
    if (IsLetter(c))
      return KeyStroke{static_cast<uint8_t>(Lower(c) - 'a' + 1), LetterScan(ch), flags};
    for (const CtrlSymbol& s : kCtrlSymbols)
      if (s.character == ch) return KeyStroke{s.key.character, s.key.scan, flags};
    return std::nullopt;
  }
  if ((flags & (kLeftShift | kRightShift)) && c >= 'a' && c <= 'z')
    return KeyStroke{static_cast<uint8_t>(c - 32), 0, flags};
  return KeyStroke{static_cast<uint8_t>(c), 0, flags};
}

}  // namespace platform::terminal

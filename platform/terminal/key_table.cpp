/*
 * Turns what the escape sequence parser has split off (a final byte, a number, a code point,
 * modifier flags) into PC keystrokes made of a character, a scan code and shift flags. The parser
 * looks up a sequence in one of the constant tables, gets a NamedKey or a character from it, and
 * passes that on to NamedKeyStroke or CharacterKey with the flags of the row and of the sequence
 * merged. Raw control bytes go through ControlByteKey instead. There is no mutable state, so the
 * results depend on the arguments alone, and an empty optional means that no key matches.
 */
#include "platform/terminal/key_table.h"

#include "platform/pc/scan_codes.h"

namespace platform::terminal {

namespace {

// The scan code of a named key by modifier. The BIOS ranks Alt over Ctrl
// over Shift when several are held; 0 means the combination gives no key.
struct ScanCodes {
  // The rows of kScanCodes are filled by position, so this field order must match theirs.
  uint8_t plain, shift, ctrl, alt;
};

constexpr uint8_t kShiftCtrl = kLeftShift | kCtrl;

using scan::Modifier;

// The codes of function key n, as ScanCodes.
constexpr ScanCodes FunctionKeyScans(int n) {
  return {scan::FunctionKeyCode(n, Modifier::kNone), scan::FunctionKeyCode(n, Modifier::kShift),
          scan::FunctionKeyCode(n, Modifier::kCtrl), scan::FunctionKeyCode(n, Modifier::kAlt)};
}

// Indexed by NamedKey.
constexpr ScanCodes kScanCodes[] = {
    {scan::kUp, scan::kUp, scan::kCtrlUp, scan::kAltUp},
    {scan::kDown, scan::kDown, scan::kCtrlDown, scan::kAltDown},
    {scan::kRight, scan::kRight, scan::kCtrlRight, scan::kAltRight},
    {scan::kLeft, scan::kLeft, scan::kCtrlLeft, scan::kAltLeft},
    {scan::kHome, scan::kHome, scan::kCtrlHome, scan::kAltHome},
    {scan::kEnd, scan::kEnd, scan::kCtrlEnd, scan::kAltEnd},
    {scan::kPgUp, scan::kPgUp, scan::kCtrlPgUp, scan::kAltPgUp},
    {scan::kPgDn, scan::kPgDn, scan::kCtrlPgDn, scan::kAltPgDn},
    {scan::kInsert, scan::kInsert, scan::kCtrlInsert, scan::kAltInsert},
    {scan::kDelete, scan::kDelete, scan::kCtrlDelete, scan::kAltDelete},
    FunctionKeyScans(1),
    FunctionKeyScans(2),
    FunctionKeyScans(3),
    FunctionKeyScans(4),
    FunctionKeyScans(5),
    FunctionKeyScans(6),
    FunctionKeyScans(7),
    FunctionKeyScans(8),
    FunctionKeyScans(9),
    FunctionKeyScans(10),
    FunctionKeyScans(11),
    FunctionKeyScans(12),
    {scan::kTab, scan::kTab, scan::kCtrlTab, scan::kAltTab},  // Shift-Tab (Ctrl-Tab, Alt-Tab)
    {0, 0, 0, 0},                                             // keypad centre
};

// ParseCsi handles the ends ~ $ ^ @ and the final u before it searches here, so a row with one of
// those would not be reached. It also drops a two-parameter R whose first parameter is not 1,
// which keeps cursor position reports from turning into F3.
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

// Kept apart from the CSI table because the same lower-case final means another modifier: ESC [ a
// is Shift-Up, ESC O a is Ctrl-Up. ParseSs3 searches this table before the keypad one, so a final
// added here hides a keypad row with the same byte.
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

// These letters mean arrows and other keys in the CSI table, hence a separate one. ParseConsoleKey
// passes on its own flags and does not read the flags column.
constexpr FinalKey kConsoleFunctionKeys[] = {
    {'A', NamedKey::kF1, 0}, {'B', NamedKey::kF2, 0}, {'C', NamedKey::kF3, 0},
    {'D', NamedKey::kF4, 0}, {'E', NamedKey::kF5, 0},
};

// Row flags add to those of the sequence: CSI 25 ; 5 ~ is F3 with Shift from the row and Ctrl from
// the parameter, and takes the Ctrl scan code. Number 27 has no row; with three parameters
// ParseCsi reads it as modifyOtherKeys.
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

// The characters go through CharacterKey with the modifiers, so M becomes a full Enter keystroke
// with its scan code, while ESC O u becomes a plain '5' with scan code 0.
constexpr KeypadKey kKeypadKeys[] = {
    {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'},  {'n', '.'},  {'o', '/'}, {'p', '0'},
    {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'},  {'u', '5'},  {'v', '6'}, {'w', '7'},
    {'x', '8'}, {'y', '9'}, {'X', '='}, {'M', '\r'}, {'I', '\t'},
};

// Alt with the punctuation keys of the main block (enhanced keyboard).
struct AltPunctuation {
  // Unshifted characters only. Alt with '_' finds no row, and CharacterKey then returns the
  // character itself with scan code 0.
  char character;
  uint8_t scan;
};
constexpr AltPunctuation kAltPunctuation[] = {
    {'-', scan::kAltMinus},     {'=', scan::kAltEquals},  {'[', scan::kLeftBracket},
    {']', scan::kRightBracket}, {';', scan::kSemicolon},  {'\'', scan::kApostrophe},
    {'`', scan::kBackquote},    {'\\', scan::kBackslash}, {',', scan::kComma},
    {'.', scan::kPeriod},       {'/', scan::kSlash}};

// Ctrl with the non-letter keys that give a control character.
struct CtrlSymbol {
  char character;
  // Searched both ways: CharacterKey matches `character` and replaces the flags stored here with
  // its own, ControlByteKey matches key.character and returns the keystroke as stored. Rows that
  // share a control byte must therefore hold equal keystrokes, as the three for 00h do.
  KeyStroke key;
};
constexpr CtrlSymbol kCtrlSymbols[] = {
    {'@', {0x00, scan::kKey2, kCtrl}},       {' ', {0x00, scan::kKey2, kCtrl}},
    {'2', {0x00, scan::kKey2, kCtrl}},       {'[', {0x1B, scan::kLeftBracket, kCtrl}},
    {'\\', {0x1C, scan::kBackslash, kCtrl}}, {']', {0x1D, scan::kRightBracket, kCtrl}},
    {'^', {0x1E, scan::kKey6, kCtrl}},       {'6', {0x1E, scan::kKey6, kCtrl}},
    {'_', {0x1F, scan::kMinus, kCtrl}},      {'-', {0x1F, scan::kMinus, kCtrl}}};

bool IsLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Lower(char32_t c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); }

// Enter, Tab, Esc and Backspace with modifiers, as the BIOS gives them.
std::optional<KeyStroke> EditingKey(char32_t c, uint8_t flags) {
  // Both callers try this function first, which is why 0Dh, 09h and 08h come out as Enter, Tab and
  // Backspace and not as Ctrl-M, Ctrl-I and Ctrl-H.
  const bool alt = flags & kAlt, ctrl = flags & kCtrl, shift = flags & (kLeftShift | kRightShift);
  switch (c) {
    case '\r':
      return KeyStroke{static_cast<uint8_t>(alt ? 0 : ctrl ? '\n' : '\r'), scan::kEnter, flags};
    case '\t':
      if (alt) return KeyStroke{0, scan::kAltTab, flags};
      if (ctrl) return KeyStroke{0, scan::kCtrlTab, flags};
      return KeyStroke{static_cast<uint8_t>(shift ? 0 : '\t'), scan::kTab, flags};
    case 0x1B:
      return KeyStroke{static_cast<uint8_t>(alt ? 0 : 0x1B), scan::kEsc, flags};
    case 0x08:
    case 0x7F:
      // Terminals differ in which of the two bytes Backspace sends, so both give 08h. 7Fh as a
      // result means Ctrl-Backspace.
      return KeyStroke{static_cast<uint8_t>(alt ? 0 : ctrl ? 0x7F : 0x08), scan::kBackspace, flags};
    default:
      return std::nullopt;
  }
}

// There is no range check: kScanCodes needs one row for each NamedKey, in the order of the enum.
ScanCodes ScanCodesOf(NamedKey key) { return kScanCodes[static_cast<int>(key)]; }

}  // namespace

std::optional<KeyStroke> NamedKeyStroke(NamedKey key, uint8_t flags) {
  ScanCodes s = ScanCodesOf(key);
  // Only the scan code follows the ranking; the keystroke keeps all the flags. Ctrl-Alt-Up gets
  // the Alt code with both bits set.
  uint8_t scan = (flags & kAlt)                         ? s.alt
                 : (flags & kCtrl)                      ? s.ctrl
                 : (flags & (kLeftShift | kRightShift)) ? s.shift
                                                        : s.plain;
  if (scan == 0) return std::nullopt;
  return KeyStroke{0, scan, flags};
}

// The spans refer to constants with static storage, so callers may keep them.
std::span<const FinalKey> CsiFinalKeys() { return kCsiFinals; }
std::span<const FinalKey> Ss3FinalKeys() { return kSs3Finals; }
std::span<const FinalKey> ConsoleFunctionKeys() { return kConsoleFunctionKeys; }
std::span<const NumberKey> TildeKeys() { return kTildeKeys; }
std::span<const KeypadKey> KeypadKeys() { return kKeypadKeys; }

std::optional<uint8_t> RxvtEndFlags(char end) {
  switch (end) {
    case '~':
      // A present zero, distinct from nullopt: '~' does end a numbered key but adds no modifier.
      // Callers must test the optional, not its value.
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
  // A missing parameter arrives as 0, and 1 stands for no modifier.
  if (parameter <= 1) return 0;
  // For example, 6 gives bits 5, Shift and Ctrl; 9 gives bits 8, Alt. Higher bits are ignored.
  int bits = parameter - 1;
  uint8_t flags = 0;
  if (bits & 1) flags |= kLeftShift;
  if (bits & (2 | 8)) flags |= kAlt;
  if (bits & 4) flags |= kCtrl;
  return flags;
}

uint8_t LetterScan(char letter) {
  const char lower = Lower(static_cast<unsigned char>(letter));
  return lower >= 'a' && lower <= 'z' ? scan::kLetters[lower - 'a'] : 0;
}

std::optional<uint8_t> AltScan(char c) {
  if (IsLetter(static_cast<unsigned char>(c))) return LetterScan(c);
  // The codes for 1 to 9 are consecutive: Alt-5 is 78h + 4 = 7Ch. Zero has its own constant
  // because it does not precede 1 in that run.
  if (c >= '1' && c <= '9') return static_cast<uint8_t>(scan::kAlt1 + (c - '1'));
  if (c == '0') return scan::kAlt0;
  for (const AltPunctuation& p : kAltPunctuation)
    if (p.character == c) return p.scan;
  return std::nullopt;
}

std::optional<KeyStroke> ControlByteKey(uint8_t byte) {
  if (byte == 0x1B || (byte >= 0x20 && byte != 0x7F)) return std::nullopt;
  if (auto key = EditingKey(byte, 0)) return key;
  // Control bytes count from 1 for A: 18h is Ctrl-X, index 23 in the letter table.
  if (byte >= 0x01 && byte <= 0x1A) return KeyStroke{byte, scan::kLetters[byte - 1], kCtrl};
  for (const CtrlSymbol& s : kCtrlSymbols)
    if (s.key.character == byte) return s.key;
  return std::nullopt;
}

std::optional<KeyStroke> CharacterKey(char32_t c, uint8_t flags) {
  if (auto key = EditingKey(c, flags)) return key;
  if (c < 0x20) {
    auto key = ControlByteKey(static_cast<uint8_t>(c));
    // ControlByteKey has already set Ctrl for a letter, so the caller's flags are added and do not
    // replace it: CSI 3 ; 3 u becomes Ctrl-Alt-C with character 03h.
    if (key) key->shift |= flags;
    return key;
  }
  // Must come before the narrowing to char, which would turn a larger code point into an unrelated
  // character.
  if (c >= 0x7F) return std::nullopt;
  const char ch = static_cast<char>(c);
  // Tested before Ctrl to keep the ranking used for named keys, so Ctrl-Alt-A gives the scan code
  // of Alt-A.
  if (flags & kAlt) {
    if (auto scan = AltScan(ch)) return KeyStroke{0, *scan, flags};
    return KeyStroke{static_cast<uint8_t>(c), 0, flags};
  }
  if (flags & kCtrl) {
    // Either case gives the same byte: CSI 99 ; 5 u is 'c' with Ctrl, 99 - 97 + 1 = 3, the
    // character a raw 03h byte gives.
    if (IsLetter(c))
      return KeyStroke{static_cast<uint8_t>(Lower(c) - 'a' + 1), LetterScan(ch), flags};
    for (const CtrlSymbol& s : kCtrlSymbols)
      if (s.character == ch) return KeyStroke{s.key.character, s.key.scan, flags};
    return std::nullopt;
  }
  // CSI-u may report the unshifted letter along with Shift: CSI 97 ; 2 u is 'a' and becomes 'A'.
  if ((flags & (kLeftShift | kRightShift)) && c >= 'a' && c <= 'z')
    return KeyStroke{static_cast<uint8_t>(c - 32), 0, flags};
  return KeyStroke{static_cast<uint8_t>(c), 0, flags};
}

}  // namespace platform::terminal

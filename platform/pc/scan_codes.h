#pragma once
// The DOS scan codes of the PC keyboard, each named once: the code a key
// gives alone (an extended key, or the key under a character) and the codes
// it gives with Shift, Ctrl or Alt when those differ. Everything that turns
// keys into codes or codes into meanings reads them from here.
#include <cstdint>
#include <optional>

namespace platform::scan {

// The main block, by the key's place on the keyboard.
inline constexpr uint8_t kEsc = 0x01;
inline constexpr uint8_t kKey2 = 0x03;  // Ctrl-@ and Ctrl-2 give NUL under it
inline constexpr uint8_t kKey6 = 0x07;  // Ctrl-^ and Ctrl-6
inline constexpr uint8_t kMinus = 0x0C;
inline constexpr uint8_t kBackspace = 0x0E;
inline constexpr uint8_t kTab = 0x0F;  // also Shift-Tab, an extended key
inline constexpr uint8_t kQ = 0x10, kW = 0x11, kE = 0x12, kR = 0x13, kT = 0x14, kY = 0x15,
                         kU = 0x16, kI = 0x17, kO = 0x18, kP = 0x19;
inline constexpr uint8_t kLeftBracket = 0x1A, kRightBracket = 0x1B;
inline constexpr uint8_t kEnter = 0x1C;
inline constexpr uint8_t kA = 0x1E, kS = 0x1F, kD = 0x20, kF = 0x21, kG = 0x22, kH = 0x23,
                         kJ = 0x24, kK = 0x25, kL = 0x26;
inline constexpr uint8_t kSemicolon = 0x27, kApostrophe = 0x28, kBackquote = 0x29;
inline constexpr uint8_t kBackslash = 0x2B;
inline constexpr uint8_t kZ = 0x2C, kX = 0x2D, kC = 0x2E, kV = 0x2F, kB = 0x30, kN = 0x31,
                         kM = 0x32;
inline constexpr uint8_t kComma = 0x33, kPeriod = 0x34, kSlash = 0x35;

// The letter keys, a to z.
inline constexpr uint8_t kLetters[26] = {kA, kB, kC, kD, kE, kF, kG, kH, kI, kJ, kK, kL, kM,
                                         kN, kO, kP, kQ, kR, kS, kT, kU, kV, kW, kX, kY, kZ};

// Function keys: F1 to F10 are ten codes in a row from the first, for each
// modifier; F11 and F12 two, with another pair for each modifier.
inline constexpr uint8_t kF1 = 0x3B, kF2 = 0x3C, kF3 = 0x3D, kF4 = 0x3E, kF5 = 0x3F, kF6 = 0x40,
                         kF7 = 0x41, kF8 = 0x42, kF9 = 0x43, kF10 = 0x44;
inline constexpr uint8_t kShiftF1 = 0x54, kCtrlF1 = 0x5E, kAltF1 = 0x68;
inline constexpr uint8_t kF11 = 0x85, kF12 = 0x86, kShiftF11 = 0x87, kShiftF12 = 0x88,
                         kCtrlF11 = 0x89, kCtrlF12 = 0x8A, kAltF11 = 0x8B, kAltF12 = 0x8C;

// The editing keys and the arrows.
inline constexpr uint8_t kHome = 0x47, kUp = 0x48, kPgUp = 0x49, kLeft = 0x4B, kRight = 0x4D,
                         kEnd = 0x4F, kDown = 0x50, kPgDn = 0x51, kInsert = 0x52, kDelete = 0x53;
inline constexpr uint8_t kCtrlLeft = 0x73, kCtrlRight = 0x74, kCtrlEnd = 0x75, kCtrlPgDn = 0x76,
                         kCtrlHome = 0x77, kCtrlPgUp = 0x84, kCtrlUp = 0x8D, kCtrlDown = 0x91,
                         kCtrlInsert = 0x92, kCtrlDelete = 0x93, kCtrlTab = 0x94;
inline constexpr uint8_t kAltHome = 0x97, kAltUp = 0x98, kAltPgUp = 0x99, kAltLeft = 0x9B,
                         kAltRight = 0x9D, kAltEnd = 0x9F, kAltDown = 0xA0, kAltPgDn = 0xA1,
                         kAltInsert = 0xA2, kAltDelete = 0xA3, kAltTab = 0xA5;

// Alt with the digits of the main block (Alt-1 to Alt-9 in a row, then
// Alt-0), and with its minus and equals keys.
inline constexpr uint8_t kAlt1 = 0x78, kAlt0 = 0x81, kAltMinus = 0x82, kAltEquals = 0x83;

// Codes of the viewer's own, past the keyboard's: a click with Shift held,
// the left button for the previous chapter, the right one for the next.
inline constexpr uint8_t kMousePrevious = 0xFE, kMouseNext = 0xFF;

// The modifiers a function key's code tells, ranked as the BIOS ranks them.
enum class Modifier : uint8_t { kNone, kShift, kCtrl, kAlt };

struct FunctionKeyCodes {
  uint8_t f1, f11;  // the codes of F1 and of F11 with the modifier
};
// Indexed by Modifier.
inline constexpr FunctionKeyCodes kFunctionKeys[] = {
    {kF1, kF11}, {kShiftF1, kShiftF11}, {kCtrlF1, kCtrlF11}, {kAltF1, kAltF11}};

struct FunctionKey {
  int number;  // 1 for F1 ... 12 for F12
  Modifier modifier;
};
// The function key of a code, alone or with Shift, Ctrl or Alt.
constexpr std::optional<FunctionKey> FunctionKeyOf(uint8_t code) {
  for (int m = 0; m < 4; ++m) {
    const FunctionKeyCodes& k = kFunctionKeys[m];
    const auto modifier = static_cast<Modifier>(m);
    if (code >= k.f1 && code < k.f1 + 10) return FunctionKey{code - k.f1 + 1, modifier};
    if (code == k.f11 || code == k.f11 + 1) return FunctionKey{11 + (code - k.f11), modifier};
  }
  return std::nullopt;
}

// The code of function key `number` (1 to 12) with the modifier.
constexpr uint8_t FunctionKeyCode(int number, Modifier modifier) {
  const FunctionKeyCodes& k = kFunctionKeys[static_cast<int>(modifier)];
  return static_cast<uint8_t>(number <= 10 ? k.f1 + number - 1 : k.f11 + number - 11);
}

}  // namespace platform::scan

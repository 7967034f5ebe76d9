#pragma once
// The keyboard protocol as data: which terminal sequence names which key,
// and which DOS scan code a key gives with each modifier. The input parser
// walks these tables; it holds no key knowledge of its own.
#include <cstdint>
#include <optional>
#include <span>

#include "platform/pc/keyboard.h"

namespace platform::terminal {

// The keys a terminal reports by sequence rather than by character.
enum class NamedKey : uint8_t {
  kUp,
  kDown,
  kRight,
  kLeft,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kBackTab,  // Shift-Tab
  kBegin,    // the keypad's centre key: no DOS key, dropped
};

// The keystroke for a named key with BIOS shift flags; nullopt when the
// combination has no DOS key.
std::optional<KeyStroke> NamedKeyStroke(NamedKey key, uint8_t flags);

// A final byte (CSI or SS3 form) naming a key, with the modifiers the form
// itself implies (rxvt sends Shift-Up as CSI a).
struct FinalKey {
  char final;
  NamedKey key;
  uint8_t flags;
};
std::span<const FinalKey> CsiFinalKeys();
std::span<const FinalKey> Ss3FinalKeys();
// The Linux console's F1-F5: ESC [ [ A .. ESC [ [ E.
std::span<const FinalKey> ConsoleFunctionKeys();

// CSI n ~ (and the rxvt ends $ ^ @): the number naming a key, with the
// modifiers the number implies (rxvt and the Linux console send Shift-F3
// as CSI 25 ~).
struct NumberKey {
  uint16_t number;
  NamedKey key;
  uint8_t flags;
};
std::span<const NumberKey> TildeKeys();
// The modifiers an rxvt sequence end stands for; nullopt for other bytes.
std::optional<uint8_t> RxvtEndFlags(char end);

// SS3 sequences of the keypad in application mode: the character typed.
struct KeypadKey {
  char final;
  uint8_t character;
};
std::span<const KeypadKey> KeypadKeys();

// BIOS flags from the modifier parameter of CSI 1;m X and CSI n;m ~
// (m - 1: 1 Shift, 2 Alt, 4 Ctrl, 8 Meta taken as Alt).
uint8_t FlagsFromModifierParameter(int parameter);

// Scan code of the key that types a letter (either case); 0 for others.
uint8_t LetterScan(char letter);
// Alt with a character key: the extended scan code (Alt-X 2Dh, Alt-1 78h,
// Alt-= 83h); nullopt when Alt gives no key for it.
std::optional<uint8_t> AltScan(char character);
// A control byte (00h-1Fh, 7Fh) as the terminal sends it, as a keystroke:
// Ctrl-letter, Enter, Tab, Backspace. ESC (1Bh) is not handled here.
std::optional<KeyStroke> ControlByteKey(uint8_t byte);

// A character key with modifiers, as the CSI-u and modifyOtherKeys forms
// report it (code point plus BIOS flags). Non-ASCII code points are not
// handled here; nullopt when the combination gives no key.
std::optional<KeyStroke> CharacterKey(char32_t code_point, uint8_t flags);

}  // namespace platform::terminal

#pragma once
// Terminal input bytes to PC keystrokes and mouse reports. Parsing is a pure
// function of the bytes received so far and of whether more may still come:
// the caller keeps the buffer, the clock and the button state.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/codepage.h"
#include "platform/pc/keyboard.h"

namespace platform::terminal {

// One mouse report. column and row are 1-based terminal cells.
struct MouseReport {
  enum class Action : uint8_t { kPress, kRelease, kMotion, kWheelUp, kWheelDown };
  Action action = Action::kMotion;
  // kLeftButton, kRightButton or kMiddleButton; 0 on a release or motion
  // that names no button (the X10 release means every button is up).
  uint8_t button = 0;
  int column = 1;
  int row = 1;
  uint8_t flags = 0;  // BIOS shift flags held with it
  bool operator==(const MouseReport&) const = default;
};

// The buttons held after a report, given those held before it. Reports
// name one button at a time; a motion or release naming none means all up.
uint8_t HeldAfter(uint8_t held_before, const MouseReport& report);

// The terminal's answer to a query the backend sent: never a key.
struct TerminalReply {
  enum class Kind : uint8_t { kNone, kDeviceAttributes, kKittyGraphics, kDecMode, kVersion };
  Kind kind = Kind::kNone;
  bool sixels = false;  // device attributes: parameter 4 is listed
  bool ok = false;      // kitty graphics: the query was answered OK
  // A DEC private mode's report (DECRPM, CSI ? mode ; state $ y): state 0
  // when the terminal does not know the mode, 1 or 2 set or reset, 3 or 4
  // for good.
  int mode = 0, state = 0;
  // version (XTVERSION, DCS > | name ST): the terminal named is one that
  // takes the 256-colour palette whatever its terminfo entry says (xterm,
  // tmux).
  bool palette_256 = false;
  bool operator==(const TerminalReply&) const = default;
};

struct ParsedInput {
  enum class Kind : uint8_t { kKey, kMouse, kIgnored, kReply };
  Kind kind = Kind::kIgnored;
  KeyStroke key{};
  MouseReport mouse{};
  TerminalReply reply{};
  bool operator==(const ParsedInput&) const = default;
};

struct ParseResult {
  enum class Status : uint8_t {
    kEvent,     // `input` is decoded from the first `used` bytes
    kNeedMore,  // the bytes are the start of a sequence: wait for the rest
    kNotMine,   // nothing to decode (no bytes)
  };
  Status status = Status::kNotMine;
  size_t used = 0;
  ParsedInput input{};
};

// A key string from the terminal's description, as a keystroke.
struct ExtraKey {
  std::string sequence;
  KeyStroke key;
};

class InputParser {
 public:
  // utf8_input: typed text arrives as UTF-8; otherwise one byte a character
  // in the glyphs' 8-bit set (Latin-1 for glyphs made without one).
  // extra_keys (from terminfo) are tried for escape sequences the built-in
  // tables do not know.
  explicit InputParser(const Glyphs& glyphs, bool utf8_input = true,
                       std::vector<ExtraKey> extra_keys = {});

  // Decodes the first event of `bytes`. esc_expired: no more bytes have
  // come within the escape delay, so a sequence still incomplete is all
  // there is: a lone ESC is the Esc key, ESC + letter stays Alt + letter,
  // and any other unfinished sequence is dropped. With it set the result is
  // never kNeedMore. Unknown sequences are consumed whole and reported as
  // kIgnored, never as keys.
  ParseResult Parse(std::string_view bytes, bool esc_expired) const;

 private:
  ParseResult ParseEscape(std::string_view bytes, bool expired, uint8_t extra_flags) const;
  ParseResult ParseAltPrefix(std::string_view bytes, bool expired) const;
  ParseResult ParseAltCharacter(std::string_view bytes, bool expired) const;
  ParseResult ParseCsi(std::string_view bytes, bool expired, uint8_t extra_flags) const;
  ParseResult ParseControlString(std::string_view bytes, bool expired) const;
  ParseResult ParseSs3(std::string_view bytes, bool expired, uint8_t extra_flags) const;
  ParseResult CodePointKey(size_t used, char32_t code_point, uint8_t flags) const;
  ParseResult ParseText(std::string_view bytes, bool expired, uint8_t flags, size_t skip) const;
  ParseResult ParseExtraKey(std::string_view bytes, ParseResult built_in) const;

  const Glyphs& glyphs_;
  bool utf8_input_;
  std::vector<ExtraKey> extra_keys_;
};

// The bytes in readable form (ESC as \e, others as \xNN), for test output
// and diagnostics.
std::string Escaped(std::string_view bytes);

}  // namespace platform::terminal

#pragma once
// How the terminal backend presents the PC, from the environment:
//
//   LISEZMOI_CODEPAGE   437 shows the screen bytes in code page 437;
//                       anything else (or unset) in code page 850.
//   LISEZMOI_COLOURS    terminal: the terminal's own 16 colours, which
//                       follow the user's theme; pc (the default): the
//                       PC's colours as near as the terminal shows them.
//   COLORTERM           truecolor or 24bit: the exact VGA palette.
//   TERM                linux: the Linux console (8 colours, no blink, no
//                       cursor shapes); a terminfo entry stating 256
//                       colours: the PC colours far from the usual 16 as
//                       256-colour entries; one stating fewer than 16
//                       colours: 8 colours, bright as bold. Its terminfo
//                       key strings are understood as well.
//   locale (LC_ALL, LC_CTYPE, LANG)
//                       a codeset other than UTF-8: the characters of its
//                       8-bit set (ISO-8859-1 has é, è, à, ç...), ASCII
//                       look-alikes for the others, and typed text read
//                       in that set.
//   LISEZMOI_ESC_DELAY  milliseconds to wait after ESC for the rest of a
//                       key sequence before taking it as the Esc key
//                       (0 to 5000, default 100: long enough for an
//                       arrow key whose bytes a slow link splits).
//   TMUX, STY           set (by tmux, GNU screen): a multiplexer, which
//                       passes few queries on and keeps margins of its
//                       own: only the queries it answers itself are
//                       asked, pictures are drawn as symbols unless
//                       LISEZMOI_PICTURES names a way, and rows are drawn
//                       rather than scrolled around a PC screen narrower
//                       than the terminal.
//   LISEZMOI_READY_MARK 1: each time the reader starts waiting for input
//                       with nothing left to read and its screen sent, it
//                       writes kReadyMark, a string terminals ignore, so
//                       that a program driving it (the end-to-end tests)
//                       sends a key only when it cannot be lost.
#include <string>
#include <string_view>

#include "platform/pc/codepage.h"
#include "platform/terminal/colors.h"

namespace platform::terminal {

// An application program command (ESC _ ... ESC \), which terminals swallow.
inline constexpr std::string_view kReadyMark = "\x1b_lisezmoi:ready\x1b\\";

struct TerminalOptions {
  CodePage code_page = CodePage::k850;
  bool utf8 = true;
  EightBitSet eight_bit{};  // the locale's character set, when not utf8
  ColorMode colors = ColorMode::k16;
  ColourSetting colour_setting = ColourSetting::kPc;
  bool cursor_shapes = true;
  int esc_delay_ms = 100;
  bool ready_mark = false;
  bool multiplexer = false;
  bool gnu_screen = false;
  // From the terminfo entry (terminfo.h), for the writer.
  bool back_color_erase = false;
  bool scroll_region = false;
  bool erase_chars = false;
  bool repeat_char = false;
};

// The raw values the options come from; nullptr where a variable is unset.
struct EnvironmentValues {
  const char* code_page = nullptr;
  const char* colorterm = nullptr;
  const char* colours = nullptr;
  const char* term = nullptr;
  const char* esc_delay = nullptr;
  const char* ready_mark = nullptr;
  const char* tmux = nullptr;
  const char* sty = nullptr;
  std::string codeset;       // of the locale, as nl_langinfo(CODESET) names it
  int terminfo_colors = -1;  // -1: no entry, or it does not say
};

TerminalOptions ParseOptions(const EnvironmentValues& values);

// The 8-bit character set of a codeset named as nl_langinfo(CODESET) names
// it (ISO-8859-1, KOI8-R...), read through iconv; plain ASCII for one it
// does not know or that takes more than a byte a character.
EightBitSet EightBitSetOf(const std::string& codeset);

// The process's environment and locale codeset (the locale is set from the
// environment only while the codeset is read, then put back).
EnvironmentValues CurrentEnvironment(int terminfo_colors);

}  // namespace platform::terminal

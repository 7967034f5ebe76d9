#pragma once
// PC text colours in terminal terms: how many colours the terminal shows,
// the SGR parameters of a PC colour there, and the VGA palette.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::terminal {

enum class ColorMode : uint8_t {
  kTrueColor,     // the exact VGA palette as 38;2;r;g;b
  k16,            // 30-37 and 90-97, 40-47 and 100-107
  k8,             // 30-37 and 40-47: bright foreground as bold, bright background dark
  kLinuxConsole,  // as k8; its SGR 5 brightens the background, so blink is not sent
  k256,           // as k16, but the PC colours the usual 16 show far from the
                  // PC's as the nearest entry of the 256-colour palette (38;5;n)
};

// Whose colours the screen shows (LISEZMOI_COLOURS): the PC's own, as near
// as the terminal can, or the terminal's 16, which follow the user's theme.
enum class ColourSetting : uint8_t { kPc, kTerminal };
// "terminal" keeps the terminal's colours; anything else (or unset) the PC's.
ColourSetting ColourSettingFrom(const char* value);

// From the environment. With the PC's colours, COLORTERM of truecolor or
// 24bit gives kTrueColor; a TERM of linux the console; with the PC's
// colours, a terminfo entry that states 256 colours or more k256; then one
// that states fewer than 16 colours k8, anything else k16.
ColorMode ChooseColorMode(std::string_view term, std::string_view colorterm, int terminfo_colors,
                          ColourSetting setting = ColourSetting::kPc);
// The mode once the terminal has named itself as one that takes the
// 256-colour palette whatever its terminfo entry says (an xterm, tmux):
// k256 in place of k8 or k16 with the PC's colours, else `mode` unchanged.
ColorMode WithPalette256(ColorMode mode, ColourSetting setting);

struct Rgb {
  uint8_t r, g, b;
};
// The VGA's default text palette, by PC colour index.
Rgb VgaColor(int pc_color);

// PC colour index (blue 1, red 4) to ANSI index (red 1, blue 4): bits 0 and
// 2 swap, brightness (bit 3) stays.
inline int AnsiColor(int pc_color) {
  return (pc_color & 0x0A) | ((pc_color & 1) << 2) | ((pc_color >> 2) & 1);
}

// What the terminal is asked to show for a cell: the pen. Two attributes
// with the same pen look alike in this mode.
struct Pen {
  uint8_t fg = 7;  // colour index as sent (0-15; 0-7 where bright is bold)
  uint8_t bg = 0;
  bool bold = false;
  bool blink = false;
  bool operator==(const Pen&) const = default;
};
// A PC attribute: foreground bits 0-3, background bits 4-6, blink bit 7.
Pen PenFor(uint8_t attribute, ColorMode mode);

// Appends the SGR sequence that turns pen `from` into `to` (nothing when
// they are equal); with no `from` (state unknown) a full one from a reset.
void AppendPenChange(std::string& out, const Pen* from, const Pen& to, ColorMode mode);

}  // namespace platform::terminal

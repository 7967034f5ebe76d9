#include "platform/terminal/colors.h"

namespace platform::terminal {

namespace {

// Bits 0, 1 and 2 add blue, green and red at AAh, bit 3 adds 55h to each component. Entry 6 breaks
// the rule: its green is 55h, which gives brown.
constexpr Rgb kVgaPalette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};

// The 256-colour palette's entries 16-255 have the same fixed values in
// xterm, VTE, Konsole, kitty and tmux (a 6 x 6 x 6 cube and a grey ramp),
// unlike the 16 first, which follow the user's theme. Where xterm's default
// 16 show a PC colour far from the PC's lightness (brown as dark yellow,
// light grey nearly white, so that white on light grey cannot be read),
// the nearest cube or grey entry is sent instead; 0 keeps the 16-colour
// index, which costs fewer bytes.
constexpr uint8_t kFar256[16] = {
    0,    // black
    0,    // blue: #0000ee
    0,    // green: #00cd00
    0,    // cyan: #00cdcd
    0,    // red: #cd0000
    0,    // magenta: #cd00cd
    130,  // brown: xterm's #cdcd00 is yellow; 130 is #af5f00
    248,  // light grey: xterm's #e5e5e5 against white; 248 is #a8a8a8
    240,  // dark grey: xterm's #7f7f7f; 240 is #585858
    0,    // light blue: #5c5cff
    0,    // light green: #00ff00
    0,    // light cyan: #00ffff
    203,  // light red: xterm's #ff0000 is darker; 203 is #ff5f5f
    207,  // light magenta: xterm's #ff00ff; 207 is #ff5fff
    0,    // yellow: #ffff00
    0,    // white
};

bool EightColors(ColorMode mode) {
  return mode == ColorMode::k8 || mode == ColorMode::kLinuxConsole;
}

void AppendColor(std::string& out, int pc_color, bool background, ColorMode mode) {
  if (mode == ColorMode::kTrueColor) {
    Rgb c = VgaColor(pc_color);
    out += background ? "48;2;" : "38;2;";
    out += std::to_string(c.r) + ';' + std::to_string(c.g) + ';' + std::to_string(c.b);
    return;
  }
  if (mode == ColorMode::k256 && kFar256[pc_color & 15] != 0) {
    out += background ? "48;5;" : "38;5;";
    out += std::to_string(kFar256[pc_color & 15]);
    return;
  }
  int base = background ? 40 : 30;
  if (pc_color >= 8) base += 60;
  out += std::to_string(base + AnsiColor(pc_color & 7));
}

void AppendParameter(std::string& out, bool& first) {
  if (!first) out += ';';
  first = false;
}

}  // namespace

ColourSetting ColourSettingFrom(const char* value) {
  return value && std::string_view(value) == "terminal" ? ColourSetting::kTerminal
                                                        : ColourSetting::kPc;
}

ColorMode ChooseColorMode(std::string_view term, std::string_view colorterm, int terminfo_colors,
                          ColourSetting setting) {
  const bool pc = setting == ColourSetting::kPc;
  if (pc && (colorterm == "truecolor" || colorterm == "24bit")) return ColorMode::kTrueColor;
  if (term == "linux" || term.starts_with("linux-")) return ColorMode::kLinuxConsole;
  if (pc && terminfo_colors >= 256) return ColorMode::k256;
  if (terminfo_colors >= 0 && terminfo_colors < 16) return ColorMode::k8;
  return ColorMode::k16;
}

ColorMode WithPalette256(ColorMode mode, ColourSetting setting) {
  const bool upgradable = mode == ColorMode::k8 || mode == ColorMode::k16;
  return setting == ColourSetting::kPc && upgradable ? ColorMode::k256 : mode;
}

Rgb VgaColor(int pc_color) { return kVgaPalette[pc_color & 15]; }

// Attribute 1Eh gives fg 14, bg 1 in k16, but fg 6 with bold, bg 1 in k8.
Pen PenFor(uint8_t attribute, ColorMode mode) {
  Pen pen;
  pen.fg = attribute & 0x0F;
  pen.bg = (attribute >> 4) & 0x07;
  pen.blink = (attribute & 0x80) != 0 && mode != ColorMode::kLinuxConsole;
  if (EightColors(mode)) {
    pen.bold = pen.fg >= 8;
    pen.fg &= 7;
  }
  return pen;
}

// From 07h to 1Eh in k16 this appends ESC [ 93;44 m.
void AppendPenChange(std::string& out, const Pen* from, const Pen& to, ColorMode mode) {
  if (from && *from == to) return;
  const Pen reset{};
  out += "\x1b[";
  bool first = true;
  if (!from) {
    out += '0';
    first = false;
  }
  // After a reset the terminal shows its own default colours, never a PC
  // pen: the colours are always sent.
  const Pen& was = from ? *from : reset;
  if (to.bold != was.bold) AppendParameter(out, first), out += to.bold ? "1" : "22";
  if (to.blink != was.blink) AppendParameter(out, first), out += to.blink ? "5" : "25";
  if (!from || to.fg != was.fg) AppendParameter(out, first), AppendColor(out, to.fg, false, mode);
  if (!from || to.bg != was.bg) AppendParameter(out, first), AppendColor(out, to.bg, true, mode);
  out += 'm';
}

}  // namespace platform::terminal

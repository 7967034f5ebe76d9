/*
 * Turns PC attribute bytes into SGR parameters in two steps: PenFor reduces an attribute to what
 * the colour mode can show, and AppendPenChange writes the difference between two such pens. Both
 * steps need the same mode, since PenFor folds brightness into bold for the eight-colour modes and
 * AppendColor relies on that.
 */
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
  int base = background ? 40 : 30;
  // Bright red, 12, as foreground gives 30 + 60 + 1 = 91.
  if (pc_color >= 8) base += 60;
  out += std::to_string(base + AnsiColor(pc_color & 7));
}

void AppendParameter(std::string& out, bool& first) {
  if (!first) out += ';';
  first = false;
}

}  // namespace

ColorMode ChooseColorMode(std::string_view term, std::string_view colorterm, int terminfo_colors) {
  if (colorterm == "truecolor" || colorterm == "24bit") return ColorMode::kTrueColor;
  if (term == "linux" || term.starts_with("linux-")) return ColorMode::kLinuxConsole;
  // A negative count states nothing and falls through to k16.
  if (terminfo_colors >= 0 && terminfo_colors < 16) return ColorMode::k8;
  return ColorMode::k16;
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

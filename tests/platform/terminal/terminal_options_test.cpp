#include "platform/terminal/terminal_options.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::terminal {
namespace {

TEST(TerminalOptions, FromTheEnvironmentValues) {
  EnvironmentValues v;
  v.codeset = "UTF-8";
  TerminalOptions o = ParseOptions(v);
  EXPECT_EQ(o.code_page, CodePage::k850);
  EXPECT_TRUE(o.utf8);
  EXPECT_EQ(o.colors, ColorMode::k16);
  EXPECT_TRUE(o.cursor_shapes);
  EXPECT_EQ(o.esc_delay_ms, 100);

  v.code_page = "437";
  v.codeset = "ANSI_X3.4-1968";
  v.esc_delay = "80";
  o = ParseOptions(v);
  EXPECT_EQ(o.code_page, CodePage::k437);
  EXPECT_FALSE(o.utf8) << "a non-UTF-8 locale gets ASCII glyphs";
  EXPECT_EQ(o.esc_delay_ms, 80);

  v.codeset = "utf8";
  EXPECT_TRUE(ParseOptions(v).utf8);
  for (const char* bad : {"", "abc", "-1", "12ms", "99999"}) {
    v.esc_delay = bad;
    EXPECT_EQ(ParseOptions(v).esc_delay_ms, 100) << "LISEZMOI_ESC_DELAY=" << bad;
  }
  v.esc_delay = "0";
  EXPECT_EQ(ParseOptions(v).esc_delay_ms, 0);
}

TEST(TerminalOptions, ColourModeAndCursorShapesByTerminal) {
  struct Row {
    const char* term;
    const char* colorterm;
    int terminfo_colors;
    const char* colours;  // LISEZMOI_COLOURS
    ColorMode colors;
    bool shapes;
  };
  const Row rows[] = {
      {"xterm-256color", nullptr, 256, nullptr, ColorMode::k256, true},
      {"xterm-256color", nullptr, 256, "pc", ColorMode::k256, true},
      {"xterm-256color", nullptr, 256, "terminal", ColorMode::k16, true},
      {"xterm-256color", "truecolor", 256, nullptr, ColorMode::kTrueColor, true},
      {"xterm-256color", "truecolor", 256, "terminal", ColorMode::k16, true},
      {"tmux-256color", "24bit", 256, nullptr, ColorMode::kTrueColor, true},
      {"xterm", nullptr, 8, nullptr, ColorMode::k8, true},
      {"xterm", nullptr, 8, "terminal", ColorMode::k8, true},
      {"linux", nullptr, 8, nullptr, ColorMode::kLinuxConsole, false},
      {"unknown-terminal", nullptr, -1, nullptr, ColorMode::k16, true},
      {nullptr, nullptr, -1, "nonsense", ColorMode::k16, true},
  };
  for (const Row& r : rows) {
    EnvironmentValues v;
    v.term = r.term;
    v.colorterm = r.colorterm;
    v.terminfo_colors = r.terminfo_colors;
    v.colours = r.colours;
    TerminalOptions o = ParseOptions(v);
    const std::string what = std::string(r.term ? r.term : "(no TERM)") + " COLORTERM=" +
                             (r.colorterm ? r.colorterm : "") +
                             " LISEZMOI_COLOURS=" + (r.colours ? r.colours : "");
    EXPECT_EQ(o.colors, r.colors) << what;
    EXPECT_EQ(o.cursor_shapes, r.shapes) << what;
  }
  // A terminal that names itself as taking the 256-colour palette.
  EXPECT_EQ(WithPalette256(ColorMode::k8, ColourSetting::kPc), ColorMode::k256);
  EXPECT_EQ(WithPalette256(ColorMode::k16, ColourSetting::kPc), ColorMode::k256);
  EXPECT_EQ(WithPalette256(ColorMode::k8, ColourSetting::kTerminal), ColorMode::k8);
  EXPECT_EQ(WithPalette256(ColorMode::kTrueColor, ColourSetting::kPc), ColorMode::kTrueColor);
  EXPECT_EQ(WithPalette256(ColorMode::kLinuxConsole, ColourSetting::kPc),
            ColorMode::kLinuxConsole);
}

}  // namespace
}  // namespace platform::terminal

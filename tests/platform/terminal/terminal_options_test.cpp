/*
 * Feeds hand-built EnvironmentValues to ParseOptions and compares the options that come back, so
 * the real environment plays no part. The first test changes one value set step by step for code
 * page, glyphs and escape delay. The second goes through a table of terminal names, colour hints
 * and colour counts.
 */
#include "platform/terminal/terminal_options.h"

#include <gtest/gtest.h>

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
  // A bad delay falls back to the default of 100 as a whole: "12ms" does not count as 12, and
  // 99999 is not cut to a limit.
  for (const char* bad : {"", "abc", "-1", "12ms", "99999"}) {
    v.esc_delay = bad;
    EXPECT_EQ(ParseOptions(v).esc_delay_ms, 100) << "LISEZMOI_ESC_DELAY=" << bad;
  }
  // Zero is a valid delay and must not be taken for a missing one.
  v.esc_delay = "0";
  EXPECT_EQ(ParseOptions(v).esc_delay_ms, 0);
}

TEST(TerminalOptions, ColourModeAndCursorShapesByTerminal) {
  struct Row {
    const char* term;
    const char* colorterm;
    int terminfo_colors;
    ColorMode colors;
    bool shapes;
  };
  // The name can outweigh the count: xterm and linux both report 8 colours but get different
  // modes. A count of 256 still gives k16 unless colorterm asks for more.
  const Row rows[] = {
      {"xterm-256color", nullptr, 256, ColorMode::k16, true},
      {"xterm-256color", "truecolor", 256, ColorMode::kTrueColor, true},
      {"tmux-256color", "24bit", 256, ColorMode::kTrueColor, true},
      {"xterm", nullptr, 8, ColorMode::k8, true},
      {"linux", nullptr, 8, ColorMode::kLinuxConsole, false},
      {"unknown-terminal", nullptr, -1, ColorMode::k16, true},
      {nullptr, nullptr, -1, ColorMode::k16, true},
  };
  for (const Row& r : rows) {
    EnvironmentValues v;
    v.term = r.term;
    v.colorterm = r.colorterm;
    v.terminfo_colors = r.terminfo_colors;
    TerminalOptions o = ParseOptions(v);
    EXPECT_EQ(o.colors, r.colors) << (r.term ? r.term : "(no TERM)");
    EXPECT_EQ(o.cursor_shapes, r.shapes) << (r.term ? r.term : "(no TERM)");
  }
}

}  // namespace
}  // namespace platform::terminal

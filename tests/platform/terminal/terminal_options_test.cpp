/*
 * Checks how environment values turn into terminal options, and how the resulting character set
 * maps PC bytes to the terminal and typed bytes back. ParseOptions works on a plain
 * EnvironmentValues struct, so the tests set its fields and leave the process environment alone.
 * Glyphs is built from a code page and a character set, and InputParser takes a Glyphs so that
 * typing uses the same set as display.
 */
#include "platform/terminal/terminal_options.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/input_parser.h"

namespace platform::terminal {
namespace {

// The same v is changed step by step, so each check also depends on the fields set before it.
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
  // Anything but a whole number in range gives the default of 100: "12ms" is not read as 12, and
  // "99999" is not cut down to a maximum.
  for (const char* bad : {"", "abc", "-1", "12ms", "99999"}) {
    v.esc_delay = bad;
    EXPECT_EQ(ParseOptions(v).esc_delay_ms, 100) << "LISEZMOI_ESC_DELAY=" << bad;
  }
  // Zero is a valid delay and must not be taken for a missing or bad value.
  v.esc_delay = "0";
  EXPECT_EQ(ParseOptions(v).esc_delay_ms, 0);
}

TEST(TerminalOptions, ColourModeAndCursorShapesByTerminal) {
  struct Row {
    const char* term;
    const char* colorterm;
    // The rows use -1 for an unknown or absent TERM, which then gets 16 colours.
    int terminfo_colors;
    const char* colours;  // LISEZMOI_COLOURS
    ColorMode colors;
    bool shapes;
  };
  // COLORTERM raises the mode to 24-bit, while "terminal" holds it to at most 16 colours, even
  // over COLORTERM; a terminal with 8 stays at 8. The Linux console has a mode of its own and no
  // cursor shapes. An unknown setting counts as unset.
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
    // The null fields are replaced before they are joined, because a std::string cannot be built
    // from a null pointer.
    const std::string what = std::string(r.term ? r.term : "(no TERM)") +
                             " COLORTERM=" + (r.colorterm ? r.colorterm : "") +
                             " LISEZMOI_COLOURS=" + (r.colours ? r.colours : "");
    EXPECT_EQ(o.colors, r.colors) << what;
    EXPECT_EQ(o.cursor_shapes, r.shapes) << what;
  }
  // A terminal that names itself as taking the 256-colour palette.
  EXPECT_EQ(WithPalette256(ColorMode::k8, ColourSetting::kPc), ColorMode::k256);
  // The palette only ever raises the 8 and 16 colour modes, and only under the PC colours setting;
  // true colour is not lowered and the Linux console keeps its own mode.
  EXPECT_EQ(WithPalette256(ColorMode::k16, ColourSetting::kPc), ColorMode::k256);
  EXPECT_EQ(WithPalette256(ColorMode::k8, ColourSetting::kTerminal), ColorMode::k8);
  EXPECT_EQ(WithPalette256(ColorMode::kTrueColor, ColourSetting::kPc), ColorMode::kTrueColor);
  EXPECT_EQ(WithPalette256(ColorMode::kLinuxConsole, ColourSetting::kPc), ColorMode::kLinuxConsole);
}

// A locale of an 8-bit character set gets the characters its set has and
// plain ASCII look-alikes for the others; typed bytes are read in its set.
TEST(TerminalCharacterSets, AnEightBitLocaleShowsTheCharactersItsSetHas) {
  struct Case {
    const char* codeset;
    uint8_t byte;  // code page 850
    // Bytes in the locale's own set, not UTF-8, although the method that returns them is called
    // Utf8.
    const char* shown;
  };
  // Byte 0xCF is ¤ in code page 850. ISO-8859-1 has it at 0xA4, but ISO-8859-15 puts the euro
  // there, so sending 0xA4 would show the wrong sign and "?" is used. An unknown codeset falls
  // back to plain ASCII.
  const Case cases[] = {
      {"ISO-8859-1", 0x82, "\xE9"},   // é
      {"ISO-8859-1", 0x8A, "\xE8"},   // è
      {"ISO-8859-1", 0x85, "\xE0"},   // à
      {"ISO-8859-1", 0x87, "\xE7"},   // ç
      {"ISO-8859-1", 0x9B, "\xF8"},   // ø
      {"ISO-8859-1", 0xCF, "\xA4"},   // ¤
      {"ISO-8859-1", 0xC4, "-"},      // ─ is not in the set
      {"ISO-8859-1", 0xD5, "i"},      // ı
      {"ISO-8859-15", 0x82, "\xE9"},  // é
      {"ISO-8859-15", 0xCF, "?"},     // ¤ is the euro's place there
      {"ANSI_X3.4-1968", 0x82, "e"},  // plain ASCII
      {"NO-SUCH-CODESET", 0x82, "e"},
  };
  for (const Case& c : cases) {
    const Glyphs glyphs(CodePage::k850, EightBitSetOf(c.codeset));
    EXPECT_EQ(glyphs.Utf8(c.byte), c.shown) << c.codeset << " byte " << int{c.byte};
  }

  const Glyphs latin1(CodePage::k850, EightBitSetOf("ISO-8859-1"));
  const Glyphs latin9(CodePage::k850, EightBitSetOf("ISO-8859-15"));
  // The parsers run the mapping the other way: 0xE9 typed in ISO-8859-1 becomes 0x82, the reverse
  // of the first case above.
  const InputParser in_latin1(latin1, false), in_latin9(latin9, false);
  EXPECT_EQ(in_latin1.Parse("\xE9", true).input.key.character, 0x82) << "é typed";
  EXPECT_EQ(in_latin1.Parse("\xBD", true).input.key.character, 0xAB) << "½ typed";
  // The same byte as the line before, read in the other set: a character with no place in the code
  // page is ignored, not replaced by a look-alike.
  EXPECT_EQ(in_latin9.Parse("\xBD", true).input.kind, ParsedInput::Kind::kIgnored)
      << "œ, which code page 850 lacks";
}

// The key bar's PgUp, PgDn, Up, Down, Left and Right differ in plain ASCII.
TEST(TerminalCharacterSets, TheKeyBarArrowsDifferInAscii) {
  const Glyphs ascii(CodePage::k850, true);
  std::string shown;
  // The bytes stand in the order PgUp, PgDn, Up, Down, Left, Right, which gives "AV^v<>"; 0x1B
  // comes before 0x1A because Left has the higher code.
  for (uint8_t b : {0x1E, 0x1F, 0x18, 0x19, 0x1B, 0x1A}) {
    const std::string_view g = ascii.Utf8(b);
    // Needed before the search below, since an empty string would be found in anything.
    ASSERT_EQ(g.size(), 1u);
    // Searched before the glyph is appended, or it would find itself.
    EXPECT_EQ(shown.find(g), std::string::npos) << "byte " << int{b} << " shows as " << g;
    shown += g;
  }
  EXPECT_EQ(shown, "AV^v<>");
}

}  // namespace
}  // namespace platform::terminal

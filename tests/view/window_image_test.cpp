/*
 * Feeds stored chapter lines to the window image and checks both the image, whose rows are 132
 * cells wide, and the part of it that reaches the 80-column screen. Load does the drawing, so
 * options, the frame and marker settings have to be in place before it is called. The first tests
 * pin down single codes within a line. The last two drive scrolling and buttons over odd frames
 * and random bytes, where the concern is which cells may change.
 */
#include <gtest/gtest.h>

#include <random>

#include "tests/view/view_fixture.h"

namespace view {
namespace {

class Render : public ::testing::Test, public ViewFixture {};

// 0Dh takes the next byte as the attribute for what follows. The literals are split after a hex
// escape because the compiler would otherwise read letters such as c and d as more hex digits of
// it.
TEST_F(Render, ColourCodesColourTheRestOfTheRow) {
  Load(
      {"ab\x0D\x4F"
       "cd",
       "\x0D\x0D\x0D"
       "x",
       "\x0D\x0D"
       "zy",
       "q\x0D"});
  EXPECT_EQ(ImageRow(1, 1, 5), "abcd ");
  EXPECT_EQ(ImageAttr(1, 2), 0x1E);
  EXPECT_EQ(ImageAttr(1, 3), 0x4F);
  EXPECT_EQ(ImageAttr(1, 132), 0x4F) << "the blank fill takes the last attribute";
  EXPECT_EQ(ImageAttr(2, 1), 0x0D) << "three 0Dh bytes set attribute 0Dh";
  EXPECT_EQ(ImageRow(3, 1, 2), "y ") << "0Dh 0Dh and a letter: attribute 0, the letter dropped";
  EXPECT_EQ(ImageAttr(3, 1), 0x00);
  EXPECT_EQ(ImageRow(4, 1, 2), "q ") << "a code cut off ends the line";
}

TEST_F(Render, TabsRunsAndTheCut) {
  Load({"a\tb", "\xFF\x05*xy", std::string(140, 'w') + "!", std::string("\xFF\xC8=", 3),
        "z\xFF\x03"});
  // The tab fills columns 2 to 5, so b lands in column 6.
  EXPECT_EQ(ImageRow(1, 1, 7), "a    b ");
  EXPECT_EQ(ImageRow(2, 1, 8), "*****xy ");
  EXPECT_EQ(ImageRow(3), std::string(132, 'w'));
  // FFh is followed by a count and a character. C8h asks for 200 cells, and the row takes the 132
  // it has.
  EXPECT_EQ(ImageRow(4), std::string(132, '=')) << "a run never writes past cell 132";
  EXPECT_EQ(ImageRow(5, 1, 3), "z  ") << "a run cut off ends the line";
}

TEST_F(Render, ButtonsWithHiddenTargetsAndInvisibleMarkers) {
  vars.Page.CurrentChapter.MarkersShown = 0;
  Load(
      {"go [Mot\xF0"
       "Chapitre cible] ici",
       "x]y"});
  // F0h inside a button hides the rest up to the closing marker: the target is kept out of the
  // row, and the marker follows Mot directly.
  EXPECT_EQ(ImageRow(1, 1, 13), "go [Mot] ici ");
  // The button attribute 0x1A has background 1; using 1 as foreground too gives 0x11. The marker
  // keeps its cell but cannot be seen.
  EXPECT_EQ(ImageAttr(1, 4), 0x11) << "the opening marker in foreground = background";
  EXPECT_EQ(ImageAttr(1, 5), 0x1A) << "button text";
  EXPECT_EQ(ImageAttr(1, 8), 0x11);
  EXPECT_EQ(ImageAttr(1, 9), 0x1E) << "back to the text attribute";
  EXPECT_EQ(ImageAttr(2, 3), 0x1E) << "a lone closing marker brings back the text attribute";
}

TEST_F(Render, BlackAndWhiteUsesFixedAttributes) {
  vars.Options.MonoDisplay = true;
  Load(
      {"\x0D\x4F"
       "a[b]"});
  // The 0Dh code asks for 0x4F, which black and white ignores.
  EXPECT_EQ(ImageAttr(1, 1), 0x07);
  EXPECT_EQ(ImageAttr(1, 3), 0x0F);
  buttons.SelectButton(false);
  EXPECT_EQ(ImageAttr(1, 3), 0x7F);
  image.RedrawFrame();
  EXPECT_EQ(platform::ScreenAttr(pc, 2, 1), 0x0F);
  EXPECT_EQ(platform::ScreenAttr(pc, 24, 80), 0x07);
}

TEST_F(Render, RowsAfterTheEndLineAreBlankAndTheEndLineIsNeverShown) {
  Load({"un", "deux"});
  // The frame starts at row 2, column 1, so the window's first cell is row 3, column 2.
  EXPECT_EQ(Screen(3, 2, 4), "un  ");
  EXPECT_EQ(Screen(4, 2, 4), "deux");
  EXPECT_EQ(Screen(5, 2, 4), "    ") << "the end line";
  EXPECT_EQ(platform::ScreenAttr(pc, 5, 2), 0x1E);
}

TEST_F(Render, SnowFreeWaitsOnlyOnColourAdapters) {
  vars.Options.SnowFree = true;
  Load({"abc"});
  EXPECT_EQ(Screen(3, 2, 3), "abc");
  pc.video.SetMode(7);
  // Shows the image already drawn once more, now in monochrome mode with SnowFree still set.
  image.ShowImage();
  EXPECT_EQ(Screen(3, 2, 3), "abc");
}

// Frames from a document may lie off the screen, be tiny or upside down:
// the image and the screen are never written outside.
TEST_F(Render, OddFramesAreClamped) {
  struct Case {
    int top, left, bottom, right;
  };
  for (Case c :
       {Case{0, 0, 26, 81}, Case{-5, -10, 40, 200}, Case{10, 10, 11, 11}, Case{20, 20, 5, 5},
        Case{30, 90, 40, 120}, Case{24, 79, 26, 300}, Case{0, 0, 0, 0}}) {
    // The window is worked out from the frame as it stands. For 20, 20, 5, 5 it runs from row 21
    // to row 4, which makes 4 - 21 + 1 = -16 lines.
    Frame(c.top, c.left, c.bottom, c.right);
    // The button comes after 150 letters and so lies beyond the 132 cells of an image row.
    std::vector<std::string> lines(60, std::string(150, 'x') + "[b]");
    Load(lines);
    for (int k = 0; k < 5; ++k) {
      Press(Request::kScrollDown);
      Press(Request::kPageDown);
      Press(Request::kScrollRight);
      buttons.SelectButton(false);
    }
    Press(Request::kBottom);
    Press(Request::kTop);
    Press(Request::kPageUp);
    buttons.ClickButton(5, 5);
  }
  // The border falls just outside the screen on all four sides, leaving rows 1 to 25 and columns 1
  // to 80 to the window.
  Frame(0, 0, 26, 81);
  Load({"plein"});
  EXPECT_EQ(Screen(1, 1, 5), "plein") << "frame 0,0,26,81 is the whole screen";
}

// Any bytes at all render, scroll and select buttons without writing outside
// what they own: the image's hidden rows 0 and 26 and the screen outside the
// window keep what they held, for a framed window, a small one, and one of
// all 25 rows, whose scrolling moves text next to the hidden rows.
TEST_F(Render, RandomLinesRenderSafely) {
  // A fixed seed gives the same lines on every run, so a failure can be repeated.
  std::mt19937 rng(1234);
  std::vector<std::string> lines;
  for (int i = 0; i < 400; ++i) {
    std::string l(rng() % 260, ' ');
    for (char& ch : l) {
      ch = static_cast<char>(rng() % 256);
      // Load stores each line with its closing NUL, so a 0 inside would end the line early.
      if (ch == 0) ch = 1;
    }
    lines.push_back(l);
  }
  // Row 0, and row 26 whole or (`row_26_colours` FALSE) its characters: a
  // button cut by the end of window row 25 paints its colour on into row 26,
  // which is never shown.
  const auto hidden_rows = [this](bool row_26_colours) {
    const std::span<const uint8_t> grid = image.Grid();
    std::vector<uint8_t> rows(grid.begin(), grid.begin() + state::kImageRowBytes);
    const size_t row_26 = grid.size() - state::kImageRowBytes;
    // A cell is a character byte followed by its attribute byte, so the even offsets are the
    // characters.
    for (size_t i = row_26; i < grid.size(); ++i)
      if (row_26_colours || (i - row_26) % 2 == 0) rows.push_back(grid[i]);
    return rows;
  };
  // Every cell outside the window, as (row, column, character, attribute).
  const auto outside_window = [this] {
    const state::TextWindow& w = vars.Page.Window;
    std::vector<std::array<int, 4>> cells;
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column)
        if (row < w.Top || row > w.Bottom || column < w.Left || column > w.Right)
          cells.push_back({row, column, pc.video.CharAt(row - 1, column - 1),
                           platform::ScreenAttr(pc, row, column)});
    return cells;
  };
  struct Box {
    int top, left, bottom, right;
  };
  for (const Box& f : {Box{2, 1, 24, 80}, Box{6, 20, 15, 50}, Box{0, 0, 26, 81}}) {
    // FFh, 0Dh and F0h are also the codes for runs, colours and hidden targets, so here the
    // opening marker clashes with each of them in turn.
    for (uint16_t open : {uint16_t{'['}, uint16_t{0xFF}, uint16_t{0x0D}, uint16_t{0xF0}}) {
      SCOPED_TRACE(testing::Message() << "frame from column " << f.left << ", button " << open);
      Frame(f.top, f.left, f.bottom, f.right);
      vars.Page.CurrentChapter.ButtonOpen = open;
      Load(lines);
      // The three frames give windows of 21, 8 and 25 lines; only the last reaches window row 25
      // and needs the looser check of row 26.
      const bool row_26_colours = vars.Page.Window.Lines < 25;
      // Both copies are taken after Load, so the comparison covers what scrolling and the buttons
      // change, not the first drawing.
      const std::vector<uint8_t> hidden = hidden_rows(row_26_colours);
      const std::vector<std::array<int, 4>> outside = outside_window();
      for (int k = 0; k < 30; ++k) {
        Press(Request::kPageDown);
        buttons.SelectButton(k % 2 == 0);
        Press(Request::kScrollRight);
        if (k % 10 == 9) Press(Request::kScrollUp);
      }
      buttons.ActivateButton();
      EXPECT_EQ(hidden_rows(row_26_colours), hidden) << "the hidden rows 0 and 26";
      EXPECT_EQ(outside_window(), outside) << "the screen outside the window";
    }
  }
}

}  // namespace
}  // namespace view

// Text writes, repeated characters, and text and framed boxes.
#include <gtest/gtest.h>

#include "tests/screen/screen_fixture.h"

namespace screen {
namespace {

using platform::ScreenAttr;
using platform::ScreenRow;

// Text that passes column 80 goes on at column 1 of the next row: from (3, 79), a and b take
// columns 79 and 80, and c and d the first two cells of row 4.
TEST_F(Primitives, WriteAtWrapsAtColumn80AndStopsAfterTheScreen) {
  d.boxes.WriteAt("abcd", {.row = 3, .column = 79}, 0x1E);
  EXPECT_EQ(Char(3, 79), 'a');
  EXPECT_EQ(Char(3, 80), 'b');
  EXPECT_EQ(Char(4, 1), 'c');
  EXPECT_EQ(Attr(4, 2), 0x1E);
  d.boxes.WriteAt("xyz", {.row = 25, .column = 80}, 0x07);  // only x fits
  EXPECT_EQ(Char(25, 80), 'x');
  // A write that wrapped from the last row back to the top would put y here.
  EXPECT_EQ(Char(1, 1), ' ');
}

// The cursor ends on the last character, not after it: abc from column 5 leaves it at 7.
// Characters that were not drawn still count, so y and z move it to (26, 1) and (26, 2). A start
// past column 80 does not wrap: xy from 90 ends at 91.
TEST_F(Primitives, WriteAtLeavesTheCursorOnItsLastCharacter) {
  struct Case {
    const char* text;
    int row, column, cursor_row, cursor_column;  // 1-based, as GetCursor gives
  };
  const Case cases[] = {
      {"abc", 2, 5, 2, 7},
      {"abcd", 3, 79, 4, 2},  // wrapped
      {"xyz", 25, 80, 26, 2},  // past the screen's end
      {"xy", 4, 90, 4, 91},  // off the row: nothing written
  };
  for (const Case& c : cases) {
    d.boxes.WriteAt(std::string_view(c.text), {.row = c.row, .column = c.column}, 0x07);
    const Cell at = d.text_screen.GetCursor();
    EXPECT_EQ(at.row, c.cursor_row) << c.text;
    EXPECT_EQ(at.column, c.cursor_column) << c.text;
  }
  EXPECT_EQ(Char(4, 80), ' ');
}

TEST_F(Primitives, WriteAtEmptyTextStillHidesTheCursorAndZeroMeansOne) {
  // Gives the cursor a visible shape first, so that only the empty write can have hidden it.
  d.text_screen.SetCursorShape(6, 7);
  d.boxes.WriteAt("", {.row = 5, .column = 5}, 0x07);
  EXPECT_FALSE(pc.video.GetCursorShape().Visible());
  d.boxes.WriteAt("q", {.row = 0, .column = 0}, 0x07);
  EXPECT_EQ(Char(1, 1), 'q');
  d.boxes.RepeatAt('r', {.row = 0, .column = 3}, 0x07, 2);
  EXPECT_EQ(Char(1, 3), 'r');
  EXPECT_EQ(Char(1, 4), 'r');
  d.boxes.RepeatAt('s', {.row = 2, .column = 2}, 0x07, 0);
  EXPECT_EQ(Char(2, 2), ' ');
}

TEST_F(Primitives, WriteAtStopsAtTheFirstNulOrTheEndOfTheArray) {
  // Four letters fill the array and leave no room for a NUL, so its size has to end the write.
  state::FixedText<4> full("abcd");
  d.boxes.WriteAt(full, {.row = 1, .column = 1}, 0x07);
  EXPECT_EQ(ScreenRow(pc, 1).substr(0, 5), "abcd ");
  const uint8_t with_nul[] = {'x', 0, 'y'};
  d.boxes.WriteAt(state::Bytes(with_nul, 3), {.row = 2, .column = 1}, 0x07);
  EXPECT_EQ(ScreenRow(pc, 2).substr(0, 3), "x  ");
}

// A 5 x 12 box at (5, 10) with shadow: frame, blank interior, shadow.
TEST_F(Primitives, DrawBoxDrawsFrameInteriorAndShadow) {
  Fill('.', 0x4E);
  d.boxes.DrawBox(
      {.top = 5, .left = 10, .height = 5, .width = 12},
      screen::BoxStyle{
          .top_left = 0x7F, .fill = 0x70, .bottom_right = 0x71, .frame = 1, .shadow = true});
  // ScreenRow returns UTF-8, where a line character takes 3 bytes, so 12 cells are 36 bytes.
  // Offset 9 is column 10, since each dot before it is one byte.
  EXPECT_EQ(ScreenRow(pc, 5).substr(9, 12 * 3), "┌──────────┐");
  EXPECT_EQ(ScreenRow(pc, 9).substr(9, 12 * 3), "└──────────┘");
  EXPECT_EQ(Char(7, 10), 0xB3);
  EXPECT_EQ(Attr(7, 10), 0x7F);
  EXPECT_EQ(Char(7, 11), ' ');
  EXPECT_EQ(Attr(7, 11), 0x70);
  // The right side, column 10 + 12 - 1 = 21, takes the bottom attribute; the left side takes the
  // top one.
  EXPECT_EQ(Attr(7, 21), 0x71);
  EXPECT_EQ(Attr(5, 21), 0x7F) << "top-right corner takes the top attribute";
  EXPECT_EQ(Attr(9, 10), 0x71) << "bottom-left corner takes the bottom attribute";
  // Shadow: the column right of the box from row 6 down, the row below.
  EXPECT_EQ(Attr(5, 22), 0x4E);
  for (int r = 6; r <= 9; ++r) EXPECT_EQ(Attr(r, 22), 0x07) << r;
  for (int c = 11; c <= 22; ++c) EXPECT_EQ(Attr(10, c), 0x07) << c;
  EXPECT_EQ(Attr(10, 10), 0x4E);
  EXPECT_EQ(Char(10, 15), '.') << "a shadow keeps the characters under it";
}

// A box is drawn only if top + height - 1 is at most 25 and left + width - 1 at most 80. Width 80
// from column 2 would end at 81, so the box is refused, not clipped.
TEST_F(Primitives, DrawBoxLimitsAndShadowRules) {
  struct Case {
    const char* what;
    int row, column, height, width;
    bool drawn;
  };
  const Case cases[] = {
      {"column 1 width 80 fits", 3, 1, 4, 80, true},
      {"column 2 width 80 leaves the screen", 3, 2, 4, 80, false},
      {"row 1 height 25 fits", 1, 5, 25, 10, true},
      {"row 2 height 25 leaves the screen", 2, 5, 25, 10, false},
  };
  for (const Case& c : cases) {
    Fill('.', 0x4E);
    d.boxes.DrawBox({.top = c.row, .left = c.column, .height = c.height, .width = c.width},
                    screen::kDialogBox);
    // 0xDA is the single frame's top-left corner; a refused box leaves the dot from Fill.
    EXPECT_EQ(Char(c.row, c.column) == 0xDA, c.drawn) << c.what;
  }

  // Right side at column 79: no shadow beside the middle rows (column 80),
  // but the corner cell and the row below.
  Fill('.', 0x4E);
  d.boxes.DrawBox({.top = 5, .left = 70, .height = 5, .width = 10}, screen::kDialogBox);
  EXPECT_EQ(Attr(7, 80), 0x4E);
  EXPECT_EQ(Attr(9, 80), 0x07);
  EXPECT_EQ(Attr(10, 80), 0x07);

  // Left side left of the screen (its columns fall on column 1): the shadow
  // row covers columns 1 to 80, none wrapped onto the next row.
  Fill('.', 0x4E);
  // The right side is -1 + 82 - 1 = 80, within the limit, and the bottom is row 6, which puts the
  // shadow on row 7.
  d.boxes.DrawBox({.top = 3, .left = -1, .height = 4, .width = 82}, screen::kDialogBox);
  EXPECT_EQ(Attr(7, 1), 0x07);
  EXPECT_EQ(Attr(7, 80), 0x07);
  EXPECT_EQ(Attr(8, 1), 0x4E);
  EXPECT_EQ(Char(7, 40), '.') << "a shadow keeps the characters under it";

  // Bottom on row 25: no shadow row, nothing written outside the screen.
  Fill('.', 0x4E);
  d.boxes.DrawBox({.top = 20, .left = 10, .height = 6, .width = 10}, screen::kDialogBox);
  EXPECT_EQ(Char(25, 10), 0xC0);
  // A shadow row 26 wrapped to the top would start here, one column right of the box's left side.
  EXPECT_EQ(Attr(1, 11), 0x4E);
}

TEST_F(Primitives, DrawBoxRaisesTinySizesAndBlankStylesStillClearAndShadow) {
  Fill('.', 0x4E);
  // Height and width are each raised to 2, the least that holds four corners.
  d.boxes.DrawBox(
      {.top = 3, .left = 3, .height = 1, .width = 1},
      screen::BoxStyle{
          .top_left = 0x7F, .fill = 0x70, .bottom_right = 0x70, .frame = 1, .shadow = false});
  EXPECT_EQ(ScreenRow(pc, 3).substr(2, 6), "┌┐");
  EXPECT_EQ(ScreenRow(pc, 4).substr(2, 6), "└┘");

  // Neither number draws a frame: the border cells are blanked like the interior, and the shadow
  // still falls on row 5 + 4 = 9.
  for (int style : {0, 9}) {
    Fill('.', 0x4E);
    d.boxes.DrawBox(
        {.top = 5, .left = 5, .height = 4, .width = 6},
        screen::BoxStyle{
            .top_left = 0x7F, .fill = 0x70, .bottom_right = 0x70, .frame = style, .shadow = true});
    EXPECT_EQ(ScreenRow(pc, 5).substr(4, 6), "      ") << style;
    EXPECT_EQ(ScreenRow(pc, 6).substr(4, 6), "      ") << style;
    EXPECT_EQ(Attr(9, 8), 0x07) << style;
  }
}

TEST_F(Primitives, DrawFrameLeavesTheInteriorUntouched) {
  Fill('.', 0x4E);
  d.boxes.DrawFrame(
      {.top = 5, .left = 5, .height = 5, .width = 10},
      screen::BoxStyle{
          .top_left = 0x1F, .fill = 0x70, .bottom_right = 0x1F, .frame = 2, .shadow = false});
  EXPECT_EQ(ScreenRow(pc, 5).substr(4, 10 * 3), "╔════════╗");
  EXPECT_EQ(ScreenRow(pc, 7).substr(4, 3 + 8 + 3), "║........║");
  // The style's fill, 0x70, is not used: the cell keeps the colour from Fill.
  EXPECT_EQ(Attr(7, 6), 0x4E);
}

}  // namespace
}  // namespace screen

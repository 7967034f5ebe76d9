/*
 * Checks the box, text and cursor calls of screen::Devices by drawing on a headless machine and
 * reading its video memory back. Each test starts from a fresh machine. Rows and columns given to
 * the drawing calls count from 1 on a 25 x 80 screen, while pc.video counts from 0. Many tests
 * first fill the screen with a marker character and attribute, so that a cell left alone can be
 * told from one painted blank.
 */
#include <gtest/gtest.h>

#include "platform/headless/headless_backend.h"
#include "platform/machine.h"
#include "screen/devices.h"

namespace view {
namespace {

using platform::ScreenAttr;
using platform::ScreenRow;

class Primitives : public ::testing::Test {
 protected:
  // The order of these members matters: pc is built on backend and d on pc, and C++ constructs
  // members in the order they are declared.
  platform::HeadlessBackend backend;
  platform::Machine pc{backend};
  screen::Devices d{pc};

  uint8_t Char(int row, int column) const { return pc.video.CharAt(row - 1, column - 1); }
  uint8_t Attr(int row, int column) const { return ScreenAttr(pc, row, column); }
  // Covers all 25 x 80 = 2000 cells; the cursor goes home first because the run is written from
  // there.
  void Fill(uint8_t ch, uint8_t attr) {
    pc.video.SetCursorPosition(0, 0);
    pc.video.WriteCharAttr(ch, attr, 2000);
  }
};

TEST_F(Primitives, WriteAtWrapsAtColumn80AndStopsAfterTheScreen) {
  // Columns 79 and 80 take a and b; c and d go on at columns 1 and 2 of row 4.
  d.boxes.WriteAt("abcd", 3, 79, 0x1E);
  EXPECT_EQ(Char(3, 79), 'a');
  EXPECT_EQ(Char(3, 80), 'b');
  EXPECT_EQ(Char(4, 1), 'c');
  EXPECT_EQ(Attr(4, 2), 0x1E);
  d.boxes.WriteAt("xyz", 25, 80, 0x07);  // only x fits
  EXPECT_EQ(Char(25, 80), 'x');
  // A blank here shows that y did not wrap round to the top of the screen.
  EXPECT_EQ(Char(1, 1), ' ');
}

TEST_F(Primitives, WriteAtEmptyTextStillHidesTheCursorAndZeroMeansOne) {
  // Gives the cursor a visible shape first, so that hiding it can only come from the empty write.
  d.text_screen.SetCursorShape(6, 7);
  d.boxes.WriteAt("", 5, 5, 0x07);
  EXPECT_FALSE(pc.video.GetCursorShape().Visible());
  d.boxes.WriteAt("q", 0, 0, 0x07);
  EXPECT_EQ(Char(1, 1), 'q');
  d.boxes.RepeatAt('r', 0, 3, 0x07, 2);
  EXPECT_EQ(Char(1, 3), 'r');
  EXPECT_EQ(Char(1, 4), 'r');
  // A row or column of 0 is raised to 1, but a count of 0 is not: nothing is written.
  d.boxes.RepeatAt('s', 2, 2, 0x07, 0);
  EXPECT_EQ(Char(2, 2), ' ');
}

TEST_F(Primitives, WriteAtStopsAtTheFirstNulOrTheEndOfTheArray) {
  state::FixedText<4> full("abcd");
  d.boxes.WriteAt(full, 1, 1, 0x07);
  EXPECT_EQ(ScreenRow(pc, 1).substr(0, 5), "abcd ");
  // The length given is 3, yet the text ends at the NUL and y is not drawn.
  const uint8_t with_nul[] = {'x', 0, 'y'};
  d.boxes.WriteAt(state::Bytes(with_nul, 3), 2, 1, 0x07);
  EXPECT_EQ(ScreenRow(pc, 2).substr(0, 3), "x  ");
}

TEST_F(Primitives, ClearScreenBlanksEveryCellAndHomesTheCursor) {
  Fill('#', 0x4E);
  d.text_screen.SetCursor(40, 12);
  d.text_screen.ClearScreen(0x1F);
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      // ASSERT ends the test at the first wrong cell, instead of reporting up to 2000 of them.
      ASSERT_EQ(Char(r, c), ' ');
      ASSERT_EQ(Attr(r, c), 0x1F);
    }
  int column, row;
  d.text_screen.GetCursor(column, row);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(row, 1);
}

TEST_F(Primitives, ScrollBlanksInTheTopLeftCellsAttributeAndLeavesTheCursorThere) {
  Fill('#', 0x07);
  d.text_screen.SetAttributeAt(0x5A, 10, 5);
  // After the line count come width, height, column and row: 5 wide and 3 high from column 10, row
  // 5, so rows 5 to 7 and columns 10 to 14. A count of 0 blanks the whole area. Row 8 and column
  // 15 lie just outside and keep their '#'.
  d.text_screen.ScrollUp(0, 5, 3, 10, 5);
  EXPECT_EQ(Char(5, 10), ' ');
  EXPECT_EQ(Attr(7, 14), 0x5A);
  EXPECT_EQ(Char(8, 10), '#');
  EXPECT_EQ(Char(5, 15), '#');
  int column, row;
  d.text_screen.GetCursor(column, row);
  EXPECT_EQ(column, 10);
  EXPECT_EQ(row, 5);

  d.boxes.WriteAt("A", 10, 1, 0x30);
  d.boxes.WriteAt("B", 11, 1, 0x07);
  // One column wide and two rows high from column 1, row 10: A moves down over B, and row 10 is
  // blanked in the 0x30 that A had there before the move.
  d.text_screen.ScrollDown(1, 1, 2, 1, 10);
  EXPECT_EQ(Char(11, 1), 'A');
  EXPECT_EQ(Attr(10, 1), 0x30) << "new line in the top-left attribute at the time of the call";
}

TEST_F(Primitives, SetAttributeAtKeepsCharacterAndCursor) {
  d.boxes.WriteAt("Z", 4, 4, 0x07);
  d.text_screen.SetCursor(1, 1);
  d.text_screen.SetAttributeAt(0x4F, 4, 4);
  EXPECT_EQ(Char(4, 4), 'Z');
  EXPECT_EQ(Attr(4, 4), 0x4F);
  EXPECT_EQ(pc.video.CursorRow(), 0);
}

TEST_F(Primitives, CopyScreenRestoresAllCells) {
  // Both factors are odd, so characters and attributes each run through all 256 byte values and
  // neighbouring cells differ.
  for (int i = 0; i < 2000; ++i)
    pc.video.PokeCell(i, static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i * 13));
  auto before = pc.video.TextMemory();
  std::array<uint8_t, 12291> buffer{};
  // With false the screen is saved into the buffer, with true it is written back. The clear and
  // the box in between make sure that the final match comes from the restore.
  d.text_screen.CopyScreen(buffer, false);
  d.text_screen.ClearScreen(0x00);
  d.boxes.DrawBox(1, 1, 25, 80, 0x11, 0x22, 0x33, 2, 1);
  d.text_screen.CopyScreen(buffer, true);
  EXPECT_EQ(pc.video.TextMemory(), before);
}

TEST_F(Primitives, CursorShapeDefaultsFollowTheMode) {
  d.text_screen.SetCursorShape(0, 0);
  EXPECT_EQ(pc.video.GetCursorShape().start, 6);
  pc.video.SetMode(7);
  d.text_screen.SetCursorShape(0, 0);
  EXPECT_EQ(pc.video.GetCursorShape().start, 11);
  EXPECT_EQ(pc.video.GetCursorShape().end, 12);
}

// A 5 x 12 box at (5, 10) with shadow: frame, blank interior, shadow.
TEST_F(Primitives, DrawBoxDrawsFrameInteriorAndShadow) {
  Fill('.', 0x4E);
  d.boxes.DrawBox(5, 10, 5, 12, 0x7F, 0x70, 0x71, 1, 1);
  // ScreenRow gives UTF-8, where a line-drawing character takes three bytes. The nine dots before
  // the box take one each, so offset 9 is column 10 and 12 cells need 12 * 3 bytes.
  EXPECT_EQ(ScreenRow(pc, 5).substr(9, 12 * 3), "┌──────────┐");
  EXPECT_EQ(ScreenRow(pc, 9).substr(9, 12 * 3), "└──────────┘");
  EXPECT_EQ(Char(7, 10), 0xB3);
  EXPECT_EQ(Attr(7, 10), 0x7F);
  EXPECT_EQ(Char(7, 11), ' ');
  EXPECT_EQ(Attr(7, 11), 0x70);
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
    d.boxes.DrawBox(c.row, c.column, c.height, c.width, 0x7F, 0x70, 0x70, 1, 1);
    // A box that does not fit is left out, not clipped: column 2 with width 80 would end at column
    // 81, so the '.' stays where the corner would be.
    EXPECT_EQ(Char(c.row, c.column) == 0xDA, c.drawn) << c.what;
  }

  // Right side at column 79: no shadow beside the middle rows (column 80),
  // but the corner cell and the row below.
  Fill('.', 0x4E);
  d.boxes.DrawBox(5, 70, 5, 10, 0x7F, 0x70, 0x70, 1, 1);
  EXPECT_EQ(Attr(7, 80), 0x4E);
  EXPECT_EQ(Attr(9, 80), 0x07);
  EXPECT_EQ(Attr(10, 80), 0x07);

  // Bottom on row 25: no shadow row, nothing written outside the screen.
  Fill('.', 0x4E);
  // The box ends on row 20 + 6 - 1 = 25. Its shadow would belong on row 26, and (1, 11) is where
  // that would show if it wrapped to the top.
  d.boxes.DrawBox(20, 10, 6, 10, 0x7F, 0x70, 0x70, 1, 1);
  EXPECT_EQ(Char(25, 10), 0xC0);
  EXPECT_EQ(Attr(1, 11), 0x4E);
}

TEST_F(Primitives, DrawBoxRaisesTinySizesAndBlankStylesStillClearAndShadow) {
  Fill('.', 0x4E);
  // Height and width are raised to 2, the smallest size that has room for the four corners.
  d.boxes.DrawBox(3, 3, 1, 1, 0x7F, 0x70, 0x70, 1, 0);
  EXPECT_EQ(ScreenRow(pc, 3).substr(2, 6), "┌┐");
  EXPECT_EQ(ScreenRow(pc, 4).substr(2, 6), "└┘");

  for (int style : {0, 9}) {
    Fill('.', 0x4E);
    d.boxes.DrawBox(5, 5, 4, 6, 0x7F, 0x70, 0x70, style, 1);
    EXPECT_EQ(ScreenRow(pc, 5).substr(4, 6), "      ") << style;
    EXPECT_EQ(ScreenRow(pc, 6).substr(4, 6), "      ") << style;
    // The box covers rows 5 to 8, so row 9 holds its shadow even when the style draws no lines.
    EXPECT_EQ(Attr(9, 8), 0x07) << style;
  }
}

TEST_F(Primitives, DrawFrameLeavesTheInteriorUntouched) {
  Fill('.', 0x4E);
  d.boxes.DrawFrame(5, 5, 5, 10, 0x1F, 0x70, 0x1F, 2, 0);
  EXPECT_EQ(ScreenRow(pc, 5).substr(4, 10 * 3), "╔════════╗");
  // Each side bar takes three bytes and each of the eight dots one, hence 3 + 8 + 3.
  EXPECT_EQ(ScreenRow(pc, 7).substr(4, 3 + 8 + 3), "║........║");
  EXPECT_EQ(Attr(7, 6), 0x4E);
}

}  // namespace
}  // namespace view

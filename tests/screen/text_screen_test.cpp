// The text screen: clearing, scrolls, attributes, whole-screen copies, the
// cursor shape, and the key reader.
#include <gtest/gtest.h>

#include "tests/scan_codes.h"
#include "tests/screen/screen_fixture.h"

namespace screen {
namespace {

using platform::ScreenAttr;
using platform::ScreenRow;

TEST_F(Primitives, ClearScreenBlanksEveryCellAndHomesTheCursor) {
  Fill('#', 0x4E);
  // The cursor is moved off first, so that finding it at (1, 1) is the work of ClearScreen.
  d.text_screen.SetCursor({.row = 12, .column = 40});
  d.text_screen.ClearScreen(0x1F);
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      ASSERT_EQ(Char(r, c), ' ');
      ASSERT_EQ(Attr(r, c), 0x1F);
    }
  const screen::Cell cursor = d.text_screen.GetCursor();
  EXPECT_EQ(cursor.column, 1);
  EXPECT_EQ(cursor.row, 1);
}

TEST_F(Primitives, ScrollBlanksInTheTopLeftCellsAttributeAndLeavesTheCursorThere) {
  Fill('#', 0x07);
  // Only the top-left cell gets the new attribute, so finding 0x5A in the far corner, (7, 14),
  // shows that the scroll took its colour from that one cell.
  d.text_screen.SetAttributeAt(0x5A, {.row = 5, .column = 10});
  // A count of 0 blanks the whole area instead of moving it by some lines.
  d.text_screen.ScrollUp(0, {.top = 5, .left = 10, .height = 3, .width = 5});
  EXPECT_EQ(Char(5, 10), ' ');
  EXPECT_EQ(Attr(7, 14), 0x5A);
  EXPECT_EQ(Char(8, 10), '#');
  EXPECT_EQ(Char(5, 15), '#');
  const screen::Cell cursor = d.text_screen.GetCursor();
  EXPECT_EQ(cursor.column, 10);
  EXPECT_EQ(cursor.row, 5);

  d.boxes.WriteAt("A", {.row = 10, .column = 1}, 0x30);
  d.boxes.WriteAt("B", {.row = 11, .column = 1}, 0x07);
  // The area is two rows high, so A moves down over B, and the freed row 10 gets the 0x30 that A's
  // cell had before the move.
  d.text_screen.ScrollDown(1, {.top = 10, .left = 1, .height = 2, .width = 1});
  EXPECT_EQ(Char(11, 1), 'A');
  EXPECT_EQ(Attr(10, 1), 0x30) << "new line in the top-left attribute at the time of the call";
}

TEST_F(Primitives, SetAttributeAtKeepsCharacterAndCursor) {
  d.boxes.WriteAt("Z", {.row = 4, .column = 4}, 0x07);
  d.text_screen.SetCursor({.row = 1, .column = 1});
  d.text_screen.SetAttributeAt(0x4F, {.row = 4, .column = 4});
  EXPECT_EQ(Char(4, 4), 'Z');
  EXPECT_EQ(Attr(4, 4), 0x4F);
  // The video counts rows from 0, so this is still row 1, where SetCursor put it.
  EXPECT_EQ(pc.video.CursorRow(), 0);
}

TEST_F(Primitives, CopyScreenRestoresAllCells) {
  // Neighbouring cells differ in both character and attribute, so a copy shifted by a cell or with
  // its bytes swapped would not compare equal.
  for (int i = 0; i < 2000; ++i)
    pc.video.PokeCell(i, static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i * 13));
  auto before = pc.video.TextMemory();
  std::array<uint8_t, 12291> buffer{};
  // False saves the screen into the buffer and true, below, puts it back; the clear and the box
  // between them overwrite the whole screen.
  d.text_screen.CopyScreen(buffer, false);
  d.text_screen.ClearScreen(0x00);
  d.boxes.DrawBox(
      {.top = 1, .left = 1, .height = 25, .width = 80},
      screen::BoxStyle{
          .top_left = 0x11, .fill = 0x22, .bottom_right = 0x33, .frame = 2, .shadow = true});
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

TEST_F(Input, ReadKeyGivesCtrlCAsCharacterThree) {
  // ReadKey returns true for an extended key, with its scan code, and false for a character;
  // Ctrl-C has to come through as an ordinary character.
  backend.Char(3, platform::kCtrl);
  uint16_t code = 0;
  EXPECT_FALSE(d.text_screen.ReadKey(code));
  EXPECT_EQ(code, 3);
  backend.Extended(scan_codes::kF1);
  EXPECT_TRUE(d.text_screen.ReadKey(code));
  EXPECT_EQ(code, scan_codes::kF1);
}

}  // namespace
}  // namespace screen

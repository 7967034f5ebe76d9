/*
 * Drives the text screen through calls shaped like the BIOS's and through I/O ports, then reads
 * cells, attributes, dirty spans and registers back. Rows and columns count from 0, and a
 * rectangle is top, left, bottom, right with its edges included. A fresh Video holds blanks in
 * 07h, which several checks rely on.
 */
#include "platform/pc/video.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Video, WriteWithCountContinuesOnFollowingRowsAndStopsAtPageEnd) {
  Video v;
  v.SetCursorPosition(0, 78);
  v.WriteCharAttr('x', 0x1E, 3);
  EXPECT_EQ(v.CharAt(0, 78), 'x');
  EXPECT_EQ(v.CharAt(0, 79), 'x');
  EXPECT_EQ(v.CharAt(1, 0), 'x');
  EXPECT_EQ(v.AttrAt(1, 0), 0x1E);
  EXPECT_EQ(v.CharAt(1, 1), ' ');
  EXPECT_EQ(v.CursorColumn(), 78) << "the write does not move the cursor";

  v.SetCursorPosition(24, 79);
  v.WriteCharAttr('y', 0x07, 500);  // runs past the last cell: nothing beyond
  EXPECT_EQ(v.CharAt(24, 79), 'y');
  EXPECT_EQ(v.CharAt(24, 78), ' ');
}

TEST(Video, ScrollMovesTheRectangleAndBlanksInTheGivenAttribute) {
  Video v;
  for (int r = 0; r < 5; ++r) {
    v.SetCursorPosition(r, 10);
    v.WriteCharAttr(static_cast<uint8_t>('A' + r), 0x07, 5);
  }
  // Rows 0 to 4 hold A to E; two lines up leaves C, D, E and two blank rows in 4Fh.
  v.ScrollUp(2, 0x4F, 0, 10, 4, 14);
  EXPECT_EQ(v.CharAt(0, 10), 'C');
  EXPECT_EQ(v.CharAt(2, 14), 'E');
  EXPECT_EQ(v.CharAt(3, 10), ' ');
  EXPECT_EQ(v.AttrAt(4, 14), 0x4F);
  EXPECT_EQ(v.CharAt(0, 9), ' ') << "cells outside the rectangle stay";

  v.ScrollDown(1, 0x20, 0, 10, 4, 14);
  EXPECT_EQ(v.CharAt(1, 10), 'C');
  EXPECT_EQ(v.AttrAt(0, 12), 0x20);

  // Before this the rows are blank, C, D, E, blank. Two down puts the 20h row on row 2 and C on
  // row 3.
  v.ScrollDown(2, 0x21, 0, 10, 4, 14);  // two new rows, each across the rectangle
  EXPECT_EQ(v.AttrAt(0, 10), 0x21);
  EXPECT_EQ(v.AttrAt(1, 14), 0x21);
  EXPECT_EQ(v.AttrAt(2, 12), 0x20);
  EXPECT_EQ(v.CharAt(3, 10), 'C');
  EXPECT_EQ(v.AttrAt(1, 15), 0x07) << "cells outside the rectangle stay";

  v.ScrollUp(0, 0x30, 0, 10, 4, 14);  // 0 lines blanks everything
  for (int r = 0; r < 5; ++r) EXPECT_EQ(v.AttrAt(r, 12), 0x30);
}

TEST(Video, ScrollClampsARectangleOutsideTheScreen) {
  Video v;
  v.ScrollUp(0, 0x11, -5, -5, 200, 200);
  EXPECT_EQ(v.AttrAt(24, 79), 0x11);
  EXPECT_EQ(v.AttrAt(0, 0), 0x11);
}

TEST(Video, DirtySpansCoverExactlyTheChangedColumns) {
  Video v;
  v.ClearDirty();
  v.SetCursorPosition(3, 70);
  // Of the 15 cells, 10 fill row 3 from column 70 to 79 and 5 go on to columns 0 to 4 of row 4.
  v.WriteCharAttr('z', 0x07, 15);
  EXPECT_EQ(v.Dirty()[3].first, 70);
  EXPECT_EQ(v.Dirty()[3].last, 79);
  EXPECT_EQ(v.Dirty()[4].first, 0);
  EXPECT_EQ(v.Dirty()[4].last, 4);
  EXPECT_TRUE(v.Dirty()[5].Empty());
}

TEST(Video, SetModeClearsTheScreenAndGivesTheDefaultCursor) {
  Video v;
  v.SetCursorPosition(5, 5);
  v.WriteCharAttr('q', 0x4E, 1);
  v.SetMode(7);
  EXPECT_EQ(v.GetMode(), 7);
  EXPECT_EQ(v.CharAt(5, 5), ' ');
  EXPECT_EQ(v.AttrAt(5, 5), 0x07);
  EXPECT_EQ(v.GetCursorShape().start, 11);
  EXPECT_EQ(v.CursorRow(), 0);
}

TEST(Video, StatusPortReadsAlwaysToggleTheRetraceBit) {
  Video v;
  // The two reads are separate initialisers, so they run in order; a program waiting for retrace
  // needs to see bit 0 change.
  uint8_t a = v.PortIn(0x3DA) & 1, b = v.PortIn(0x3DA) & 1;
  EXPECT_NE(a, b);
}

// A CRT controller answers at its ports only on the matching adapter class.
TEST(Video, CrtControllerAnswersByAdapterClass) {
  struct Case {
    AdapterKind kind;
    bool colour;
    bool mono;
  };
  for (Case c : {Case{AdapterKind::kVga, true, false}, Case{AdapterKind::kCga, true, false},
                 Case{AdapterKind::kMono, false, true}, Case{AdapterKind::kNone, false, false}}) {
    Video v(c.kind);
    // Register index first, then its data, at the colour pair of ports and then at the mono pair.
    v.PortOut(0x3D4, 0x0F);
    v.PortOut(0x3D5, 0x66);
    v.PortOut(0x3B4, 0x0F);
    v.PortOut(0x3B5, 0x66);
    EXPECT_EQ(v.PortIn(0x3D5) == 0x66, c.colour) << int(c.kind);
    EXPECT_EQ(v.PortIn(0x3B5) == 0x66, c.mono) << int(c.kind);
  }
}

}  // namespace
}  // namespace platform

#include "platform/pc/mouse_driver.h"

#include <gtest/gtest.h>

#include <utility>

namespace platform {
namespace {

TEST(MouseDriver, CellsBecomeMultiplesOfEightPixels) {
  MouseDriver m;
  m.Reset();
  m.Event(12, 5, 0);
  MouseState s = m.Read();
  EXPECT_EQ(s.x, 88);
  EXPECT_EQ(s.y, 32);
}

TEST(MouseDriver, AClickBetweenTwoReadsIsReportedDownOnce) {
  MouseDriver m;
  m.Reset();
  m.Event(1, 1, kLeftButton);
  m.Event(1, 1, 0);
  EXPECT_EQ(m.Read().buttons, kLeftButton);
  EXPECT_EQ(m.Read().buttons, 0);
}

TEST(MouseDriver, HeldButtonsStayDownUntilReleased) {
  MouseDriver m;
  m.Reset();
  m.Event(3, 3, kRightButton);
  EXPECT_EQ(m.Read().buttons, kRightButton);
  m.Event(4, 3, kRightButton);  // drag
  EXPECT_EQ(m.Read().buttons, kRightButton);
  m.Event(4, 3, 0);
  EXPECT_EQ(m.Read().buttons, 0);
}

TEST(MouseDriver, RangesConfineThePointer) {
  MouseDriver m;
  m.Reset();
  m.SetHorizontalRange(160, 464);
  m.SetVerticalRange(96, 104);
  m.Event(1, 1, 0);
  MouseState s = m.Read();
  EXPECT_EQ(s.x, 160);
  EXPECT_EQ(s.y, 96);
  m.Event(80, 25, 0);
  s = m.Read();
  EXPECT_EQ(s.x, 464);
  EXPECT_EQ(s.y, 104);
}

// A terminal's pointer is not held inside the range as a PC mouse is: a
// press where the driver's pointer could not be is not taken, while one
// inside is, and a button pressed inside stays down until it is released.
TEST(MouseDriver, APressOutsideTheRangesIsNotTaken) {
  MouseDriver m;
  m.Reset();
  m.SetHorizontalRange(160, 464);
  m.SetVerticalRange(96, 104);
  for (auto [column, row] : {std::pair{32, 25}, {32, 1}, {1, 14}, {80, 14}, {20, 13}, {60, 14}}) {
    m.Event(column, row, kLeftButton | kRightButton);
    m.Event(column, row, 0);
    EXPECT_EQ(m.Read().buttons, 0) << column << "," << row;
  }
  m.Event(21, 13, kLeftButton);
  EXPECT_EQ(m.Read().buttons, kLeftButton);
  m.Event(40, 25, kLeftButton);  // dragged out
  EXPECT_EQ(m.Read().buttons, kLeftButton);
  m.Event(40, 25, 0);
  m.Event(59, 14, kRightButton);
  EXPECT_EQ(m.Read().buttons, kRightButton);
}

TEST(MouseDriver, ResetAnswersOnlyWhenInstalled) {
  MouseDriver none(false);
  EXPECT_FALSE(none.Reset());
  MouseDriver some(true);
  EXPECT_TRUE(some.Reset());
  EXPECT_FALSE(some.PointerVisible());
}

}  // namespace
}  // namespace platform

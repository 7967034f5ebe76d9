// The mouse module: the buttons and the cell of the last read.
#include <gtest/gtest.h>

#include "tests/screen/screen_fixture.h"

namespace screen {
namespace {

TEST_F(Input, ReadMouseDecodesOnlyStatesZeroToThree) {
  backend.Mouse(3, 3, platform::kMiddleButton);
  pc.Idle();
  bool left = true, right = true;
  int x, y;
  d.mouse.ReadMouse(left, right, x, y);
  EXPECT_TRUE(left && right) << "middle button: left and right stay as preset";
  backend.Mouse(3, 3, platform::kLeftButton | platform::kRightButton);
  pc.Idle();
  left = right = false;
  d.mouse.ReadMouse(left, right, x, y);
  EXPECT_TRUE(left && right);
  d.mouse.PointerToCell();
  EXPECT_EQ(d.mouse.MouseColumn, 3);
  EXPECT_EQ(d.mouse.MouseRow, 3);
}

}  // namespace
}  // namespace screen

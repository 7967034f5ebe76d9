#pragma once
// The screen modules over a headless machine, and reading its cells back.
#include <gtest/gtest.h>

#include "platform/headless/headless_backend.h"
#include "platform/pc/machine.h"
#include "screen/devices.h"

namespace screen {

class Primitives : public ::testing::Test {
 protected:
  platform::HeadlessBackend backend;
  platform::Machine pc{backend};
  screen::Devices d{pc};

  uint8_t Char(int row, int column) const { return pc.video.CharAt(row - 1, column - 1); }
  uint8_t Attr(int row, int column) const { return platform::ScreenAttr(pc, row, column); }
  void Fill(uint8_t ch, uint8_t attr) {
    pc.video.SetCursorPosition(0, 0);
    pc.video.WriteCharAttr(ch, attr, 2000);
  }
};

// The keyboard, mouse and waits, the mouse driver reset.
class Input : public ::testing::Test {
 protected:
  platform::HeadlessBackend backend;
  platform::Machine pc{backend};
  screen::Devices d{pc};
  void SetUp() override { ASSERT_TRUE(d.mouse.MouseReset()); }
};

}  // namespace screen

#include "platform/pc/mouse_driver.h"

#include <algorithm>

namespace platform {

bool MouseDriver::Reset() {
  if (!installed_) return false;
  visible_ = false;
  min_x_ = 0, max_x_ = 639, min_y_ = 0, max_y_ = 199;
  x_ = 320, y_ = 96;
  latched_ = 0;
  wheel_ = 0;
  return true;
}

MouseState MouseDriver::Read() {
  MouseState state{static_cast<uint8_t>(buttons_ | latched_), x_, y_, wheel_};
  latched_ = 0;
  wheel_ = 0;
  return state;
}

void MouseDriver::SetPosition(int x, int y) {
  x_ = x;
  y_ = y;
  Clamp();
}

void MouseDriver::SetHorizontalRange(int lo, int hi) {
  min_x_ = std::min(lo, hi);
  max_x_ = std::max(lo, hi);
  Clamp();
}

void MouseDriver::SetVerticalRange(int lo, int hi) {
  min_y_ = std::min(lo, hi);
  max_y_ = std::max(lo, hi);
  Clamp();
}

void MouseDriver::Event(int column, int row, uint8_t buttons) {
  x_ = (column - 1) * 8;
  y_ = (row - 1) * 8;
  // A PC mouse cannot leave the ranges, so its presses land where the
  // pointer shows; a terminal's can. A press outside them is not taken
  // (a button already down stays down): else a click anywhere in an
  // answer's column, the key bar's included, would give that answer.
  const bool inside = x_ >= min_x_ && x_ <= max_x_ && y_ >= min_y_ && y_ <= max_y_;
  if (!inside) buttons &= buttons_;
  Clamp();
  latched_ |= buttons & ~buttons_;
  buttons_ = buttons;
}

void MouseDriver::Clamp() {
  // The driver snaps text-mode positions to whole cells.
  x_ = std::clamp(x_, min_x_, max_x_) & ~7;
  y_ = std::clamp(y_, min_y_, max_y_) & ~7;
}

}  // namespace platform

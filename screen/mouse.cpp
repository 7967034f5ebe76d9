/*
 * Wraps the mouse driver and remembers whether the pointer is shown, where it was last read and
 * which buttons were down. MouseReset sets MousePresent; until it finds a mouse, the calls that
 * move, limit or shape the pointer do nothing. PointerToCell works from the position ReadMouse
 * stored, so the read comes first.
 */
#include "screen/mouse.h"

namespace screen {

bool Mouse::MouseReset() {
  MousePresent = pc_.mouse.Reset();
  PointerVisible = false;
  return MousePresent;
}

void Mouse::ShowPointer() {
  pc_.mouse.Show();
  PointerVisible = true;
}

void Mouse::HidePointer() {
  pc_.mouse.Hide();
  PointerVisible = false;
}

void Mouse::SetPointerVisible(bool on) {
  if (!MousePresent) return;
  on ? ShowPointer() : HidePointer();
}

void Mouse::HidePointerForOutput() {
  if (!MousePresent) return;
  // HidePointer clears PointerVisible, so the old value must be kept before the call.
  saved_visible_ = PointerVisible;
  HidePointer();
}

void Mouse::RestorePointerAfterOutput() {
  if (MousePresent && saved_visible_) ShowPointer();
}

void Mouse::ReadMouse(bool& left, bool& right, int& out_x, int& out_y) {
  pc_.Poll();
  platform::MouseState s = pc_.mouse.Read();
  if (s.buttons <= 3) {
    left = (s.buttons & platform::kLeftButton) != 0;
    right = (s.buttons & platform::kRightButton) != 0;
  }
  out_x = x = s.x;
  out_y = y = s.y;
  Wheel = s.wheel;
  LeftDown = left;
  RightDown = right;
}

void Mouse::PointerToCell() {
  // A cell is 8 units each way: x 160 and y 96 give column 21, row 13.
  MouseColumn = (x + 1) / 8 + 1;
  MouseRow = y / 8 + 1;
}

void Mouse::SetPointerPosition(int px, int py) {
  if (MousePresent) pc_.mouse.SetPosition(px, py);
}

void Mouse::SetPointerColumns(int min, int max) {
  if (MousePresent) pc_.mouse.SetHorizontalRange(min, max);
}

void Mouse::SetPointerRows(int min, int max) {
  if (MousePresent) pc_.mouse.SetVerticalRange(min, max);
}

void Mouse::SetTextPointer(uint16_t kind, uint16_t screen_mask, uint16_t cursor_mask) {
  if (MousePresent) pc_.mouse.SetTextPointer({kind, screen_mask, cursor_mask});
}

void Mouse::WaitButtonsUp() {
  if (!MousePresent) return;
  for (;;) {
    // Set afresh on each pass, because ReadMouse leaves them alone for button states above 3; such
    // a state therefore counts as both up.
    bool left = false, right = false;
    int px, py;
    ReadMouse(left, right, px, py);
    if (!left && !right) return;
    pc_.Idle();
  }
}

}  // namespace screen

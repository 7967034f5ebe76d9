/*
 * Keeps the pointer's state for the viewer: ReadMouse polls for position and buttons, and
 * PointerToCell turns the last position into a 1-based cell. MouseReset comes first, since the
 * pointer settings do nothing while MousePresent is false.
 */
#include "view/souris.h"

namespace view {

bool Souris::MouseReset() {
  MousePresent = pc_.mouse.Reset();
  PointerVisible = false;
  return MousePresent;
}

void Souris::ShowPointer() {
  pc_.mouse.Show();
  PointerVisible = true;
}

void Souris::HidePointer() {
  pc_.mouse.Hide();
  PointerVisible = false;
}

void Souris::SetPointerVisible(bool on) {
  if (!MousePresent) return;
  on ? ShowPointer() : HidePointer();
}

// There is one saved state, so hide and restore pairs must not nest: a second hide would save
// false and the pointer would stay hidden.
void Souris::HidePointerForOutput() {
  if (!MousePresent) return;
  saved_visible_ = PointerVisible;
  HidePointer();
}

void Souris::RestorePointerAfterOutput() {
  if (MousePresent && saved_visible_) ShowPointer();
}

void Souris::ReadMouse(bool& left, bool& right, int& out_x, int& out_y) {
  pc_.Poll();
  platform::MouseState s = pc_.mouse.Read();
  // A value above 3 leaves both flags as passed in, so callers set them to false first.
  if (s.buttons <= 3) {
    left = (s.buttons & platform::kLeftButton) != 0;
    right = (s.buttons & platform::kRightButton) != 0;
  }
  out_x = x = s.x;
  out_y = y = s.y;
  LeftDown = left;
  RightDown = right;
}

// Cells are 8 units high: y 16 gives row 3.
void Souris::PointerToCell() {
  MouseColumn = (x + 1) / 8 + 1;
  MouseRow = y / 8 + 1;
}

void Souris::SetPointerPosition(int px, int py) {
  if (MousePresent) pc_.mouse.SetPosition(px, py);
}

void Souris::SetPointerColumns(int min, int max) {
  if (MousePresent) pc_.mouse.SetHorizontalRange(min, max);
}

void Souris::SetPointerRows(int min, int max) {
  if (MousePresent) pc_.mouse.SetVerticalRange(min, max);
}

void Souris::SetTextPointer(uint16_t kind, uint16_t screen_mask, uint16_t cursor_mask) {
  if (MousePresent) pc_.mouse.SetTextPointer({kind, screen_mask, cursor_mask});
}

void Souris::WaitButtonsUp() {
  if (!MousePresent) return;
  for (;;) {
    bool left = false, right = false;
    int px, py;
    ReadMouse(left, right, px, py);
    if (!left && !right) return;
    pc_.Idle();
  }
}

}  // namespace view

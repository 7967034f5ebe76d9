#pragma once
// The mouse module: the driver's functions as the viewer uses them, and the
// state it keeps of the last read (buttons, position, text cell).
#include <cstdint>

#include "platform/pc/machine.h"

namespace screen {

class Mouse {
 public:
  explicit Mouse(platform::Machine& pc) : pc_(pc) {}

  bool MouseReset();
  void ShowPointer();
  void HidePointer();
  void SetPointerVisible(bool on);
  // Hide around a screen write, and show again afterwards when the pointer
  // was visible. One remembered value: nesting keeps it hidden until the
  // next ShowPointer.
  void HidePointerForOutput();
  void RestorePointerAfterOutput();
  // Button states 0 to 3 set left and right; any other state (the middle
  // button held) leaves them as the caller set them. Wheel takes the notches
  // turned since the last read.
  void ReadMouse(bool& left, bool& right, int& x, int& y);
  void PointerToCell();
  void SetPointerPosition(int x, int y);
  void SetPointerColumns(int min, int max);
  void SetPointerRows(int min, int max);
  void SetTextPointer(uint16_t kind, uint16_t screen_mask, uint16_t cursor_mask);
  void WaitButtonsUp();

  bool MousePresent = false;
  bool LeftDown = false, RightDown = false;
  int x = 0, y = 0;
  int MouseColumn = 1, MouseRow = 1;
  int Wheel = 0;  // the wheel's notches at the last read, towards the user positive
  bool PointerVisible = false;

 private:
  platform::Machine& pc_;
  bool saved_visible_ = false;
};

}  // namespace screen

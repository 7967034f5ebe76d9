#pragma once
// The mouse driver (int 33h) in the 640 x 200 pixel space of the 80 x 25 text
// modes: a cell is 8 x 8 pixels, positions are multiples of 8. Backends feed
// it button and position events.
#include <cstdint>

namespace platform {

inline constexpr uint8_t kLeftButton = 0x01;
inline constexpr uint8_t kRightButton = 0x02;
inline constexpr uint8_t kMiddleButton = 0x04;

struct MouseState {
  uint8_t buttons = 0;
  int x = 0;
  int y = 0;
  int wheel = 0;  // notches turned since the last read, towards the user positive
};

struct TextPointer {
  uint16_t kind = 0;  // 0 software pointer, 1 hardware cursor
  uint16_t screen_mask = 0xFFFF;
  uint16_t cursor_mask = 0x7700;
};

class MouseDriver {
 public:
  explicit MouseDriver(bool installed = true) : installed_(installed) {}

  // Function 00h: false when no driver is installed. Hides the pointer,
  // centres it and gives it the whole screen.
  bool Reset();
  bool Installed() const { return installed_; }
  void SetInstalled(bool installed) { installed_ = installed; }

  void Show() { visible_ = true; }   // function 01h
  void Hide() { visible_ = false; }  // function 02h
  bool PointerVisible() const { return visible_; }

  // Function 03h. A button pressed and released since the last read is still
  // reported down once, so a quick click between two polls is never lost.
  // As with the wheel extension of the driver, the read also gives the
  // wheel's notches since the last read.
  MouseState Read();
  void SetPosition(int x, int y);                                        // function 04h
  void SetHorizontalRange(int lo, int hi);                               // function 07h
  void SetVerticalRange(int lo, int hi);                                 // function 08h
  void SetTextPointer(TextPointer pointer) { text_pointer_ = pointer; }  // function 0Ah
  TextPointer GetTextPointer() const { return text_pointer_; }
  int MinX() const { return min_x_; }
  int MaxX() const { return max_x_; }
  int MinY() const { return min_y_; }
  int MaxY() const { return max_y_; }

  // Backend side: the pointer moved to a text cell (1-based) and the buttons
  // now held are `buttons`. A cell outside the ranges puts the pointer at
  // their edge and presses nothing.
  void Event(int column, int row, uint8_t buttons);
  // Backend side: the wheel turned by `notches`, towards the user positive.
  void Wheel(int notches) { wheel_ += notches; }
  MouseState Peek() const { return {buttons_, x_, y_, wheel_}; }

 private:
  void Clamp();

  bool installed_;
  bool visible_ = false;
  uint8_t buttons_ = 0;
  uint8_t latched_ = 0;  // pressed since the last read
  int wheel_ = 0;        // notches since the last read
  int x_ = 320, y_ = 96;
  int min_x_ = 0, max_x_ = 639, min_y_ = 0, max_y_ = 199;
  TextPointer text_pointer_{};
};

}  // namespace platform

#pragma once
// The text screen: cursor, attributes, scrolling and the whole-screen copy, plus
// the installable key reader. Cells and areas as in screen/geometry.h.
#include <cstdint>
#include <functional>
#include <span>

#include "platform/pc/machine.h"
#include "screen/geometry.h"
#include "screen/mouse.h"

namespace screen {

class TextScreen {
 public:
  // Reads one key into code; returns the extended flag.
  using KeyReader = std::function<bool(uint16_t& code)>;

  TextScreen(platform::Machine& pc, Mouse& mouse);

  // Gives the character at a cell a new attribute; the cursor stays.
  void SetAttributeAt(uint16_t attr, Cell at);
  // The same for `count` cells of a row from `at` on, those past the
  // screen's edge left out.
  void SetAttributesAt(uint16_t attr, Cell at, int count);
  void ClearScreen(uint16_t attr);
  // Scrolls an area by `lines` (0 blanks it all); new lines take the
  // attribute its top-left cell has. The cursor is left at that cell.
  void ScrollUp(int lines, Rect area);
  void ScrollDown(int lines, Rect area);
  void SetCursor(Cell at);
  Cell GetCursor() const;
  void HideCursor();
  void SetCursorShape(uint8_t start, uint8_t end);
  // Copies the 2000 cells between the screen and the first 4000 bytes of
  // buffer, one cell per horizontal retrace.
  void CopyScreen(std::span<uint8_t> buffer, bool to_screen);

  // Waits for the start of a horizontal retrace on a CRT status port.
  void WaitRetrace(uint16_t port);

  void SetKeyReader(KeyReader reader) { reader_ = std::move(reader); }
  bool ReadKey(uint16_t& code) { return reader_(code); }
  // Waits for a keystroke and takes it: extended (character 0) gives the
  // scan code and TRUE, any other the character and FALSE.
  bool BiosReadKey(uint16_t& code);
  void InstallBiosReadKey();

 private:
  void Scroll(int lines, Rect area, bool up);

  platform::Machine& pc_;
  Mouse& mouse_;
  KeyReader reader_;
};

}  // namespace screen

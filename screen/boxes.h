#pragma once
// Text writes and framed boxes. These take the row before the column.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/machine.h"
#include "screen/mouse.h"
#include "screen/text_screen.h"
#include "state/fixed_text.h"

namespace screen {

// Eight frame characters: top-left, top-right, bottom-left, bottom-right,
// top line, bottom line, left side, right side.
using FrameSet = std::array<uint8_t, 8>;
// Styles 1 to 8; any other number gives eight blanks.
FrameSet FrameStyle(int style);

class Boxes {
 public:
  Boxes(platform::Machine& pc, TextScreen& text_screen, Mouse& mouse)
      : pc_(pc), text_screen_(text_screen), mouse_(mouse) {}

  // Writes text (up to its first NUL) from (row, column), continuing at
  // column 1 of the next row past column 80; row or column 0 counts as 1.
  void WriteAt(state::Bytes text, int row, int column, uint16_t attr);
  void WriteAt(std::string_view text, int row, int column, uint16_t attr) {
    WriteAt(state::AsBytes(text), row, column, attr);
  }
  template <size_t N>
  void WriteAt(const state::FixedText<N>& text, int row, int column, uint16_t attr) {
    WriteAt(text.View(), row, column, attr);
  }
  void RepeatAt(uint8_t ch, int row, int column, uint16_t attr, int count);
  void DrawBox(int row, int column, int height, int width, uint16_t attr_tl, uint16_t attr_fill,
               uint16_t attr_br, int style, int shadow);
  void DrawFrame(int row, int column, int height, int width, uint16_t attr_tl, uint16_t attr_fill,
                 uint16_t attr_br, int style, int shadow);

 private:
  void Box(int row, int column, int height, int width, uint16_t attr_tl, uint16_t attr_fill,
           uint16_t attr_br, int style, int shadow, bool fill);
  void Side(uint8_t ch, int row, int column, uint16_t attr, bool fill);
  void Shadow(int row, int column);

  platform::Machine& pc_;
  TextScreen& text_screen_;
  Mouse& mouse_;
};

}  // namespace screen

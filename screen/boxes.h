#pragma once
// Text writes and framed boxes.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/pc/machine.h"
#include "screen/geometry.h"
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

  // Writes text (up to its first NUL) from a cell, continuing at column 1
  // of the next row past column 80; row or column 0 counts as 1.
  void WriteAt(state::Bytes text, Cell at, uint16_t attr);
  void WriteAt(std::string_view text, Cell at, uint16_t attr) {
    WriteAt(state::AsBytes(text), at, attr);
  }
  template <size_t N>
  void WriteAt(const state::FixedText<N>& text, Cell at, uint16_t attr) {
    WriteAt(text.View(), at, attr);
  }
  // Writes count copies of ch from a cell, on one row.
  void RepeatAt(uint8_t ch, Cell at, uint16_t attr, int count);
  // A box: frame and cleared inside. A frame: the edges only, the inside
  // untouched (style.fill is not used). Both are at least 2 by 2, and
  // nothing is drawn when the box would leave the screen.
  void DrawBox(Rect box, const BoxStyle& style);
  void DrawFrame(Rect box, const BoxStyle& style);

  // Tell the backend what the user acts on, so that a terminal showing only
  // part of the screen keeps it in sight: a box open over the page (DrawBox
  // tells it of its own boxes), and the page's selected button (nullptr
  // when none is).
  void BoxOpened(Rect box);
  void ButtonSelected(const Rect* button);
  // A chapter is drawn in place of the page.
  void PageOpened();

 private:
  bool Box(Rect box, const BoxStyle& style, bool fill);
  void Side(uint8_t ch, Cell at, uint16_t attr, bool fill);
  void Shadow(Cell at);
  void ShadowRow(int row, int first, int last);

  platform::Machine& pc_;
  TextScreen& text_screen_;
  Mouse& mouse_;
};

}  // namespace screen

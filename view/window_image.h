#pragma once
// The window image: every line of the chapter is rendered into an
// off-screen grid of 132-cell rows, where its colour codes, tabs, runs and
// button markers are interpreted; the visible part is then copied straight
// into text video memory inside the chapter's frame.
#include <cstdint>

#include "screen/devices.h"
#include "state/line_codes.h"
#include "state/shared_state.h"
#include "view/furniture.h"

namespace view {

using state::kColourCode;
using state::kHiddenTarget;
using state::kRunEscape;
using state::kTab;

// Black-and-white attributes.
inline constexpr uint8_t kMonoText = 0x07;
inline constexpr uint8_t kMonoButton = 0x0F;
inline constexpr uint8_t kMonoSelected = 0x7F;

// Image offsets count bytes from the first cell of window row 1.
constexpr int ImageOffset(int row, int column) {
  return (row - 1) * state::kImageRowBytes + (column - 1) * 2;
}

class WindowImage {
 public:
  WindowImage(screen::Devices& devices, state::PageState& page, const state::ScriptRequest& request,
              const state::Settings& settings, Furniture& furniture)
      : d_(devices), page_(page), request_(request), settings_(settings), furniture_(furniture) {}

  void ClearImage(uint8_t attr);
  // Moves rows by n, up or down; n of 0 or above 50 clears the image.
  void ShiftImage(int n, uint8_t attr, bool up);
  // Renders CurrentLine (or an empty line) into image row `row`, 1-based.
  void RenderLine(int row, bool blank);
  void ShowImage();
  // Copies cells from the image to video memory; both are byte offsets
  // (the screen's counts from its first cell). Cells that would fall
  // outside the image or the screen are not copied.
  void CopyCells(int source_offset, int screen_offset, int count);
  // Gives the cells of the button opened at `offset` the attribute, up to
  // its closing marker.
  void PaintButton(int offset, uint8_t attr);
  void RedrawWindow();
  // The selected button is the user's choice: the screen layer is told of
  // it as what keys act on. One the page selected as it was shown is not,
  // so that a chapter is first seen from its top-left corner.
  void SetButtonChosen(bool chosen) { button_chosen_ = chosen; }
  void RedrawFrame();
  // ShowImage with `count` cells of window row `row` from image column
  // `column` (from 1) in `attr`; the image keeps its own attributes, so the
  // next ShowImage shows the cells as they are.
  void ShowMarked(int row, int column, int count, uint8_t attr);

  // The window rows and width that fit the image (a frame from a document
  // may be larger than the screen, or upside down).
  int VisibleLines() const;
  int VisibleWidth() const;
  uint8_t CharAt(int offset) const;
  // The whole grid, its hidden rows 0 and 26 included.
  std::span<const uint8_t> Grid() const { return grid_; }

 private:
  uint8_t* Cell(int offset) { return &grid_[state::kImageRowBytes + offset]; }
  bool InImage(int offset) const;
  void ShowSelectedButton(int offset, int first, int last);

  screen::Devices& d_;
  state::PageState& page_;
  const state::ScriptRequest& request_;
  const state::Settings& settings_;
  Furniture& furniture_;
  // The off-screen grid the chapter's lines are rendered into: 27 rows of
  // 132 cells (character, attribute); rows 0 and 26 are never shown.
  std::array<uint8_t, state::kImageRows * state::kImageRowBytes> grid_{};
  bool button_chosen_ = false;
};

}  // namespace view

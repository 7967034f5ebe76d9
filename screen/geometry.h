#pragma once
// Screen geometry and box styles. Every screen interface takes a position
// as a Cell and an area as a Rect, row before column, 1-based; write them
// with designated initializers: {.row = 12, .column = 20}.
#include <cstdint>

namespace screen {

// One text cell: row 1 to 25, column 1 to 80.
struct Cell {
  int row = 1;
  int column = 1;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// A block of cells: its top-left cell and its size.
struct Rect {
  int top = 1;
  int left = 1;
  int height = 1;
  int width = 1;
  constexpr Cell TopLeft() const { return {.row = top, .column = left}; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// How a box or frame is drawn: the attribute of its top and left edges,
// of its inside, and of its bottom and right edges; its frame style (1 to
// 8, see FrameStyle; any other number draws blanks); and whether it casts
// a shadow to its right and below.
struct BoxStyle {
  uint16_t top_left = 0x7F;
  uint16_t fill = 0x70;
  uint16_t bottom_right = 0x70;
  int frame = 1;
  bool shadow = true;
};

// The boxes of the reader.
// Every dialog and prompt: quit prompt, message box, information boxes.
inline constexpr BoxStyle kDialogBox{
    .top_left = 0x7F, .fill = 0x70, .bottom_right = 0x70, .frame = 1, .shadow = true};
// The list window of the keyword index and the history, and the chapter
// information box: the inside takes the bright edge attribute.
inline constexpr BoxStyle kListWindow{
    .top_left = 0x7F, .fill = 0x7F, .bottom_right = 0x70, .frame = 1, .shadow = true};
// The closing banner's two boxes, on blue.
inline constexpr BoxStyle kBannerBox{
    .top_left = 0x1F, .fill = 0x1F, .bottom_right = 0x10, .frame = 1, .shadow = true};

}  // namespace screen

#pragma once
// Where the 80 x 25 PC screen shows on a terminal of any size. Larger, it
// is centred (an odd cell left over goes after it). Smaller, down to 40 x
// 12, the terminal is a viewport onto it that keeps the focus in sight,
// moving as little as it can, or that the user moves by hand; marks on its
// edges show where the PC screen goes on. Below 40 x 12 nothing of it is
// shown. Pure: it writes nothing.
#include <cstdint>
#include <vector>

#include "platform/pc/screen_focus.h"
#include "platform/pc/video.h"

namespace platform::terminal {

// The smallest terminal that shows the PC screen.
inline constexpr int kMinColumns = 40, kMinRows = 12;

// The PC cells [first_row, first_row + rows) x [first_column, first_column
// + columns) land on the terminal from its cell (top, left); all 0-based.
struct Placement {
  int top = 0, left = 0;
  int first_row = 0, first_column = 0;
  int rows = kRows, columns = kColumns;
  bool Whole() const { return rows == kRows && columns == kColumns; }
  bool operator==(const Placement&) const = default;
};

// A mark on the viewport's edge, in the terminal's own cell (0-based): an
// arrow, as a code page character, towards the PC screen's hidden part.
struct EdgeMark {
  int row = 0, column = 0;
  uint8_t glyph = 0;
  bool operator==(const EdgeMark&) const = default;
};

class Viewport {
 public:
  // The terminal's size; what was followed is followed again.
  void Resize(int columns, int rows);
  bool TooSmall() const { return columns_ < kMinColumns || rows_ < kMinRows; }
  // Some of the PC screen is out of sight.
  bool Partial() const { return columns_ < kColumns || rows_ < kRows; }
  const Placement& Place() const { return place_; }

  // Brings the focus into sight when it is not the one last followed: the
  // whole of `want` when it fits, else as much of it from its top-left as
  // leaves `need` in sight, else `need`. TRUE when the viewport moved.
  bool Follow(const FocusTarget& focus);
  // The next Follow brings its focus into sight though it is the one last
  // followed (a new page whose focus is the same corner).
  void Forget() { following_ = false; }
  // Moves the viewport by hand, as far as the PC screen goes; it stays there
  // until the focus changes. TRUE when it moved.
  bool MoveBy(int rows, int columns);

  // The PC cell (1-based) under a terminal cell (1-based); FALSE outside
  // the part of the PC screen shown.
  bool ToPc(int column, int row, int& pc_column, int& pc_row) const;
  // The edge marks, each in the middle of its edge, moved along it off the
  // cells the focus needs (none where no cell is free).
  std::vector<EdgeMark> Marks() const;

 private:
  void Place(int top_origin, int left_origin);
  bool Protected(int pc_row, int pc_column) const;

  int columns_ = kColumns, rows_ = kRows;
  Placement place_;
  FocusTarget followed_{};
  bool following_ = false;  // followed_ holds what was last followed
};

}  // namespace platform::terminal

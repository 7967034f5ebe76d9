/*
 * Keeps the mapping between the PC screen and the terminal's cells in one Placement, which Resize,
 * Follow and MoveBy all recompute through Place(), so its origins are clamped on every change.
 * Follow also remembers its focus: the same focus again moves nothing until Resize or Forget
 * clears that memory. ToPc and Marks only read the result.
 */
#include "platform/terminal/viewport.h"

#include <algorithm>

namespace platform::terminal {

namespace {

constexpr uint8_t kUpArrow = 0x1E, kDownArrow = 0x1F, kLeftArrow = 0x11, kRightArrow = 0x10;

// One axis: the terminal's cells `view`, the PC screen's `pc`, and the
// first PC cell shown.
int Clamp(int origin, int view, int pc) {
  // The test comes first because std::clamp needs a lower bound no greater than the upper.
  return view >= pc ? 0 : std::clamp(origin, 0, pc - view);
}

// The origin nearest `origin` that shows [first, last], or its start when
// it is longer than the view.
int Containing(int origin, int view, int first, int last) {
  // Ends are inclusive. With origin 0 and view 40, the range 50 to 59 gives origin 20, the least
  // move that shows cell 59.
  last = std::min(last, first + view - 1);
  if (first < origin) return first;
  if (last >= origin + view) return last - view + 1;
  return origin;
}

// Tries the whole want, then want's start through need's end, then need alone. With view 40 and
// want 0 to 79, a need of 30 to 35 still fits with want's start, but one of 50 to 55 does not and
// is shown by itself.
int FollowAxis(int origin, int view, int pc, int need_first, int need_last, int want_first,
               int want_last) {
  if (view >= pc) return 0;
  int o;
  if (want_last - want_first < view)
    o = Containing(origin, view, want_first, want_last);
  else if (need_last - want_first < view)
    o = Containing(origin, view, want_first, need_last);
  else
    o = Containing(origin, view, need_first, need_last);
  return Clamp(o, view, pc);
}

}  // namespace

void Viewport::Resize(int columns, int rows) {
  columns_ = std::max(columns, 0);
  rows_ = std::max(rows, 0);
  Place(place_.first_row, place_.first_column);
  following_ = false;
}

void Viewport::Place(int top_origin, int left_origin) {
  Placement p;
  p.rows = std::min(rows_, kRows);
  p.columns = std::min(columns_, kColumns);
  // Halving rounds down: 101 columns leave 10 before the PC screen and 11 after it.
  p.top = rows_ > kRows ? (rows_ - kRows) / 2 : 0;
  p.left = columns_ > kColumns ? (columns_ - kColumns) / 2 : 0;
  p.first_row = Clamp(top_origin, rows_, kRows);
  p.first_column = Clamp(left_origin, columns_, kColumns);
  place_ = p;
}

bool Viewport::Follow(const FocusTarget& focus) {
  // Returning early for an unchanged focus is what lets a move by hand last.
  if (following_ && focus == followed_) return false;
  followed_ = focus;
  following_ = true;
  const Placement before = place_;
  const ScreenArea& n = focus.need;
  const ScreenArea& w = focus.want;
  Place(FollowAxis(place_.first_row, rows_, kRows, n.top, n.bottom, w.top, w.bottom),
        FollowAxis(place_.first_column, columns_, kColumns, n.left, n.right, w.left, w.right));
  return !(place_ == before);
}

bool Viewport::MoveBy(int rows, int columns) {
  const Placement before = place_;
  Place(place_.first_row + rows, place_.first_column + columns);
  return !(place_ == before);
}

bool Viewport::ToPc(int column, int row, int& pc_column, int& pc_row) const {
  // Terminal cells count from 1 and the placement from 0, hence the subtraction here and the
  // additions below.
  const int c = column - 1 - place_.left, r = row - 1 - place_.top;
  if (c < 0 || c >= place_.columns || r < 0 || r >= place_.rows) return false;
  pc_column = place_.first_column + c + 1;
  pc_row = place_.first_row + r + 1;
  return true;
}

// The focus's cells that a mark must leave in sight: all it wants when that
// is in view, else what it needs.
bool Viewport::Protected(int pc_row, int pc_column) const {
  if (!following_) return false;
  const ScreenArea& w = followed_.want;
  const Placement& p = place_;
  const bool want_shown = w.top >= p.first_row && w.bottom < p.first_row + p.rows &&
                          w.left >= p.first_column && w.right < p.first_column + p.columns;
  return (want_shown ? w : followed_.need).Contains(pc_row, pc_column);
}

std::vector<EdgeMark> Viewport::Marks() const {
  std::vector<EdgeMark> marks;
  if (TooSmall()) return marks;
  const Placement& p = place_;
  // Along a row (`horizontal`) or a column, from the middle outwards.
  auto place = [&](bool horizontal, int edge, uint8_t glyph) {
    const int length = horizontal ? p.columns : p.rows;
    for (int k = 0; k < length; ++k) {
      // Alternates around the middle: for a length of 40 it tries 20, 21, 19, 22, 18 and so on.
      const int i = length / 2 + (k % 2 ? (k + 1) / 2 : -(k / 2));
      if (i < 0 || i >= length) continue;
      const int row = horizontal ? edge : i, column = horizontal ? i : edge;
      // Protected works in PC cells, whereas the mark itself is stored in terminal cells.
      if (Protected(p.first_row + row, p.first_column + column)) continue;
      marks.push_back({p.top + row, p.left + column, glyph});
      return;
    }
  };
  if (p.first_row > 0) place(true, 0, kUpArrow);
  if (p.first_row + p.rows < kRows) place(true, p.rows - 1, kDownArrow);
  if (p.first_column > 0) place(false, 0, kLeftArrow);
  if (p.first_column + p.columns < kColumns) place(false, p.columns - 1, kRightArrow);
  return marks;
}

}  // namespace platform::terminal

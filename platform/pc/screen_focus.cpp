/*
 * Keeps a record of where the user's attention is, as screen areas each paired with a sample of
 * two opposite corner cells. Boxes are stored in the order they were told, so the back of the list
 * is the top-most. Both queries prune first, dropping entries whose samples no longer match the
 * text memory, so no call is needed when a box closes. What is left is then tried in a fixed order
 * until something gives a target.
 */
#include "platform/pc/screen_focus.h"

#include <algorithm>

namespace platform {

namespace {

// At most this many boxes are remembered: the oldest go first.
constexpr size_t kMaxBoxes = 16;

// Each far edge is clamped from its near edge, already clamped, so the result holds at least one
// cell: rows 30 to 40 become 24 to 24.
ScreenArea Clamped(ScreenArea a) {
  a.top = std::clamp(a.top, 0, kRows - 1);
  a.bottom = std::clamp(a.bottom, a.top, kRows - 1);
  a.left = std::clamp(a.left, 0, kColumns - 1);
  a.right = std::clamp(a.right, a.left, kColumns - 1);
  return a;
}

ScreenArea CellArea(int row, int column) { return {row, column, row, column}; }

}  // namespace

// The area must already be drawn, since these samples are what later prunes compare with.
ScreenFocus::Drawn ScreenFocus::Take(const Video& video, ScreenArea area) {
  Drawn d{Clamped(area), {}, {}};
  d.first[0] = video.CharAt(d.area.top, d.area.left);
  d.first[1] = video.AttrAt(d.area.top, d.area.left);
  d.last[0] = video.CharAt(d.area.bottom, d.area.right);
  d.last[1] = video.AttrAt(d.area.bottom, d.area.right);
  return d;
}

bool ScreenFocus::StillShown(const Video& video, const Drawn& d) {
  return video.IsTextMode() && video.CharAt(d.area.top, d.area.left) == d.first[0] &&
         video.AttrAt(d.area.top, d.area.left) == d.first[1] &&
         video.CharAt(d.area.bottom, d.area.right) == d.last[0] &&
         video.AttrAt(d.area.bottom, d.area.right) == d.last[1];
}

void ScreenFocus::BoxOpened(const Video& video, ScreenArea area) {
  const Drawn d = Take(video, area);
  // A box told again moves to the top instead of being listed twice. Removing it first also keeps
  // a full list from losing its oldest box.
  std::erase_if(boxes_, [&](const Drawn& b) { return b.area == d.area; });
  if (boxes_.size() == kMaxBoxes) boxes_.erase(boxes_.begin());
  boxes_.push_back(d);
}

void ScreenFocus::ButtonSelected(const Video& video, const ScreenArea* area) {
  // With nullptr, button_ keeps its old value, so it counts only while has_button_ is set.
  has_button_ = area != nullptr;
  if (area) button_ = Take(video, *area);
}

void ScreenFocus::Prune(const Video& video) {
  std::erase_if(boxes_, [&](const Drawn& b) { return !StillShown(video, b); });
  if (has_button_ && !StillShown(video, button_)) has_button_ = false;
}

std::vector<ScreenArea> ScreenFocus::OpenBoxes(const Video& video) {
  Prune(video);
  std::vector<ScreenArea> open;
  for (const Drawn& b : boxes_) open.push_back(b.area);
  return open;
}

FocusTarget ScreenFocus::Current(const Video& video) {
  Prune(video);
  const int row = video.CursorRow(), column = video.CursorColumn();
  // The cursor may be stored beyond the screen; at row 25, for instance, the boxes decide instead.
  if (video.GetCursorShape().Visible() && row < kRows && column < kColumns) {
    const ScreenArea cursor = CellArea(row, column);
    for (auto b = boxes_.rbegin(); b != boxes_.rend(); ++b)
      if (b->area.Contains(row, column)) return {cursor, b->area};
    return {cursor, cursor};
  }
  if (boxes_.size() >= 2) {
    // A box told inside the one under it (a question's answers) is the part
    // of that box that keys act on.
    const ScreenArea inner = boxes_.back().area, outer = boxes_[boxes_.size() - 2].area;
    // Two opposite corners suffice to show that one rectangle holds another. Boxes that merely
    // overlap fall through to the top one alone.
    if (outer.Contains(inner.top, inner.left) && outer.Contains(inner.bottom, inner.right))
      return {inner, outer};
  }
  if (!boxes_.empty()) {
    const ScreenArea box = boxes_.back().area;
    // A button selected inside the box (a pop-up's) is what keys act on.
    if (has_button_ && box.Contains(button_.area.top, button_.area.left))
      return {button_.area, box};
    return {CellArea(box.top, box.left), box};
  }
  if (has_button_) return {CellArea(button_.area.top, button_.area.left), button_.area};
  return {CellArea(0, 0), CellArea(0, 0)};
}

}  // namespace platform

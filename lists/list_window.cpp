#include "lists/list_window.h"

#include <algorithm>
#include <string>

#include "screen/key_requests.h"
#include "view/commands.h"
#include "view/furniture.h"

namespace lists {

namespace {

constexpr int kFrameTop = 4, kFrameHeight = 19;
constexpr int kTitleRow = 5;
constexpr uint8_t kBarAttr = 0x0F, kMarkerAttr = 0x7F;
// From entry 1 on row 6, 14 steps reach row 20 and 15 more scroll, which leaves entries 16 to 30
// on screen: the next full page.
constexpr int kPageSteps = 29;  // PgUp and PgDn move this many entries

}  // namespace

// The title bar, the footer bar and the scroll area span the frame's
// inside; the marker is in its first column.
void ListWindow::Draw(state::Bytes title) {
  screen::Boxes& g = d_.boxes;
  const int bar_column = g_.left + 1, bar_width = g_.width - 2;
  g.DrawBox({.top = kFrameTop, .left = g_.left, .height = kFrameHeight, .width = g_.width},
            screen::kListWindow);
  g.RepeatAt(' ', {.row = kTitleRow, .column = bar_column}, kBarAttr, bar_width);
  g.WriteAt(title.substr(0, std::min<size_t>(title.size(), std::max(bar_width - 1, 0))),
            {.row = kTitleRow, .column = g_.entry_column}, kBarAttr);
  g.RepeatAt(' ', {.row = view::kListFooterAt.row, .column = bar_column}, kBarAttr, bar_width);
  view::WriteBar(g, view::kListFooter, view::kListFooterAt, kBarAttr, kBarAttr);
}

void ListWindow::Marker(uint8_t ch) {
  const uint8_t cell[1] = {ch};
  d_.boxes.WriteAt(state::Bytes(cell, 1), {.row = row_, .column = g_.left + 1}, kMarkerAttr);
  // The marked row, from its marker to the frame, is what keys act on in
  // the list: a terminal too short for the whole list keeps it in sight.
  if (ch == kListMarker)
    d_.boxes.BoxOpened({.top = row_, .left = g_.left + 1, .height = 1, .width = g_.width - 2});
}

// Always every entry cell: a name that ends early leaves no trace of the
// entry the row held before.
void ListWindow::WriteEntry(state::Bytes name) {
  std::basic_string<uint8_t> cells(static_cast<size_t>(g_.entry_width), ' ');
  // A zero byte ends the name, so a field padded with zeros shows blanks after its text.
  for (size_t i = 0; i < name.size() && i < cells.size() && name[i] != 0; ++i) cells[i] = name[i];
  d_.boxes.WriteAt(state::Bytes(cells), {.row = row_, .column = g_.entry_column}, kListEntryAttr);
}

// Cells outside the entry are skipped: first -2 with count 5 paints cells 0 to 2.
void ListWindow::PaintEntry(int first, int count, uint8_t attr) {
  for (int k = std::max(first, 0); k < first + count && k < g_.entry_width; ++k)
    d_.text_screen.SetAttributeAt(attr, {.row = row_, .column = g_.entry_column + k});
}

void ListWindow::Fill(uint32_t count, const ShowEntry& show) {
  uint32_t i = 1;
  for (row_ = kListFirstRow; row_ <= kListLastRow; ++row_, ++i) {
    if (i <= count)
      show(i);
    else
      BlankEntry();
  }
  current_ = 1;
  row_ = kListFirstRow;
}

// The last entry stands alone on the first row with blanks below; with 40 entries, row 6 shows
// entry 40, and the next Up scrolls entry 39 in above it.
void ListWindow::ShowLast(uint32_t count, const ShowEntry& show) {
  row_ = kListFirstRow;
  show(count);
  for (row_ = kListFirstRow + 1; row_ <= kListLastRow; ++row_) BlankEntry();
  current_ = count;
  row_ = kListFirstRow;
}

// The area includes the marker column, so the marker must be blanked beforehand or it would travel
// with its row. The row that opens up is left for the caller to draw.
void ListWindow::Scroll(bool up) {
  const screen::Rect area{.top = kListFirstRow,
                          .left = g_.left + 1,
                          .height = kListLastRow - kListFirstRow + 1,
                          .width = g_.width - 2};
  if (up)
    d_.text_screen.ScrollUp(1, area);
  else
    d_.text_screen.ScrollDown(1, area);
}

void ListWindow::StepDown(int steps, uint32_t count, const ShowEntry& show) {
  for (int k = 0; k < steps && current_ < count; ++k) {
    // On the last row the mark stays put and the list moves under it; on the other rows only the
    // mark moves and nothing is redrawn.
    if (row_ == kListLastRow) {
      Scroll(true);
      show(++current_);
    } else {
      ++row_;
      ++current_;
    }
  }
}

void ListWindow::StepUp(int steps, const ShowEntry& show) {
  for (int k = 0; k < steps && current_ > 1; ++k) {
    if (row_ == kListFirstRow) {
      Scroll(false);
      show(--current_);
    } else {
      --row_;
      --current_;
    }
  }
}

bool ListWindow::Move(screen::Request request, uint32_t count, const ShowEntry& show) {
  using screen::Request;
  switch (request) {
    case Request::kTop:
    case Request::kBottom:
    case Request::kScrollUp:
    case Request::kScrollDown:
    case Request::kPageUp:
    case Request::kPageDown:
      break;
    default:
      return false;
  }
  Marker(' ');
  switch (request) {
    case Request::kTop:
      Fill(count, show);
      break;
    case Request::kBottom:
      if (count > 0) ShowLast(count, show);
      break;
    case Request::kScrollDown:
      StepDown(1, count, show);
      break;
    case Request::kPageDown:
      StepDown(kPageSteps, count, show);
      break;
    case Request::kScrollUp:
      StepUp(1, show);
      break;
    default:
      StepUp(kPageSteps, show);
      break;
  }
  Marker(kListMarker);
  return true;
}

void ListWindow::MoveTo(uint32_t i, uint32_t count, const ShowEntry& show) {
  // Entry 12 on row 10 puts entry 8 at the top, so entries 8 to 22 are within reach; entry 15 is
  // then marked on row 13 without a redraw.
  const uint32_t top = current_ - static_cast<uint32_t>(row_ - kListFirstRow);
  Marker(' ');
  if (i >= top && i <= top + (kListLastRow - kListFirstRow)) {
    row_ = kListFirstRow + static_cast<int>(i - top);
  } else {
    for (row_ = kListFirstRow; row_ <= kListLastRow; ++row_) {
      const uint32_t entry = i + static_cast<uint32_t>(row_ - kListFirstRow);
      if (entry <= count)
        show(entry);
      else
        BlankEntry();
    }
    row_ = kListFirstRow;
  }
  current_ = i;
  Marker(kListMarker);
}

// A character that no entry begins with, with those typed before, is
// dropped; Backspace goes back to the entry of the shorter text, the first
// entry when nothing is left.
void ListWindow::Erase(uint32_t count, const ShowEntry& show, const Keys& keys) {
  if (typed_.empty()) return;
  typed_.pop_back();
  const uint32_t i = typed_.empty() ? 1 : keys.find(state::Bytes(typed_));
  if (i >= 1 && i <= count) MoveTo(i, count, show);
}

void ListWindow::Type(uint16_t ch, uint32_t count, const ShowEntry& show, const Keys& keys) {
  if (ch > 0xFF) return;
  std::basic_string<uint8_t> longer = typed_ + static_cast<uint8_t>(ch);
  const uint32_t i = keys.find(state::Bytes(longer));
  if (i < 1 || i > count) return;
  typed_ = std::move(longer);
  MoveTo(i, count, show);
}

void ListWindow::Remove(uint32_t& count, const ShowEntry& show, const Keys& keys) {
  const uint32_t left = keys.remove(current_);
  // An unchanged count means the entry was kept, so the screen needs no change.
  if (left == count) return;
  count = left;
  Marker(' ');
  // The entries below move up a row; the mark stays on its row, or moves
  // up with the last entry.
  const int mark_row = row_;
  const uint32_t top = current_ - static_cast<uint32_t>(row_ - kListFirstRow);
  for (row_ = kListFirstRow; row_ <= kListLastRow; ++row_) {
    const uint32_t entry = top + static_cast<uint32_t>(row_ - kListFirstRow);
    // Rows above the mark keep their entries and are not redrawn.
    if (entry >= current_ && entry <= count)
      show(entry);
    else if (entry > count)
      BlankEntry();
  }
  row_ = mark_row;
  // The last entry was the one removed. With 5 entries and the mark on row 10, it moves to entry 4
  // on row 9; on the first row there is nothing above, so the new last entry is drawn there
  // instead.
  if (current_ > count && count > 0) {
    if (row_ > kListFirstRow) {
      --row_;
      --current_;
    } else {
      current_ = count;
      show(current_);
    }
  }
  if (count == 0) current_ = 1;
  Marker(kListMarker);
}

// Any extended key ends the typing, a move or not.
uint32_t ListWindow::Choose(uint32_t count, const ShowEntry& show, const Keys& keys) {
  using screen::Request;
  typed_.clear();
  Fill(count, show);
  Marker(kListMarker);
  for (;;) {
    // Clicks map to the list's own bar only while the list reads.
    input_modes_.ListMode = true;
    screen::Key key;
    input_.GetKeyOrMouse(key.extended, key.code);
    input_modes_.ListMode = false;
    if (key.extended) typed_.clear();
    const Request request = screen::RequestOf(key);
    if (Move(request, count, show)) continue;
    const bool finds = keys.find && count > 0;
    switch (request) {
      case Request::kRemove:
        if (keys.remove && count > 0) Remove(count, show, keys);
        break;
      case Request::kFollowButton:
        if (count > 0) return current_;
        break;
      case Request::kBack:
        return 0;
      case Request::kErase:
        if (finds) Erase(count, show, keys);
        break;
      case Request::kCharacter:
        if (finds) Type(key.code, count, show, keys);
        break;
      default:
        break;
    }
  }
}

}  // namespace lists

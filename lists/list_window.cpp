#include "lists/list_window.h"

#include <algorithm>
#include <array>

#include "view/commands.h"
#include "view/furniture.h"

namespace lists {

namespace {

constexpr screen::Rect kFrame{.top = 4, .left = 30, .height = 19, .width = 26};
constexpr int kTitleRow = 5;
constexpr int kBarColumn = 31, kBarWidth = 24;  // also the scroll area's columns
constexpr int kTitleColumn = 32;
constexpr uint8_t kBarAttr = 0x0F, kMarkerAttr = 0x7F;
constexpr int kPageSteps = 29;  // PgUp and PgDn move this many entries

// Extended keys of the list, by scan code; ordinary keys by character.
constexpr uint16_t kHome = view::kKeyHome.code, kUp = view::kKeyUp.code,
                   kPgUp = view::kKeyPgUp.code, kEnd = view::kKeyEnd.code,
                   kDown = view::kKeyDown.code, kPgDn = view::kKeyPgDn.code;
constexpr uint16_t kEnter = view::kKeyEnter.code, kEsc = view::kKeyEsc.code,
                   kBackspace = view::kKeyBackspace.code;

}  // namespace

void ListWindow::Draw(state::Bytes title) {
  screen::Boxes& g = d_.boxes;
  g.DrawBox(kFrame, screen::kListWindow);
  g.RepeatAt(' ', {.row = kTitleRow, .column = kBarColumn}, kBarAttr, kBarWidth);
  g.WriteAt(title.substr(0, std::min<size_t>(title.size(), 23)),
            {.row = kTitleRow, .column = kTitleColumn}, kBarAttr);
  g.RepeatAt(' ', {.row = view::kListFooterAt.row, .column = kBarColumn}, kBarAttr, kBarWidth);
  view::WriteBar(g, view::kListFooter, view::kListFooterAt, kBarAttr, kBarAttr);
}

void ListWindow::Marker(uint8_t ch) {
  const uint8_t cell[1] = {ch};
  d_.boxes.WriteAt(state::Bytes(cell, 1), {.row = row_, .column = kListMarkerColumn}, kMarkerAttr);
}

// Always all 20 cells: a name that ends early leaves no trace of the entry
// the row held before.
void ListWindow::WriteEntry(state::Bytes name) {
  std::array<uint8_t, kListEntryWidth> cells;
  cells.fill(' ');
  for (size_t i = 0; i < name.size() && i < cells.size() && name[i] != 0; ++i) cells[i] = name[i];
  d_.boxes.WriteAt(state::Bytes(cells.data(), cells.size()),
                   {.row = row_, .column = kListEntryColumn}, kListEntryAttr);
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

void ListWindow::ShowLast(uint32_t count, const ShowEntry& show) {
  row_ = kListFirstRow;
  show(count);
  for (row_ = kListFirstRow + 1; row_ <= kListLastRow; ++row_) BlankEntry();
  current_ = count;
  row_ = kListFirstRow;
}

void ListWindow::Scroll(bool up) {
  const screen::Rect area{.top = kListFirstRow,
                          .left = kBarColumn,
                          .height = kListLastRow - kListFirstRow + 1,
                          .width = kBarWidth};
  if (up)
    d_.text_screen.ScrollUp(1, area);
  else
    d_.text_screen.ScrollDown(1, area);
}

void ListWindow::StepDown(int steps, uint32_t count, const ShowEntry& show) {
  for (int k = 0; k < steps && current_ < count; ++k) {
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

void ListWindow::Move(uint16_t scan, uint32_t count, const ShowEntry& show) {
  if (scan != kHome && scan != kEnd && scan != kUp && scan != kPgUp && scan != kDown &&
      scan != kPgDn)
    return;
  Marker(' ');
  switch (scan) {
    case kHome:
      Fill(count, show);
      break;
    case kEnd:
      if (count > 0) ShowLast(count, show);
      break;
    case kDown:
      StepDown(1, count, show);
      break;
    case kPgDn:
      StepDown(kPageSteps, count, show);
      break;
    case kUp:
      StepUp(1, show);
      break;
    case kPgUp:
      StepUp(kPageSteps, show);
      break;
  }
  Marker(kListMarker);
}

void ListWindow::MoveTo(uint32_t i, uint32_t count, const ShowEntry& show) {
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
void ListWindow::Type(uint16_t ch, uint32_t count, const ShowEntry& show, const Keys& keys) {
  if (ch == kBackspace) {
    if (typed_.empty()) return;
    typed_.pop_back();
    const uint32_t i = typed_.empty() ? 1 : keys.find(state::Bytes(typed_));
    if (i >= 1 && i <= count) MoveTo(i, count, show);
    return;
  }
  if (ch < ' ' || ch > 0xFF) return;
  std::basic_string<uint8_t> longer = typed_ + static_cast<uint8_t>(ch);
  const uint32_t i = keys.find(state::Bytes(longer));
  if (i < 1 || i > count) return;
  typed_ = std::move(longer);
  MoveTo(i, count, show);
}

uint32_t ListWindow::Choose(uint32_t count, const ShowEntry& show, const Keys& keys) {
  typed_.clear();
  Fill(count, show);
  Marker(kListMarker);
  for (;;) {
    // Clicks map to the list's own bar only while the list reads.
    vars_.ListMode = true;
    bool extended = false;
    uint16_t code = 0;
    input_.GetKeyOrMouse(extended, code);
    vars_.ListMode = false;
    if (extended) {
      typed_.clear();
      Move(code, count, show);
    } else if (code == kEnter && count > 0) {
      return current_;
    } else if (code == kEsc) {
      return 0;
    } else if (keys.find && count > 0) {
      Type(code, count, show, keys);
    }
  }
}

}  // namespace lists

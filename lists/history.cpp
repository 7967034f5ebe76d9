/*
 * Keeps a stack of the places the user left and walks back through it. Entries count from 1, so
 * Entries[Count] is the newest and slot 0 stays unused. A push saves the view before resetting it;
 * a pop looks the saved name up again, shows the chapter at its old place or else the summary, and
 * only then lowers the count.
 */
#include "lists/history.h"

#include <algorithm>

#include "view/window_image.h"

namespace lists {

void History::PushHistory() {
  auto& h = history_.Entries;
  int& count = history_.Count;
  // When full, entries 2 to kSize slide down to 1 to kSize - 1; the count stays and the last slot
  // is overwritten below.
  if (count == state::ChapterHistory::kSize)
    std::copy(h.begin() + 2, h.begin() + state::ChapterHistory::kSize + 1, h.begin() + 1);
  else
    ++count;
  state::ViewState& v = page_.View;
  state::HistoryEntry& e = h[count];
  e.Name.Assign(page_.CurrentChapter.ChapterName);
  e.StartLine = v.StartLine;
  e.SelectedColumn = static_cast<uint16_t>(v.SelectedColumn);
  e.SelectedRow = static_cast<uint16_t>(v.SelectedRow);
  e.HorizontalOffset = static_cast<uint16_t>(v.HorizontalOffset);
  v.ToTop();
}

void History::Reselect() {
  buttons_.SelectButton(false);
  buttons_.SelectButton(true);
}

void History::ShowSummary() {
  state::ViewState& v = page_.View;
  v.ToTop();
  v.CursorColumn = page_.Window.Left;
  v.CursorRow = page_.Window.Top;
  uint32_t position = 0;
  if (lookup_.FindChapter(state::kSummaryName, false, position)) {
    v.TargetChapter = position;
    show_.ShowChapter(position);
  }
}

void History::ShowAt(const state::HistoryEntry& e, uint32_t position) {
  state::ViewState& v = page_.View;
  v.StartLine = e.StartLine;
  v.SelectedColumn = e.SelectedColumn;
  v.SelectedRow = e.SelectedRow;
  v.TargetChapter = position;
  // The offset and selection are set again in the callback, so changes ShowChapter makes to them
  // before calling it do not last.
  show_.ShowChapter(position, [&] {
    v.HorizontalOffset = e.HorizontalOffset;
    v.SelectedColumn = e.SelectedColumn;
    v.SelectedRow = e.SelectedRow;
    if (v.SelectedColumn > 0) Reselect();
    d_.text_screen.SetCursor({.row = v.CursorRow, .column = v.CursorColumn});
  });
}

void History::PopHistory() {
  state::ViewState& v = page_.View;
  if (history_.Count <= 0) {
    ShowSummary();
    return;
  }
  const state::HistoryEntry e = history_.Entries[history_.Count];
  v.TargetName.Assign(e.Name);
  uint32_t position = 0;
  if (lookup_.FindChapter(v.TargetName.View(), true, position))
    ShowAt(e, position);
  else
    ShowSummary();
  d_.text_screen.SetCursor({.row = v.CursorRow, .column = v.CursorColumn});
  // The entry goes even when its name was not found, so the next step back tries an older one.
  --history_.Count;
  furniture_.ShowCounters(v.CurrentLineNumber, v.LineCount);
}

}  // namespace lists

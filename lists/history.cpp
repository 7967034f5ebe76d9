/*
 * Keeps a stack of the places the user left and goes back to them, newest first. Slots are used
 * from 1, so HistoryCount is both the number of entries and the index of the newest. PushHistory
 * copies the current chapter and view, so it must run before either changes to the next chapter.
 * PopHistory looks the saved name up again and shows that place, or the summary if the lookup
 * fails.
 */
#include "lists/history.h"

#include <algorithm>

#include "view/window_image.h"

namespace lists {

void History::PushHistory() {
  auto& h = vars_.History;
  int& count = vars_.HistoryCount;
  // When full, entries 2 to 50 slide down to 1 to 49 and the count stays 50, so the new entry
  // lands in slot 50.
  if (count == state::MemvVars::kHistorySize)
    std::copy(h.begin() + 2, h.begin() + state::MemvVars::kHistorySize + 1, h.begin() + 1);
  else
    ++count;
  state::ViewState& v = vars_.View;
  state::MemvVars::HistoryEntry& e = h[count];
  e.Name.Assign(vars_.CurrentChapter.ChapterName);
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
  state::ViewState& v = vars_.View;
  v.ToTop();
  v.CursorColumn = vars_.Window.Left;
  v.CursorRow = vars_.Window.Top;
  uint32_t position = 0;
  if (lookup_.FindChapter(state::kSummaryName, false, position)) {
    v.TargetChapter = position;
    show_.ShowChapter(position);
  }
}

void History::ShowAt(const state::MemvVars::HistoryEntry& e, uint32_t position) {
  state::ViewState& v = vars_.View;
  v.StartLine = e.StartLine;
  v.SelectedColumn = e.SelectedColumn;
  v.SelectedRow = e.SelectedRow;
  v.TargetChapter = position;
  show_.ShowChapter(position, [&] {
    v.HorizontalOffset = e.HorizontalOffset;
    v.SelectedColumn = e.SelectedColumn;
    v.SelectedRow = e.SelectedRow;
    // Column 0 means there is no button to bring back.
    if (v.SelectedColumn > 0) Reselect();
    d_.text_screen.SetCursor({.row = v.CursorRow, .column = v.CursorColumn});
  });
}

void History::PopHistory() {
  state::ViewState& v = vars_.View;
  if (vars_.HistoryCount <= 0) {
    ShowSummary();
    return;
  }
  const state::MemvVars::HistoryEntry e = vars_.History[vars_.HistoryCount];
  v.TargetName.Assign(e.Name);
  uint32_t position = 0;
  if (lookup_.FindChapter(v.TargetName.View(), true, position))
    ShowAt(e, position);
  else
    ShowSummary();
  d_.text_screen.SetCursor({.row = v.CursorRow, .column = v.CursorColumn});
  // The entry goes even when its chapter was not found, so the next step back tries the one before
  // it.
  --vars_.HistoryCount;
  furniture_.ShowCounters(v.CurrentLineNumber, v.LineCount);
}

}  // namespace lists

/*
 * Lets the user pick a place in the history and cuts the history back to it, restoring the screen
 * on both ways out.
 */
#include "lists/history_list_box.h"

#include <algorithm>

#include "platform/pc/codepage.h"

namespace lists {

bool HistoryListBox::HistoryList() {
  furniture_.SaveScreen();
  const int n = std::clamp(history_.Count, 0, state::ChapterHistory::kSize);
  // An empty list would show nothing and say nothing.
  if (n == 0) {
    furniture_.MessageBox('E', platform::Cp850(kEmptyHistory));
    furniture_.RestoreScreen();
    return false;
  }
  window_.Draw(state::AsBytes(kHistoryTitle));

  const uint32_t chosen = window_.Choose(static_cast<uint32_t>(n), [this](uint32_t i) {
    window_.WriteEntry(history_.Entries[i].Name.View());
  });
  // List and history both count from 1: choosing 3 of 7 leaves a count of 3.
  if (chosen > 0) history_.Count = static_cast<int>(chosen);

  furniture_.RestoreScreen();
  return chosen > 0;
}

}  // namespace lists

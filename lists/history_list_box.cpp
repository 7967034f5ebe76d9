/*
 * Shows the history in the list window and cuts HistoryCount down to the chosen entry, which
 * leaves that entry on top of the stack.
 */
#include "lists/history_list_box.h"

#include <algorithm>

namespace lists {

namespace {
constexpr std::string_view kTitle = "      Historique       ";
}

bool HistoryListBox::HistoryList() {
  furniture_.SaveScreen();
  window_.Draw(state::AsBytes(kTitle));

  // The clamp keeps the rows within the slots that hold entries.
  const int n = std::clamp(vars_.HistoryCount, 0, state::MemvVars::kHistorySize);
  const uint32_t chosen = window_.Choose(static_cast<uint32_t>(n), [this](uint32_t i) {
    window_.WriteEntry(vars_.History[i].Name.View());
  });
  if (chosen > 0) vars_.HistoryCount = static_cast<int>(chosen);

  furniture_.RestoreScreen();
  return chosen > 0;
}

}  // namespace lists

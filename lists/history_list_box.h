#pragma once
// The history list: the chapters the user came from, oldest first, in the
// list window. Choosing entry k drops the entries above it; the page view
// then goes back, which pops entry k itself.
#include <string_view>

#include "lists/list_window.h"
#include "screen/devices.h"
#include "state/shared_state.h"
#include "view/furniture.h"

namespace lists {

inline constexpr std::string_view kHistoryTitle = "      Historique       ";
// UTF-8, shown in code page 850.
inline constexpr std::string_view kEmptyHistory = " L'historique est vide : aucune page à revoir ";

class HistoryListBox {
 public:
  HistoryListBox(state::ChapterHistory& history, view::Furniture& furniture, ListWindow& window)
      : history_(history), furniture_(furniture), window_(window) {}

  // TRUE when the user chose an entry (HistoryCount is then that entry);
  // FALSE for Esc, the history unchanged. The screen and the cursor are
  // restored exactly afterwards.
  bool HistoryList();

 private:
  state::ChapterHistory& history_;
  view::Furniture& furniture_;
  ListWindow& window_;
};

}  // namespace lists

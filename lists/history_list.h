#pragma once
// The history list: the chapters the user came from, oldest first, in the
// list window. Choosing entry k drops the entries above it; the page view
// then goes back, which pops entry k itself.
#include "lists/list_window.h"
#include "state/memv_vars.h"
#include "view/devices.h"
#include "view/memv_more.h"

namespace lists {

class HistoryListBox {
 public:
  HistoryListBox(view::Devices& devices, state::MemvVars& vars, view::MemvMore& more,
                 ListWindow& window)
      : d_(devices), vars_(vars), more_(more), window_(window) {}

  // TRUE when the user chose an entry (HistoryCount is then that entry);
  // FALSE for Esc, the history unchanged. The screen and the cursor are
  // restored exactly afterwards.
  bool HistoryList();

 private:
  view::Devices& d_;
  state::MemvVars& vars_;
  view::MemvMore& more_;
  ListWindow& window_;
};

}  // namespace lists

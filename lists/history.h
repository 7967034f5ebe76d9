#pragma once
// The history: the chapters the user came from, each with its exact place,
// so that going back returns there. At most 50 entries; the oldest falls off.
#include "document/chapter_lookup.h"
#include "state/shared_state.h"
#include "view/buttons.h"
#include "view/chapter_show.h"

namespace lists {

class History {
 public:
  History(state::PageState& page, state::ChapterHistory& history, screen::Devices& devices,
          view::Furniture& furniture, view::Buttons& buttons, view::ChapterShow& show,
          document::ChapterLookup& lookup)
      : page_(page),
        history_(history),
        d_(devices),
        furniture_(furniture),
        buttons_(buttons),
        show_(show),
        lookup_(lookup) {}

  // Records the chapter being left and resets the view for the next one.
  void PushHistory();
  // Goes back to the most recent entry (the summary when there is none, or
  // when its chapter no longer resolves).
  void PopHistory();
  // Shows the chapter at `position`, which the lookup found, at the
  // entry's place: the same first line, selected button and sideways
  // offset.
  void ShowAt(const state::HistoryEntry& e, uint32_t position);
  // Selects the next then the previous button: brings back a selection
  // saved as a row and column once the chapter is drawn again.
  void Reselect();

 private:
  void ShowSummary();

  state::PageState& page_;
  state::ChapterHistory& history_;
  screen::Devices& d_;
  view::Furniture& furniture_;
  view::Buttons& buttons_;
  view::ChapterShow& show_;
  document::ChapterLookup& lookup_;
};

}  // namespace lists

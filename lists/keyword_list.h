#pragma once
// The keyword index: every chapter name of the document in directory
// order, read straight from the document file one record per row as the
// rows come into view, so that a directory of any size opens at once.
#include <cstdint>

#include "document/chapter_lookup.h"
#include "lists/list_window.h"
#include "screen/devices.h"
#include "state/shared_state.h"
#include "view/furniture.h"

namespace lists {

class KeywordList {
 public:
  KeywordList(view::Furniture& furniture, ListWindow& window, document::ChapterLookup& lookup)
      : furniture_(furniture), window_(window), lookup_(lookup) {}

  // Shows the index over the page and lets the user choose; the screen and
  // the cursor are restored exactly afterwards. TRUE when the user
  // confirmed an entry: `position` is then what the lookup of its name
  // (silent, through the current chapter's aliases) gave, 0 when it found
  // nothing. FALSE for Esc, with `position` 0.
  bool KeywordIndex(uint32_t& position);
  // Whether the last confirmed entry's lookup found its chapter.
  bool ChapterFound() const { return found_; }

 private:
  // Reads record i into entry_, cut to the 20 bytes of the name.
  void ReadName(uint32_t i);
  // The first record whose name begins with `typed`, whatever the case of
  // its letters; 0 when none does.
  uint32_t FindTyped(state::Bytes typed);

  view::Furniture& furniture_;
  ListWindow& window_;
  document::ChapterLookup& lookup_;
  state::FixedText<264> entry_;  // the name of the record read last
  bool found_ = false;
};

}  // namespace lists

#pragma once
// The search as the user meets it: the "Rechercher ?" field, the
// "Recherche" list of the matching lines, the message when nothing
// matches, and the next match of the last search. The page stays exactly
// as it was until a match is opened: the screen is kept in a buffer of the
// search's own and the document is read by the search's own reader.
#include <array>
#include <cstdint>
#include <vector>

#include "document/chapter_lookup.h"
#include "lists/list_window.h"
#include "print/device_dialog.h"
#include "screen/devices.h"
#include "search/document_search.h"
#include "state/shared_state.h"
#include "view/furniture.h"
#include "view/page_view.h"

namespace search {

class SearchCommand {
 public:
  // `list` is a window of the wide geometry.
  SearchCommand(screen::Devices& devices, state::PageState& page,
                const state::DocumentFile& document, view::Furniture& furniture,
                lists::ListWindow& list, print::DeviceDialog& dialog,
                document::ChapterLookup& lookup)
      : d_(devices),
        page_(page),
        furniture_(furniture),
        list_(list),
        dialog_(dialog),
        lookup_(lookup),
        engine_(devices.pc.dos, document) {}

  // Asks for a text and lists the lines that hold it. TRUE when the user
  // chose one: its chapter's record is in FoundRecord, its position in
  // TargetChapter, and Chosen() says where the match lies.
  bool Search();
  // Straight to the first match after the current line, without the list
  // (the field is asked for when there was no search yet); TRUE as Search.
  bool NextMatch();
  const view::MatchPlace& Chosen() const { return chosen_; }

 private:
  // The text to search, into text_; FALSE for Esc or an empty field.
  bool Ask();
  // The matches from the line after the current one; at most `limit`.
  std::vector<Match> FindFromHere(size_t limit);
  uint32_t Choose(const std::vector<Match>& matches);
  void ShowRow(const Match& match);
  void NotFound();
  bool Open(const Match& match);
  void SaveScreen();
  void RestoreScreen();

  screen::Devices& d_;
  state::PageState& page_;
  view::Furniture& furniture_;
  lists::ListWindow& list_;
  print::DeviceDialog& dialog_;
  document::ChapterLookup& lookup_;
  DocumentSearch engine_;
  state::FixedText<74> text_;  // the last text searched
  view::MatchPlace chosen_;
  std::array<uint8_t, 2 * platform::kCells> screen_{};
};

}  // namespace search

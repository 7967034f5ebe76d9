#pragma once
// The bookmarks as the user meets them: Ctrl-D or Alt-S keeps the place on
// screen, Ctrl-B or Alt-G lists the place where the last run ended, then
// the bookmarks newest first, in the wide list window ("Signets"); Enter
// opens one, Del removes it. The place where a run ends is kept for the
// next.
#include <map>
#include <string>

#include "document/chapter_lookup.h"
#include "lists/bookmarks.h"
#include "lists/list_window.h"
#include "screen/devices.h"
#include "state/shared_state.h"
#include "view/furniture.h"

namespace lists {

class BookmarkList {
 public:
  BookmarkList(screen::Devices& devices, state::PageState& page, const state::PopupSaves& saves,
               view::Furniture& furniture, ListWindow& window, document::ChapterLookup& lookup,
               Bookmarks& bookmarks)
      : d_(devices),
        page_(page),
        saves_(saves),
        furniture_(furniture),
        window_(window),
        lookup_(lookup),
        bookmarks_(bookmarks) {}

  // Keeps the place on screen and says so until a key, or for a second.
  void AddBookmark();
  // The list. TRUE when the user chose a place whose chapter the lookup
  // found (TargetChapter and FoundRecord then name it): Chosen() is that
  // place. The screen and the cursor are restored exactly afterwards.
  bool BookmarkListBox();
  const Place& Chosen() const { return chosen_; }
  // Keeps the place of the text chapter on screen, or of the one under the
  // pop-ups and pictures shown, as where this run ended. Shows nothing: a
  // fault of the file is left for ExitNote.
  void SaveLastPlace();
  // The line for standard error once the terminal is given back, when the
  // bookmarks met a fault this run that no box has said yet; empty if none.
  std::string ExitNote() {
    const std::optional<Bookmarks::Problem> problem = bookmarks_.TakeProblem();
    return problem ? problem->line : std::string();
  }

  // The place the view shows in the chapter.
  static Place PlaceOf(const state::ViewState& view, const state::ChapterDescriptor& chapter);
  // What the list shows of a line: its in-line codes and hidden targets
  // left out, tabs and runs as the screen shows them.
  static std::basic_string<uint8_t> ShownText(state::Bytes line,
                                              const state::ChapterRecord& chapter);

 private:
  const Place& Entry(uint32_t i) const;
  void ShowEntry(uint32_t i);
  const std::basic_string<uint8_t>& Shown(const state::NameText& chapter);
  uint32_t Remove(uint32_t i);
  uint32_t Count() const;
  // The bookmarks' fault of this run in a box the next key closes, once;
  // FALSE when there was none to say.
  bool ShowProblem();

  screen::Devices& d_;
  state::PageState& page_;
  const state::PopupSaves& saves_;
  view::Furniture& furniture_;
  ListWindow& window_;
  document::ChapterLookup& lookup_;
  Bookmarks& bookmarks_;
  // What a chapter is shown as, by its name: its title, else its name;
  // each chapter read once a run.
  std::map<std::basic_string<uint8_t>, std::basic_string<uint8_t>> shown_;
  Place chosen_;
};

}  // namespace lists

#pragma once
// Showing a chapter: its background chapter first, then the chapter read
// into the line list and drawn in its frame.
#include <cstdint>
#include <functional>

#include "document/chapter_lookup.h"
#include "state/shared_state.h"
#include "view/screen_reader_ui.h"
#include "view/window_image.h"

namespace view {

class ChapterShow {
 public:
  ChapterShow(screen::Devices& devices, state::PageState& page, const state::ScriptRequest& request,
              Furniture& furniture, WindowImage& image, document::ChapterLookup& lookup)
      : d_(devices),
        page_(page),
        request_(request),
        furniture_(furniture),
        image_(image),
        lookup_(lookup) {}

  // Replaces the chapter on screen by the one at `position`, whose record
  // is in FoundRecord. A chapter drawn shows its frame and first lines as
  // soon as they are read; the pause that follows a chapter runs from
  // then, the rest of the chapter is read during it, and then `complete`
  // (the caller's cursor and selected button) runs and the title and the
  // counters are written, as the main loop writes them again after the
  // pause: the whole screen is on the terminal before the pause ends.
  void ShowChapter(uint32_t position, const std::function<void()>& complete = {});
  // Writes the chapter's title row, if it has one, in its background colour.
  void EraseTitle(const state::ChapterDescriptor& chapter);

 private:
  // TRUE when lines remain to be read: with `first_screen` set, only the
  // lines a window shows from the start line on are read.
  bool LoadChapter(uint32_t position, bool first_screen = false);
  void ReadRest();
  void EraseReplacedTitle();
  void ShowBackground(uint8_t n);

  screen::Devices& d_;
  state::PageState& page_;
  const state::ScriptRequest& request_;
  Furniture& furniture_;
  WindowImage& image_;
  document::ChapterLookup& lookup_;
};

}  // namespace view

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
  // (the caller's cursor, selected button and place) runs and the title
  // and the counters are written, as the main loop writes them again after
  // the pause.
  //
  // A chapter still not whole when the pause ends is returned with its
  // rest to read (Reading): `complete` runs then, on the lines read, which
  // hold the window and more; the counter shows the running count, and the
  // page view reads the rest between its key polls. A key typed after the
  // pause thus acts on the place the chapter opened at, the history's
  // return and the selected button included, as if it had been typed just
  // after the read: the user's key wins over the start position, and the
  // screen is the one the same keys give on the chapter read whole.
  void ShowChapter(uint32_t position, const std::function<void()>& complete = {});
  // Writes the chapter's title row, if it has one, in its background colour.
  void EraseTitle(const state::ChapterDescriptor& chapter);

  // The rest of a chapter whose pause ended before its read.
  bool Reading() const { return rest_; }
  // Reads one block more: TRUE while lines remain. After the last one the
  // counters are written, or, when memory ran out, the view goes back to
  // the chapter's start with its window empty.
  bool ReadStep();
  // Reads until the list holds `lines` text lines, or the whole chapter.
  void ReadTo(uint32_t lines);
  void FinishRead() {
    while (ReadStep()) {
    }
  }
  // The chapter is left before it is whole: the rest is not read, and the
  // lines read go with the chapter change.
  void StopRead();

 private:
  // TRUE when lines remain to be read: with `first_screen` set, only the
  // lines a window shows from the start line on are read.
  bool LoadChapter(uint32_t position, bool first_screen = false);
  // TRUE when the pause ended before the read.
  bool ReadDuringPause();
  void PresentOnTick();
  void EmptyWindowIfOutOfMemory();
  void EndRead();
  void EraseReplacedTitle();
  void ShowBackground(uint8_t n);

  screen::Devices& d_;
  state::PageState& page_;
  const state::ScriptRequest& request_;
  Furniture& furniture_;
  WindowImage& image_;
  document::ChapterLookup& lookup_;
  bool rest_ = false;
  uint16_t shown_at_ = 0;  // the tick the screen was last presented at, while reading
  // The view's start when the pause ended, which a read that runs out of
  // memory later goes back to.
  uint32_t start_line_ = 1, start_number_ = 1;
};

}  // namespace view

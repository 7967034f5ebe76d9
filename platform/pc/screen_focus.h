#pragma once
// What the user acts on, as the program's screen layer tells a backend
// (Backend::BoxOpened, ButtonSelected): the boxes it opened over the screen
// (prompts, messages, lists, pop-ups, a script's boxes) and the page's
// selected button. A backend that shows only part of the PC screen keeps
// the focus in sight: the text cursor with the box it is in, else the
// top-most box (and within it the box told inside it, such as a question's
// answers), else the selected button, else the top-left corner.
//
// A box or button is told once, when it is drawn; it is over once its
// corner cells no longer show what they showed then (the screen under it
// came back, or the page was drawn again), however that happened.
#include <cstdint>
#include <vector>

#include "platform/backend.h"
#include "platform/pc/video.h"

namespace platform {

// The cells to keep in sight: `need` always, `want` (which holds it) when
// there is room for it.
struct FocusTarget {
  ScreenArea need, want;
  bool operator==(const FocusTarget&) const = default;
};

class ScreenFocus {
 public:
  // A box was drawn on `video` over `area` (clamped to the screen). It is
  // the top-most box until another opens.
  void BoxOpened(const Video& video, ScreenArea area);
  // The page's selected button is drawn over `area`; nullptr: none is.
  void ButtonSelected(const Video& video, const ScreenArea* area);

  // The focus on `video` now; boxes and a button no longer on it are
  // forgotten.
  FocusTarget Current(const Video& video);
  // The boxes still open, bottom first (for tests).
  std::vector<ScreenArea> OpenBoxes(const Video& video);

 private:
  // An area and the cells at two of its opposite corners when it was drawn.
  struct Drawn {
    ScreenArea area;
    uint8_t first[2], last[2];
  };
  static Drawn Take(const Video& video, ScreenArea area);
  static bool StillShown(const Video& video, const Drawn& drawn);
  void Prune(const Video& video);

  std::vector<Drawn> boxes_;
  bool has_button_ = false;
  Drawn button_{};
};

}  // namespace platform

#pragma once
// The chapter information box: the descriptive tags of the chapter on
// screen over the page, and, when the chapter names a further-information
// chapter, the offer to open it.
#include "screen/devices.h"
#include "state/shared_state.h"
#include "view/furniture.h"

namespace lists {

class ChapterInfo {
 public:
  ChapterInfo(screen::Devices& devices, const state::PageState& page, view::Furniture& furniture)
      : d_(devices), page_(page), furniture_(furniture) {}

  // Shows the box and waits for the user; the screen and the cursor are
  // restored exactly afterwards. TRUE only when the chapter has a NOT tag
  // and the user answered O (key o or O, or a left click on the O).
  bool ChapterInfoBox();

 private:
  void DrawLabels(bool ask);
  void DrawValues();

  screen::Devices& d_;
  const state::PageState& page_;
  view::Furniture& furniture_;
};

}  // namespace lists

#pragma once
// The chapter information box: the descriptive tags of the chapter on
// screen over the page, and, when the chapter names a further-information
// chapter, the offer to open it.
#include "state/memv_vars.h"
#include "view/devices.h"
#include "view/memv_more.h"

namespace lists {

class ChapterInfo {
 public:
  ChapterInfo(view::Devices& devices, state::MemvVars& vars, view::MemvMore& more)
      : d_(devices), vars_(vars), more_(more) {}

  // Shows the box and waits for the user; the screen and the cursor are
  // restored exactly afterwards. TRUE only when the chapter has a NOT tag
  // and the user answered O (key o or O, or a left click on the O).
  bool ChapterInfoBox();

 private:
  void DrawLabels(bool ask);
  void DrawValues();

  view::Devices& d_;
  state::MemvVars& vars_;
  view::MemvMore& more_;
};

}  // namespace lists

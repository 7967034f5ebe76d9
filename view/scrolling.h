#pragma once
// Moving inside the chapter: lines, pages, first and last lines, sideways
// scrolling of wide lines. The current line is the one on the hidden
// cursor's row; the window scrolls only when the cursor is already on its
// last row (going down) or first row (going up).
#include <cstdint>

#include "state/shared_state.h"
#include "view/buttons.h"
#include "view/commands.h"
#include "view/window_image.h"

namespace view {

class Scrolling {
 public:
  Scrolling(screen::Devices& devices, state::PageState& page, Furniture& furniture,
            WindowImage& image, Buttons& buttons)
      : d_(devices), page_(page), furniture_(furniture), image_(image), buttons_(buttons) {}

  // Carries out a move request; any other request does nothing.
  void ScrollCommand(Request request);
  void LineDown(bool show, bool render);
  void LineUp(bool show);
  void PageDown();
  void PageUp();
  void GoTop();
  void GoBottom();

 private:
  void EndMove(int x, int y, bool show, bool backward);
  int Bottom() const;

  screen::Devices& d_;
  state::PageState& page_;
  Furniture& furniture_;
  WindowImage& image_;
  Buttons& buttons_;
};

}  // namespace view

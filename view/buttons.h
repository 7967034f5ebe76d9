#pragma once
// Buttons, the links of the text: found on the window image by their
// opening marker, one selected at a time, followed with Enter or a click.
#include <cstdint>
#include <functional>
#include <optional>

#include "state/shared_state.h"
#include "view/window_image.h"

namespace view {

class Buttons {
 public:
  // How a button is followed: the page view's jump to a named chapter.
  using Jump = std::function<void(state::Bytes name, bool report)>;

  Buttons(state::PageState& page, const state::ScriptRequest& request, WindowImage& image)
      : page_(page), request_(request), image_(image) {}
  void SetJump(Jump jump) { jump_ = std::move(jump); }

  // The offset of the first opening marker among `count` cells from
  // `start` (one cell for a count of 0), and the button's visible text.
  std::optional<int> FindButton(int start, int count, bool backward, state::FixedText<78>& text);
  // The next (or previous) button in the window, wrapping around; `chosen`
  // when the user asked for it (Tab, Shift-Tab, a click) rather than the
  // page selecting its first button as it is shown.
  void SelectButton(bool backward, bool chosen = false);
  // Clears the selection, painting the button back.
  void Deselect();
  // Jumps to the selected button's chapter.
  void ActivateButton();
  // A left click on the screen cell: TRUE when it was on a button, which
  // is then selected.
  bool ClickButton(int row, int column);

 private:
  void SelectAt(int offset, const state::FixedText<78>& text);

  state::PageState& page_;
  const state::ScriptRequest& request_;
  WindowImage& image_;
  Jump jump_;
};

}  // namespace view

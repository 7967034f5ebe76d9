#pragma once
// The viewer's input: clicks become keys according to where they land (the
// bottom bar, the list bar, the window's edges, a button), and keys become
// the page view's command events.
#include <cstdint>

#include "state/shared_state.h"
#include "view/buttons.h"
#include "view/window_image.h"

namespace view {

// The mouse's own keys for the previous and next chapter (Shift + click).
inline constexpr uint16_t kMousePrevious = 0xFE;
inline constexpr uint16_t kMouseNext = 0xFF;

class ViewerInput {
 public:
  ViewerInput(screen::Devices& devices, state::MemvVars& vars, Furniture& more, WindowImage& image,
              Buttons& buttons)
      : d_(devices), vars_(vars), furniture_(more), image_(image), buttons_(buttons) {}

  void GetKeyOrMouse(bool& extended, uint16_t& code);
  void ReadShiftState();
  // Waits for a command of the page view, the cursor on `cursor_row`.
  int GetCommand(int cursor_row);

 private:
  struct MouseKey {
    bool extended;
    uint16_t code;
    enum class After : uint8_t { kNone, kRelease, kRepeat, kDelay2, kDelay5 } after;
  };
  bool FromMouse(bool left, bool right, MouseKey& key);
  bool EdgeHit(bool left, bool right, MouseKey& key);
  void Finish(const MouseKey& key);

  screen::Devices& d_;
  state::MemvVars& vars_;
  Furniture& furniture_;
  WindowImage& image_;
  Buttons& buttons_;
};

}  // namespace view

#pragma once
// The viewer's input: clicks become keys according to where they land (the
// bottom bar, the list bar, the window's edges, a button), the wheel
// becomes the cursor keys, stand-in keys become the keys they stand for,
// and keys become the page view's requests.
#include <cstdint>
#include <functional>

#include "state/shared_state.h"
#include "view/buttons.h"
#include "view/commands.h"
#include "view/window_image.h"

namespace view {

// A key read by the page view and the request it makes.
struct Command {
  Key key;
  Request request = Request::kNone;
};

class ViewerInput {
 public:
  ViewerInput(screen::Devices& devices, state::PageState& page, state::Settings& settings,
              state::InputState& modes, Furniture& furniture, WindowImage& image, Buttons& buttons)
      : d_(devices),
        page_(page),
        settings_(settings),
        input_modes_(modes),
        furniture_(furniture),
        image_(image),
        buttons_(buttons) {}

  // The next key of the viewer and its lists: from a click, the wheel or
  // the keyboard, a stand-in given as the key it stands for.
  void GetKeyOrMouse(bool& extended, uint16_t& code);
  void ReadShiftState();
  // Waits for a key or click that makes a request of the page view, the
  // cursor on `cursor_row`, and reads it with the Shift held; `on_input`
  // runs after each key or click read, those that make no request
  // included. Alt-F1 is handled here: it makes none.
  Command GetCommand(int cursor_row, const std::function<void()>& on_input = {});

 private:
  struct MouseKey {
    Key key;
    enum class After : uint8_t { kNone, kRelease, kDelay } after;
    int ticks = 0;  // kDelay: the ticks to wait
  };
  bool FromMouse(bool left, bool right, MouseKey& key);
  bool EdgeHit(bool left, bool right, MouseKey& key);
  void Finish(const MouseKey& key);

  screen::Devices& d_;
  state::PageState& page_;
  state::Settings& settings_;
  state::InputState& input_modes_;
  Furniture& furniture_;
  WindowImage& image_;
  Buttons& buttons_;
  int wheel_steps_ = 0;  // wheel notches read and not yet given, down positive
};

}  // namespace view

#pragma once
// The viewer's input: clicks become keys according to where they land (the
// bottom bar, the list bar, the window's edges, a button), the wheel
// becomes the cursor keys, stand-in keys become the keys they stand for,
// and keys become the page view's requests.
#include <array>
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
  // Under tmux or GNU screen xterm sends Alt with a letter as the letter's
  // code with the high bit set, and the multiplexer does not pass on the
  // request to send Esc first: Alt-X arrives as "ø", or "Ø" with Shift.
  // These characters (bytes of the screen's code page, 0 for none) are then
  // read as Alt-X, unless `names_chapter` says the document has a chapter
  // of that one-letter name, which they open as any other letter does.
  void SetAltXLetters(std::array<uint8_t, 2> letters,
                      std::function<bool(uint8_t letter)> names_chapter);
  void ReadShiftState();
  // Waits for a key or click that makes a request of the page view, the
  // cursor on `cursor_row`, and reads it with the Shift held; `on_input`
  // runs after each key or click read, those that make no request
  // included. Alt-F1 is handled here: it makes none. `meanwhile`, when
  // given, is work done in steps while no input waits (the rest of a
  // chapter being read), TRUE while more remains; the screen is presented
  // before it, so that what the last key did shows at once.
  Command GetCommand(int cursor_row, const std::function<void()>& on_input = {},
                     const std::function<bool()>& meanwhile = {});

 private:
  void NextKey(bool& extended, uint16_t& code, const std::function<bool()>& meanwhile);
  struct MouseKey {
    Key key;
    enum class After : uint8_t { kNone, kRelease, kDelay } after;
    int ticks = 0;  // kDelay: the ticks to wait
  };
  bool FromMouse(bool left, bool right, MouseKey& key);
  bool IsAltXLetter(bool extended, uint16_t code) const;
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
  std::array<uint8_t, 2> alt_x_letters_{};
  std::function<bool(uint8_t)> names_chapter_;
};

}  // namespace view

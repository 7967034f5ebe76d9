/*
 * Waits for the mouse, the wheel or the keyboard and turns what comes into one key, then into a
 * request. GetCommand calls NextKey until PageTakes accepts the request; NextKey polls the mouse,
 * passes presses through FromMouse and EdgeHit, and otherwise reads the keyboard. ListMode decides
 * whether EdgeHit looks at the window's edges or at the list footer. ShiftHeld goes beside the key
 * to RequestOf, so each way out of NextKey must leave it matching the key returned.
 */
#include "view/viewer_input.h"

#include <algorithm>

#include "view/scrolling.h"

namespace view {

namespace {

// The key a left click on a bar field gives, and what follows it.
bool FromField(const BarField* f, Key& key, int& ticks) {
  // A field with key code 0 counts as no hit; `key` and `ticks` then stay as the caller set them.
  if (f == nullptr || f->key.code == 0) return false;
  key = f->key;
  ticks = f->repeat_ticks;
  return true;
}

// Wheel notches waiting at most: like keys, no more than the BIOS
// type-ahead buffer holds.
constexpr int kMostWheelSteps = static_cast<int>(platform::Keyboard::kCapacity);

}  // namespace

void ViewerInput::ReadShiftState() {
  input_modes_.ShiftHeld =
      (d_.pc.keyboard.ShiftFlags() & (platform::kLeftShift | platform::kRightShift)) != 0;
}

bool ViewerInput::EdgeHit(bool left, bool right, MouseKey& key) {
  const state::TextWindow& w = page_.Window;
  const int row = d_.mouse.MouseRow, column = d_.mouse.MouseColumn;
  if (!input_modes_.ListMode) {
    // The bottom row is tested first, so a window one row high scrolls only down. With both
    // buttons down on an edge no branch fits and no key is given.
    const bool bottom = row == w.Bottom, top = row == w.Top;
    Key edge;
    if (bottom && left && !right)
      edge = screen::kKeyDown;
    else if (bottom && right && !left)
      edge = screen::kKeyPgDn;
    else if (top && left && !right)
      edge = screen::kKeyUp;
    else if (top && right && !left)
      edge = screen::kKeyPgUp;
    else
      return false;
    key = {edge, MouseKey::After::kDelay, kHeldRepeatTicks};
    return true;
  }
  if (row == kListFooterAt.row && left) {
    int ticks = 0;
    if (!FromField(FieldAt(kListFooter, kListFooterAt.column, column), key.key, ticks))
      return false;
    // A field with repeat ticks is waited out and can be hit again while the button stays down;
    // one with 0 ticks acts once per press.
    key.after = ticks == 0 ? MouseKey::After::kRelease : MouseKey::After::kDelay;
    key.ticks = ticks;
    return true;
  }
  if (right) {
    key = {screen::kKeyEsc, MouseKey::After::kRelease};
    return true;
  }
  return false;
}

bool ViewerInput::FromMouse(bool left, bool right, MouseKey& key) {
  const state::TextWindow& w = page_.Window;
  const int row = d_.mouse.MouseRow, column = d_.mouse.MouseColumn;
  // With Shift the place of the click does not matter, so this comes before the tests of row and
  // column. If both buttons are down, the right one wins.
  if (input_modes_.ShiftHeld) {
    if (!left && !right) return false;
    // No wait for the release: a held button repeats.
    key = {right ? screen::kKeyMouseNext : screen::kKeyMousePrevious, MouseKey::After::kNone};
    return true;
  }
  // The bar takes clicks only when the window ends above it; otherwise its row belongs to the
  // window.
  if (row == kBottomBarAt.row && left && w.Bottom < kBottomBarAt.row) {
    int ticks = 0;
    if (!FromField(FieldAt(kBottomBar, kBottomBarAt.column, column), key.key, ticks)) return false;
    key.after = ticks == 0 ? MouseKey::After::kRelease : MouseKey::After::kDelay;
    key.ticks = ticks;
    return true;
  }
  if (right && row != w.Top && row != w.Bottom) {
    key = {screen::kKeyEsc, MouseKey::After::kRelease};
    return true;
  }
  if (right) return EdgeHit(left, right, key);
  if (left && !input_modes_.ListMode && row >= w.Top && row <= w.Bottom && column >= w.Left &&
      column <= w.Right) {
    // Buttons are tried before the edges, so a click on a button in the top or bottom row gives
    // Enter instead of scrolling.
    if (buttons_.ClickButton(row, column)) {
      key = {screen::kKeyEnter, MouseKey::After::kRelease};
      return true;
    }
  }
  return EdgeHit(left, right, key);
}

// Runs before NextKey returns the key, so the release or the delay is over by the time the caller
// acts on it.
void ViewerInput::Finish(const MouseKey& key) {
  switch (key.after) {
    case MouseKey::After::kNone:
      break;
    case MouseKey::After::kRelease:
      d_.mouse.WaitButtonsUp();
      break;
    case MouseKey::After::kDelay:
      d_.waits.Delay(static_cast<uint16_t>(key.ticks));
      break;
  }
}

void ViewerInput::GetKeyOrMouse(bool& extended, uint16_t& code) { NextKey(extended, code, {}); }

void ViewerInput::NextKey(bool& extended, uint16_t& code, const std::function<bool()>& meanwhile) {
  extended = false;
  code = 0;
  // `working` starts afresh in each call, so `meanwhile` may be called again by a later call after
  // it has returned false and must bear that.
  bool working = static_cast<bool>(meanwhile);
  if (working) d_.pc.Flush();
  // One step of the work while no input waits; the wait sleeps once it is done.
  const auto work = [&] { return working && (working = meanwhile()); };
  if (d_.mouse.MousePresent) {
    for (;;) {
      // Notches are given one per call: at -2 this call returns the up key and leaves -1 for the
      // next one.
      if (wheel_steps_ != 0) {
        // A notch is the cursor key, without Shift.
        const Key step = wheel_steps_ > 0 ? screen::kKeyDown : screen::kKeyUp;
        wheel_steps_ += wheel_steps_ > 0 ? -1 : 1;
        input_modes_.ShiftHeld = false;
        extended = step.extended;
        code = step.code;
        return;
      }
      d_.mouse.SetPointerVisible(true);
      bool left = false, right = false;
      int x, y;
      d_.mouse.ReadMouse(left, right, x, y);
      d_.mouse.PointerToCell();
      // Notches in opposite directions cancel out, and the clamp keeps a fast spin from scrolling
      // on long after the wheel stops.
      wheel_steps_ = std::clamp(wheel_steps_ + kLinesPerNotch * d_.mouse.Wheel, -kMostWheelSteps,
                                kMostWheelSteps);
      // Must come before FromMouse, which tests ShiftHeld.
      ReadShiftState();
      MouseKey key{};
      if (FromMouse(left, right, key)) {
        Finish(key);
        extended = key.key.extended;
        code = key.key.code;
        return;
      }
      // Goes back to the top to hand out the notches just read, ahead of a waiting key.
      if (wheel_steps_ != 0) continue;
      if (d_.waits.KeyPressed()) break;
      if (!work()) d_.pc.Idle();
    }
  } else {
    while (working && !d_.waits.KeyPressed()) work();
  }
  extended = d_.text_screen.ReadKey(code);
  if (IsAltXLetter(extended, code)) {
    extended = screen::kKeyAltX.extended;
    code = screen::kKeyAltX.code;
    input_modes_.ShiftHeld = false;
    return;
  }
  const Key key = screen::StoodFor({extended, code});
  if (key != Key{extended, code}) {
    // The key stood for carries no Shift.
    extended = key.extended;
    code = key.code;
    input_modes_.ShiftHeld = false;
    return;
  }
  ReadShiftState();
}

void ViewerInput::SetAltXLetters(std::array<uint8_t, 2> letters,
                                 std::function<bool(uint8_t letter)> names_chapter) {
  alt_x_letters_ = letters;
  names_chapter_ = std::move(names_chapter);
}

bool ViewerInput::IsAltXLetter(bool extended, uint16_t code) const {
  // Code 0 must be refused here, since an unused entry of alt_x_letters_ is 0 and would match it.
  // The upper limit keeps the cast to one byte below from losing bits.
  if (extended || code == 0 || code > 0xFF) return false;
  if (std::find(alt_x_letters_.begin(), alt_x_letters_.end(), code) == alt_x_letters_.end())
    return false;
  return !(names_chapter_ && names_chapter_(static_cast<uint8_t>(code)));
}

namespace {

// A request the page view acts on: a character only from 33 to 166.
bool PageTakes(const Command& c) {
  if (c.request == Request::kCharacter) return c.key.code >= 33 && c.key.code <= 166;
  return c.request != Request::kNone;
}

}  // namespace

Command ViewerInput::GetCommand(int cursor_row, const std::function<void()>& on_input,
                                const std::function<bool()>& meanwhile) {
  Command command;
  d_.text_screen.SetCursor({.row = cursor_row, .column = page_.Window.Left});
  furniture_.ShowLineNumber(page_.View.CurrentLineNumber);
  d_.text_screen.HideCursor();
  while (!PageTakes(command)) {
    // Set on each pass, so that clicks are judged by the window's edges even if something run in
    // between turned the list mode on.
    input_modes_.ListMode = false;
    NextKey(command.key.extended, command.key.code, meanwhile);
    if (on_input) on_input();
    command.request = screen::RequestOf(command.key, input_modes_.ShiftHeld);
    if (command.request == Request::kMonochrome) {
      settings_.MonoDisplay = !settings_.MonoDisplay;
      image_.RedrawFrame();
      image_.RedrawWindow();
      // The frame covered the title and the counters: written again, in
      // their own attributes in both modes.
      furniture_.ShowCounters(page_.View.CurrentLineNumber, page_.View.LineCount);
      // With no request left the loop waits for the next key, and the caller never sees the
      // switch.
      command.request = Request::kNone;
    }
    d_.text_screen.HideCursor();
  }
  return command;
}

}  // namespace view

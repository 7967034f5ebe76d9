#include "view/viewer_input.h"

#include "view/scrolling.h"

namespace view {

namespace {

struct HitArea {
  int first, last;
  bool extended;
  uint16_t code;
  bool repeat;  // held buttons repeat the key
};

// Row 25, left button: the bottom bar's words.
constexpr HitArea kBarAreas[] = {
    {1, 5, true, 0x47, false},   {7, 9, true, 0x4F, false},   {11, 11, true, 0x49, false},
    {13, 13, true, 0x51, false}, {15, 15, true, 0x48, true},  {17, 17, true, 0x50, true},
    {19, 19, true, 0x4B, true},  {21, 21, true, 0x4D, true},  {32, 35, false, 9, false},
    {37, 40, true, 0x0F, false}, {42, 44, false, 13, false},  {46, 48, false, 27, false},
    {50, 54, true, 0x76, false}, {66, 70, true, 0x77, false}, {72, 80, true, 0x3B, false},
};

// Row 21 of a list box, left button.
struct ListArea {
  int first, last;
  bool extended;
  uint16_t code;
  int delay;  // ticks to wait; 0: wait for the release
};
constexpr ListArea kListAreas[] = {
    {34, 38, false, 27, 0},  {40, 40, true, 0x49, 5}, {42, 42, true, 0x48, 2},
    {44, 44, true, 0x50, 2}, {46, 46, true, 0x51, 5}, {48, 52, false, 13, 0},
};

constexpr int kRepeatTicks = 3;
constexpr int kListRow = 21;

}  // namespace

void ViewerInput::ReadShiftState() {
  vars_.ShiftHeld =
      (d_.pc.keyboard.ShiftFlags() & (platform::kLeftShift | platform::kRightShift)) != 0;
}

bool ViewerInput::EdgeHit(bool left, bool right, MouseKey& key) {
  const state::TextWindow& w = vars_.Window;
  const int row = d_.mouse.MouseRow, column = d_.mouse.MouseColumn;
  if (!vars_.ListMode) {
    const bool bottom = row == w.Bottom, top = row == w.Top;
    if (bottom && left && !right)
      key = {true, 0x50, MouseKey::After::kRepeat};
    else if (bottom && right && !left)
      key = {true, 0x51, MouseKey::After::kRepeat};
    else if (top && left && !right)
      key = {true, 0x48, MouseKey::After::kRepeat};
    else if (top && right && !left)
      key = {true, 0x49, MouseKey::After::kRepeat};
    else
      return false;
    return true;
  }
  if (row == kListRow && left) {
    for (const ListArea& a : kListAreas) {
      if (column < a.first || column > a.last) continue;
      key = {a.extended, a.code,
             a.delay == 0   ? MouseKey::After::kRelease
             : a.delay == 2 ? MouseKey::After::kDelay2
                            : MouseKey::After::kDelay5};
      return true;
    }
    return false;
  }
  if (right) {
    key = {false, 27, MouseKey::After::kRelease};
    return true;
  }
  return false;
}

bool ViewerInput::FromMouse(bool left, bool right, MouseKey& key) {
  const state::TextWindow& w = vars_.Window;
  const int row = d_.mouse.MouseRow, column = d_.mouse.MouseColumn;
  if (vars_.ShiftHeld) {
    if (!left && !right) return false;
    // No wait for the release: a held button repeats.
    key = {true, right ? kMouseNext : kMousePrevious, MouseKey::After::kNone};
    return true;
  }
  if (row == 25 && left && w.Bottom < 25) {
    for (const HitArea& a : kBarAreas) {
      if (column < a.first || column > a.last) continue;
      key = {a.extended, a.code, a.repeat ? MouseKey::After::kRepeat : MouseKey::After::kRelease};
      return true;
    }
    return false;
  }
  if (right && row != w.Top && row != w.Bottom) {
    key = {false, 27, MouseKey::After::kRelease};
    return true;
  }
  if (right) return EdgeHit(left, right, key);
  if (left && !vars_.ListMode && row >= w.Top && row <= w.Bottom && column >= w.Left &&
      column <= w.Right) {
    if (buttons_.ClickButton(row, column)) {
      key = {false, 13, MouseKey::After::kRelease};
      return true;
    }
  }
  return EdgeHit(left, right, key);
}

void ViewerInput::Finish(const MouseKey& key) {
  switch (key.after) {
    case MouseKey::After::kNone:
      break;
    case MouseKey::After::kRelease:
      d_.mouse.WaitButtonsUp();
      break;
    case MouseKey::After::kRepeat:
      d_.waits.Delay(kRepeatTicks);
      break;
    case MouseKey::After::kDelay2:
      d_.waits.Delay(2);
      break;
    case MouseKey::After::kDelay5:
      d_.waits.Delay(5);
      break;
  }
}

void ViewerInput::GetKeyOrMouse(bool& extended, uint16_t& code) {
  extended = false;
  code = 0;
  if (d_.mouse.MousePresent) {
    for (;;) {
      d_.mouse.SetPointerVisible(true);
      bool left = false, right = false;
      int x, y;
      d_.mouse.ReadMouse(left, right, x, y);
      d_.mouse.PointerToCell();
      ReadShiftState();
      MouseKey key{};
      if (FromMouse(left, right, key)) {
        Finish(key);
        extended = key.extended;
        code = key.code;
        return;
      }
      if (d_.waits.KeyPressed()) break;
      d_.pc.Idle();
    }
  }
  extended = d_.text_screen.ReadKey(code);
  ReadShiftState();
}

int ViewerInput::GetCommand(int cursor_row) {
  int event = 0;
  d_.text_screen.SetCursor({.row = cursor_row, .column = vars_.Window.Left});
  furniture_.ShowLineNumber(vars_.View.CurrentLineNumber);
  d_.text_screen.HideCursor();
  while (event == 0) {
    vars_.ListMode = false;
    bool extended;
    uint16_t code;
    GetKeyOrMouse(extended, code);
    const int k = code + (extended ? 1000 : 0);
    if (k == 13)
      event = kEventEnter;
    else if (k == 9)
      event = kEventTab;
    else if (k == 8)
      event = kEventShiftTab;
    else if (k == 1015)
      event = kEventShiftTab;
    else if (k == 1025)
      event = kEventAltP;
    else if (k == 1018)
      event = kEventAltE;
    else if (k >= 1059 && k <= 1068)
      event = k - 750;
    else if (k == 27)
      event = kEventEsc;
    else if (k == 1104) {
      vars_.MonoDisplay = !vars_.MonoDisplay;
      image_.RedrawFrame();
      image_.RedrawWindow();
      // The frame covered the title and the counters: written again, in
      // their own attributes in both modes.
      furniture_.ShowCounters(vars_.View.CurrentLineNumber, vars_.View.LineCount);
    } else if (k > 1000)
      event = k;
    else if (k >= 33 && k <= 166)
      event = k;
    d_.text_screen.HideCursor();
  }
  return event;
}

}  // namespace view

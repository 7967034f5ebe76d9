#include "screen/waits.h"

namespace screen {

namespace {
constexpr uint8_t kCtrlC = 3;
}

void Waits::FlushKeyboard() {
  pc_.Poll();
  pc_.keyboard.Flush();
}

bool Waits::KeyPressed() {
  pc_.Poll();
  while (auto key = pc_.keyboard.Peek()) {
    if (key->character != kCtrlC) return true;
    pc_.keyboard.Take();
  }
  return false;
}

void Waits::WaitKeyOrClick() {
  FlushKeyboard();
  bool remembered = mouse_.PointerVisible;
  if (mouse_.MousePresent) mouse_.ShowPointer();
  for (;;) {
    if (mouse_.MousePresent) {
      bool left = false, right = false;
      int x, y;
      mouse_.ReadMouse(left, right, x, y);
      if (left || right) {
        mouse_.WaitButtonsUp();
        break;
      }
    }
    if (KeyPressed()) break;
    pc_.Idle();
  }
  mouse_.SetPointerVisible(remembered);
  FlushKeyboard();
}

void Waits::ShowChoice(uint8_t chosen, int row, int column, uint16_t attr, uint8_t other,
                       int other_row, int other_column, uint16_t other_attr) {
  uint8_t a[1] = {chosen}, b[1] = {other};
  boxes_.WriteAt(state::Bytes(a, 1), row, column, attr);
  boxes_.WriteAt(state::Bytes(b, 1), other_row, other_column, other_attr);
}

uint8_t Waits::ChooseOneOfTwo(int row1, int column1, int row2, int column2, uint16_t selected_attr,
                              uint16_t normal_attr, uint8_t letter1, uint8_t letter2) {
  FlushKeyboard();
  if (mouse_.MousePresent) {
    bool remembered = mouse_.PointerVisible;
    uint8_t choice = 0;
    for (;;) {
      mouse_.ShowPointer();
      bool left = false, right = false;
      int x, y;
      mouse_.ReadMouse(left, right, x, y);
      mouse_.PointerToCell();
      bool on1 = mouse_.MouseRow == row1 && mouse_.MouseColumn == column1;
      bool on2 = mouse_.MouseRow == row2 && mouse_.MouseColumn == column2;
      if (left && on1) {
        choice = letter1;
        ShowChoice(letter1, row1, column1, selected_attr, letter2, row2, column2, normal_attr);
      } else if ((left && on2) || right) {
        choice = letter2;
        ShowChoice(letter2, row2, column2, 0x0F, letter1, row1, column1, normal_attr);
      }
      if (choice) {
        mouse_.WaitButtonsUp();
        break;
      }
      if (KeyPressed()) break;
      pc_.Idle();
    }
    mouse_.SetPointerVisible(remembered);
    if (choice) return choice;
  }
  uint16_t code = 0;
  bool extended = text_screen_.ReadKey(code);
  // An extended key's scan code is not a letter (End is 4Fh, like "O").
  uint8_t key = extended || code > 0xFF ? 0 : UpperCase(static_cast<uint8_t>(code));
  if (key != 0 && key == UpperCase(letter1)) {
    ShowChoice(letter1, row1, column1, selected_attr, letter2, row2, column2, normal_attr);
    FlushKeyboard();
    return letter1;
  }
  if (key != 0 && key == UpperCase(letter2)) {
    ShowChoice(letter2, row2, column2, selected_attr, letter1, row1, column1, normal_attr);
    FlushKeyboard();
    return letter2;
  }
  FlushKeyboard();
  return key;
}

void Waits::Delay(uint16_t ticks) {
  ticker_.SetTickCount(0);
  while (ticker_.TickCount() <= ticks) pc_.IdleForTick();
}

}  // namespace screen

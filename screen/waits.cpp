/*
 * Polls the keyboard, mouse and tick counter for the viewer's waits, and decides which typed keys
 * are thrown away. The flushes record a discarded quit key in quit_asked_, which stays set until
 * TakeQuitAsked collects it. MarkPauseEnd prepares one later FlushAfterChapter, which uses the
 * mark up. The tick waits restart one shared counter, so a wait run inside another changes the
 * outer one's length.
 */
#include "screen/waits.h"

#include <algorithm>
#include <cstdlib>

#include "screen/key_requests.h"

namespace screen {

namespace {
constexpr uint8_t kCtrlC = 3;
constexpr Key kQuitKey = KeyOf(Request::kQuit);
// The searches below look for character 0 with this scan code, which only an extended key has.
// KeyOf gives a plain key when no row makes the request, so a missing row stops the build here
// too.
static_assert(kQuitKey.extended);
}  // namespace

void Waits::FlushKeyboard() {
  pc_.Poll();
  // Looked for before the flush, which empties the keyboard.
  if (pc_.keyboard.Holds(0, static_cast<uint8_t>(kQuitKey.code))) quit_asked_ = true;
  pc_.keyboard.Flush();
}

void Waits::MarkPauseEnd() {
  pc_.Poll();
  const platform::Keyboard& k = pc_.keyboard;
  pause_end_ = KeyboardMark{k.Size(), k.Flushes(), k.Taken()};
}

void Waits::FlushAfterChapter() {
  const std::optional<KeyboardMark> mark = std::exchange(pause_end_, std::nullopt);
  platform::Keyboard& k = pc_.keyboard;
  // A flush or a read since the mark means the oldest keys are no longer the ones counted, so the
  // partial flush gives way to a full one.
  if (!mark || k.Flushes() != mark->flushes || k.Taken() != mark->taken) return FlushKeyboard();
  // With 3 keys waiting at the mark and 5 now, the oldest 3 go and the last 2 stay for the page.
  for (size_t i = 0; i < mark->keys; ++i) {
    const std::optional<platform::KeyStroke> key = k.Peek();
    if (!key) break;
    if (key->character == 0 && key->scan == kQuitKey.code) quit_asked_ = true;
    k.DropOldest();
  }
}

bool Waits::KeyPressed() {
  pc_.Poll();
  while (auto key = pc_.keyboard.Peek()) {
    // Ctrl-C is dropped only from the front: Ctrl-C then A leaves A waiting, while one typed
    // behind A stays.
    if (key->character != kCtrlC) return true;
    pc_.keyboard.Take();
  }
  return false;
}

void Waits::WaitKeyOrClick() {
  // Keys typed before the call must not end the wait; the flush at the end drops the key that did.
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

void Waits::ShowChoice(uint8_t chosen, Cell at, uint16_t attr, uint8_t other, Cell other_at,
                       uint16_t other_attr) {
  uint8_t a[1] = {chosen}, b[1] = {other};
  boxes_.WriteAt(state::Bytes(a, 1), at, attr);
  boxes_.WriteAt(state::Bytes(b, 1), other_at, other_attr);
}

uint8_t Waits::ChooseOneOfTwo(Cell first, Cell second, uint16_t selected_attr, uint16_t normal_attr,
                              uint8_t letter1, uint8_t letter2) {
  FlushKeyboard();
  // The answers, brackets included, are what a narrow terminal must show of
  // the box they stand in.
  const int left = std::max(std::min(first.column, second.column) - 1, 1);
  // Columns 30 and 40 give 29 to 41, a width of 13; the limits keep an answer at the screen's edge
  // inside columns 1 to 80.
  const int right = std::min(std::max(first.column, second.column) + 1, 80);
  boxes_.BoxOpened({.top = std::min(first.row, second.row),
                    .left = left,
                    .height = std::abs(first.row - second.row) + 1,
                    .width = right - left + 1});
  if (mouse_.MousePresent) {
    bool remembered = mouse_.PointerVisible;
    uint8_t choice = 0;
    for (;;) {
      mouse_.ShowPointer();
      // Set afresh each turn, since ReadMouse leaves both untouched when the middle button is
      // held.
      bool left = false, right = false;
      int x, y;
      mouse_.ReadMouse(left, right, x, y);
      mouse_.PointerToCell();
      const Cell pointer{.row = mouse_.MouseRow, .column = mouse_.MouseColumn};
      const bool on1 = pointer == first, on2 = pointer == second;
      // A left click must hit the answer's exact cell, but a right click anywhere takes the second
      // answer.
      if (left && on1) {
        choice = letter1;
        ShowChoice(letter1, first, selected_attr, letter2, second, normal_attr);
      } else if ((left && on2) || right) {
        choice = letter2;
        ShowChoice(letter2, second, 0x0F, letter1, first, normal_attr);
      }
      if (choice) {
        mouse_.WaitButtonsUp();
        break;
      }
      if (KeyPressed()) break;
      pc_.Idle();
    }
    mouse_.SetPointerVisible(remembered);
    // Without a choice, the loop ended on a waiting key, which the code below reads.
    if (choice) return choice;
  }
  uint16_t code = 0;
  bool extended = text_screen_.ReadKey(code);
  // An extended key's scan code is not a letter (End is 4Fh, like "O").
  uint8_t key = extended || code > 0xFF ? 0 : UpperCase(static_cast<uint8_t>(code));
  // Both sides are upper-cased, so "o" matches "O", and the letter comes back as it was passed;
  // the test for 0 keeps extended keys out.
  if (key != 0 && key == UpperCase(letter1)) {
    ShowChoice(letter1, first, selected_attr, letter2, second, normal_attr);
    FlushKeyboard();
    return letter1;
  }
  if (key != 0 && key == UpperCase(letter2)) {
    ShowChoice(letter2, second, selected_attr, letter1, first, normal_attr);
    FlushKeyboard();
    return letter2;
  }
  FlushKeyboard();
  return key;
}

bool Waits::QuitKeyWaiting() const {
  return pc_.keyboard.Holds(0, static_cast<uint8_t>(kQuitKey.code));
}

// The tick count has 16 bits and never passes 0xFFFF: the longest wait
// is one tick shorter, rather than endless.
constexpr uint16_t kLongestWait = 0xFFFE;

void Waits::Delay(uint16_t ticks, const std::function<void()>& meanwhile) {
  ticks = std::min(ticks, kLongestWait);
  // With ticks 18 the loop ends at count 19, so work that takes 10 ticks leaves about 9 to wait.
  ticker_.SetTickCount(0);
  if (meanwhile) meanwhile();
  while (ticker_.TickCount() <= ticks) pc_.IdleForTicks(ticks + 1);
}

bool Waits::WaitKeyFor(uint16_t ticks) {
  ticks = std::min(ticks, kLongestWait);
  ticker_.SetTickCount(0);
  while (ticker_.TickCount() <= ticks) {
    // Tested before idling, so a key already waiting ends the wait at once.
    if (KeyPressed()) return true;
    pc_.Idle();
  }
  return false;
}

}  // namespace screen

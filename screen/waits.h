#pragma once
// Waits and keyboard helpers: flush, key test, waits, the two-letter choice, tick
// delays, upper-casing.
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "platform/pc/machine.h"
#include "screen/boxes.h"
#include "screen/mouse.h"
#include "screen/text_screen.h"
#include "screen/ticker.h"
#include "state/fixed_text.h"

namespace screen {

class Waits {
 public:
  Waits(platform::Machine& pc, TextScreen& text_screen, Boxes& boxes, Mouse& mouse, Ticker& ticker)
      : pc_(pc), text_screen_(text_screen), boxes_(boxes), mouse_(mouse), ticker_(ticker) {}

  // Empties the keyboard. An Alt-X among the keys thrown away is
  // remembered, so that a reader changing chapters without reading a key
  // (scripts that open each other) can still be left by the quit prompt.
  void FlushKeyboard();
  // A chapter's pause has ended while its read goes on: the keys typed
  // until now are the ones the flush after the chapter throws away, and
  // those typed from now on wait for the page.
  void MarkPauseEnd();
  void ForgetPauseEnd() { pause_end_.reset(); }
  // The flush after a chapter change: all the keys, or when the chapter's
  // pause ended before its read, the keys typed until then.
  void FlushAfterChapter();
  // TRUE once after a flush threw an Alt-X away.
  bool TakeQuitAsked() { return std::exchange(quit_asked_, false); }
  // TRUE when an Alt-X waits in the keyboard (it stays waiting).
  bool QuitKeyWaiting() const;
  // TRUE when a keystroke waits (it stays waiting); a waiting Ctrl-C is
  // thrown away first.
  bool KeyPressed();
  // Waits for a key or a click; the key is discarded.
  void WaitKeyOrClick();
  // letter1 or letter2 (as passed) for a key or click on either; any other
  // key comes back upper-cased, an extended key as 0.
  // The letters stand at the cells first and second on the screen.
  uint8_t ChooseOneOfTwo(Cell first, Cell second, uint16_t selected_attr, uint16_t normal_attr,
                         uint8_t letter1, uint8_t letter2);
  // Waits until more than `ticks` timer ticks have passed.
  void Delay(uint16_t ticks) { Delay(ticks, {}); }
  // The same, counted from before `meanwhile` runs: work done during the
  // wait shortens it.
  void Delay(uint16_t ticks, const std::function<void()>& meanwhile);
  // The same, ended early by a keystroke, which stays waiting: TRUE then.
  bool WaitKeyFor(uint16_t ticks);

  static uint8_t UpperCase(uint8_t ch) { return ch >= 'a' && ch <= 'z' ? ch - 32 : ch; }
  template <size_t N>
  static void UpperCase(state::FixedText<N>& text) {
    for (size_t i = 0; i < N && text[i] != 0; ++i) text[i] = UpperCase(text[i]);
  }

 private:
  void ShowChoice(uint8_t chosen, Cell at, uint16_t attr, uint8_t other, Cell other_at,
                  uint16_t other_attr);

  platform::Machine& pc_;
  TextScreen& text_screen_;
  Boxes& boxes_;
  Mouse& mouse_;
  Ticker& ticker_;
  bool quit_asked_ = false;
  // The keyboard when a chapter's pause ended: the keys waiting then, and
  // the flushes and reads so far, which must not have moved since.
  struct KeyboardMark {
    size_t keys;
    uint64_t flushes, taken;
  };
  std::optional<KeyboardMark> pause_end_;
};

}  // namespace screen

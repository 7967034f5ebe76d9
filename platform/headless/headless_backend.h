#pragma once
// A backend for tests: input comes from a script of keys, mouse events and
// pauses, one event at each wait of the program (keys, clicks and
// inspections only while it reads input, not during its delays, so that
// nothing is lost to a delay); a virtual clock moves only while the program waits, so delays
// cost no real time; the screen is read back as text and attributes.
#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/backend.h"
#include "platform/pc/clock.h"
#include "platform/pc/codepage.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/screen_focus.h"
#include "platform/pc/video.h"

namespace platform {

// Thrown when the program waits with nothing left in its script for longer
// than the stall limit: the scenario has ended with the program still
// waiting, where a real user would have had to do something.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("headless script exhausted while the program waits") {}
};

class HeadlessBackend final : public Backend {
 public:
  explicit HeadlessBackend(AdapterKind adapter = AdapterKind::kVga, uint8_t initial_mode = 3);

  // Script building. Each event is delivered at one waiting poll.
  HeadlessBackend& Char(uint8_t character, uint8_t shift = 0);
  HeadlessBackend& Type(std::string_view text);
  HeadlessBackend& Extended(uint8_t scan, uint8_t shift = 0);
  HeadlessBackend& Mouse(int column, int row, uint8_t buttons, uint8_t shift = 0);
  // Press then release a button on a cell.
  HeadlessBackend& Click(int column, int row, uint8_t button = 0x01);
  // Turn the wheel by `notches`, towards the user positive.
  HeadlessBackend& Wheel(int notches);
  HeadlessBackend& Pause(int milliseconds);
  // Calls `look` with the machine when the program reaches this point of
  // the script waiting for input: the screen is what the user sees then.
  HeadlessBackend& Inspect(std::function<void(const Machine&)> look);
  // The terminal hangs up when the program reaches this point waiting for
  // input: the run ends as the terminal backend ends it (ProgramExit 129).
  HeadlessBackend& HangUp();
  size_t Pending() const { return script_.size(); }

  // Called with the machine each time the program waits, before the screen
  // is presented: a test sees the screen as the user would at that moment,
  // its changes since the last wait still marked.
  void SetWaitObserver(std::function<void(const Machine&)> observer) {
    observer_ = std::move(observer);
  }

  // Each poll that does not wait then stands for `ms` of the program's
  // work: the clock moves on by that much, so does a pause at the front of
  // the script, and a key at its front is typed then, as by a user typing
  // while the program works. 0, the default, leaves such polls empty.
  void SetPollCostMs(int ms) { poll_cost_ns_ = int64_t{ms} * 1'000'000; }
  // How many keys were typed so, while the program worked.
  int KeysTypedWhileBusy() const { return keys_typed_busy_; }

  // How long the program may wait with an empty script, in virtual time.
  void SetStallLimitMs(int ms) { stall_limit_ns_ = int64_t{ms} * 1'000'000; }

  const Clock& GetClock() const override { return clock_; }
  VirtualClock& clock() { return clock_; }
  AdapterKind Adapter() const override { return adapter_; }
  uint8_t InitialMode() const override { return initial_mode_; }
  void Pump(Machine& machine, bool wait, int64_t deadline_ns) override;
  void Flush(Machine& machine) override;
  // The clock here is not the real one: waits for `fd` a short real time
  // and lets this clock reach the deadline; input stays for the reader,
  // not for the program.
  void PumpWatching(Machine& machine, int fd, int64_t deadline_ns) override;
  // On the virtual clock a delay passes in one step when the next event
  // cannot be handed over before its end (a key waits for a read): the
  // observer sees its screen once, as nothing changes it meanwhile.
  bool PassDelay(Machine& machine, int64_t until_ns) override;
  void BoxOpened(const Machine& machine, const ScreenArea& box) override;
  void ButtonSelected(const Machine& machine, const ScreenArea* button) override;
  // The whole screen is shown: there is no view to move back.
  void PageOpened(const Machine&) override {}
  // What the screen layer said the user acts on, as the terminal follows it.
  ScreenFocus& Focus() { return focus_; }

 private:
  struct Event {
    enum class Kind : uint8_t { kKey, kMouse, kWheel, kPause, kInspect, kHangUp } kind = Kind::kKey;
    KeyStroke key{};
    int column = 0, row = 0;
    uint8_t buttons = 0;
    uint8_t shift = 0;
    int notches = 0;
    int64_t pause_ns = 0;
    std::function<void(const Machine&)> look;
  };

  bool DueNow(const Machine& machine, const Event& e) const;
  void BusyPoll(Machine& machine);

  AdapterKind adapter_;
  uint8_t initial_mode_;
  VirtualClock clock_;
  std::deque<Event> script_;
  int64_t stall_limit_ns_ = 30'000'000'000;
  int64_t stalled_ns_ = 0;
  int64_t poll_cost_ns_ = 0;
  int keys_typed_busy_ = 0;
  std::function<void(const Machine&)> observer_;
  ScreenFocus focus_;
};

// The screen as the user would read it: row r (1-based) as UTF-8 text.
std::string ScreenRow(const Machine& machine, int row, CodePage page = CodePage::k850);
// `count` cells of row r from column c (both 1-based) as UTF-8 text.
std::string ScreenSpan(const Machine& machine, int row, int column, int count,
                       CodePage page = CodePage::k850);
// The whole screen, rows joined by newlines, trailing blanks kept.
std::string ScreenText(const Machine& machine, CodePage page = CodePage::k850);
// The attribute of the cell at (row, column), both 1-based.
uint8_t ScreenAttr(const Machine& machine, int row, int column);

}  // namespace platform

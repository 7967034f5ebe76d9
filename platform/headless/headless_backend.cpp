/*
 * Plays a script of input events into the machine on a virtual clock and reads its screen back.
 * The builder methods append to script_, and a waiting Pump presents the screen, then delivers the
 * front event if it is due or moves the clock to the deadline. BusyPoll uses up the script in
 * polls that do not wait, and PassDelay skips a whole delay. Pump and PassDelay add to the same
 * stalled_ns_, which ends the run once the script is empty for too long.
 */
#include "platform/headless/headless_backend.h"

#include <poll.h>

#include "platform/pc/machine.h"
#include "platform/pc/program_exit.h"

namespace platform {

namespace {
// Real milliseconds, unlike clock_: the longest sleep on fd before the machine idles for a tick.
constexpr int kWatchMs = 10;
}

HeadlessBackend::HeadlessBackend(AdapterKind adapter, uint8_t initial_mode)
    : adapter_(adapter), initial_mode_(initial_mode) {}

HeadlessBackend& HeadlessBackend::Char(uint8_t character, uint8_t shift) {
  Event e;
  e.kind = Event::Kind::kKey;
  e.key = KeyStroke{character, 0, shift};
  script_.push_back(e);
  return *this;
}

HeadlessBackend& HeadlessBackend::Type(std::string_view text) {
  for (char c : text) Char(static_cast<uint8_t>(c));
  return *this;
}

HeadlessBackend& HeadlessBackend::Extended(uint8_t scan, uint8_t shift) {
  Event e;
  e.kind = Event::Kind::kKey;
  e.key = KeyStroke{0, scan, shift};
  script_.push_back(e);
  return *this;
}

HeadlessBackend& HeadlessBackend::Mouse(int column, int row, uint8_t buttons, uint8_t shift) {
  Event e;
  e.kind = Event::Kind::kMouse;
  e.column = column;
  e.row = row;
  e.buttons = buttons;
  e.shift = shift;
  script_.push_back(e);
  return *this;
}

HeadlessBackend& HeadlessBackend::Click(int column, int row, uint8_t button) {
  // Two events, so the program gets the press and the release at two separate waits.
  return Mouse(column, row, button).Mouse(column, row, 0);
}

HeadlessBackend& HeadlessBackend::Wheel(int notches) {
  Event e;
  e.kind = Event::Kind::kWheel;
  e.notches = notches;
  script_.push_back(e);
  return *this;
}

HeadlessBackend& HeadlessBackend::Pause(int milliseconds) {
  Event e;
  e.kind = Event::Kind::kPause;
  // Widened before the multiplication: 3000 ms is 3,000,000,000 ns, too much for a 32-bit int.
  e.pause_ns = int64_t{milliseconds} * 1'000'000;
  script_.push_back(e);
  return *this;
}

HeadlessBackend& HeadlessBackend::Inspect(std::function<void(const Machine&)> look) {
  Event e;
  e.kind = Event::Kind::kInspect;
  e.look = std::move(look);
  script_.push_back(std::move(e));
  return *this;
}

HeadlessBackend& HeadlessBackend::HangUp() {
  Event e;
  e.kind = Event::Kind::kHangUp;
  script_.push_back(e);
  return *this;
}

// An event that is not due stays at the front and holds back those behind it, so the script keeps
// its order.
bool HeadlessBackend::DueNow(const Machine& machine, const Event& e) const {
  if (machine.WaitingForInput()) return true;
  // During a delay only time passes, and a held button may be let go.
  return e.kind == Event::Kind::kPause ||
         (e.kind == Event::Kind::kMouse && e.buttons == 0 && machine.mouse.Peek().buttons != 0);
}

void HeadlessBackend::BusyPoll(Machine& machine) {
  clock_.Advance(poll_cost_ns_);
  if (script_.empty()) return;
  Event& e = script_.front();
  if (e.kind == Event::Kind::kPause) {
    // At 5 ms a poll, a 12 ms pause goes to 7, 2, then -3 and is dropped; the 3 ms over are not
    // taken from the next event.
    e.pause_ns -= poll_cost_ns_;
    if (e.pause_ns <= 0) script_.pop_front();
  } else if (e.kind == Event::Kind::kKey && machine.WaitingForInput()) {
    machine.keyboard.Push(e.key);
    script_.pop_front();
    ++keys_typed_busy_;
  }
}

void HeadlessBackend::Pump(Machine& machine, bool wait, int64_t deadline_ns) {
  // Input arrives only while the program waits, unless polls cost time.
  if (!wait) {
    if (poll_cost_ns_ > 0) BusyPoll(machine);
    return;
  }
  // Observers and inspections see the screen with its changes still
  // marked, then it is presented.
  if (observer_) observer_(machine);
  // Inspections in a row all run in this one wait, and the event after them can still be delivered
  // in it.
  while (machine.WaitingForInput() && !script_.empty() &&
         script_.front().kind == Event::Kind::kInspect) {
    // Taken off the script before the call, so that a look that throws is not run again.
    auto look = std::move(script_.front().look);
    script_.pop_front();
    look(machine);
  }
  Flush(machine);
  if (script_.empty() || !DueNow(machine, script_.front())) {
    int64_t before = clock_.NowNs();
    // A wait with no deadline stands for all the time the stall limit allows.
    if (deadline_ns == kNoDeadline) deadline_ns = before + (stall_limit_ns_ - stalled_ns_) + 1;
    clock_.AdvanceTo(deadline_ns);
    if (script_.empty()) {
      stalled_ns_ += clock_.NowNs() - before;
      if (stalled_ns_ > stall_limit_ns_) throw ScriptExhausted();
    }
    return;
  }
  stalled_ns_ = 0;
  Event& e = script_.front();
  switch (e.kind) {
    case Event::Kind::kPause: {
      // Let time pass up to the deadline; the rest of the pause stays.
      int64_t step = std::max<int64_t>(deadline_ns - clock_.NowNs(), 1);
      if (step >= e.pause_ns) {
        clock_.Advance(e.pause_ns);
        script_.pop_front();
      } else {
        clock_.Advance(step);
        e.pause_ns -= step;
      }
      return;
    }
    case Event::Kind::kKey:
      machine.keyboard.Push(e.key);
      break;
    case Event::Kind::kMouse:
      machine.MouseEvent(e.column, e.row, e.buttons, e.shift);
      break;
    case Event::Kind::kWheel:
      machine.mouse.Wheel(e.notches);
      break;
    case Event::Kind::kInspect:
      break;  // handled above
    case Event::Kind::kHangUp:
      // Dropped here because the throw skips the pop at the end.
      script_.pop_front();
      throw ProgramExit{kHangUpExitCode};
  }
  script_.pop_front();
}

bool HeadlessBackend::PassDelay(Machine& machine, int64_t until_ns) {
  // A pause, or the release of a held button, can be due during a delay: Pump must then use it up
  // tick by tick.
  if (!script_.empty() && DueNow(machine, script_.front())) return false;
  if (observer_) observer_(machine);
  Flush(machine);
  const int64_t before = clock_.NowNs();
  clock_.AdvanceTo(until_ns);
  if (script_.empty()) {
    // Counted as in Pump, so a program that only loops over delays still reaches the stall limit.
    stalled_ns_ += clock_.NowNs() - before;
    if (stalled_ns_ > stall_limit_ns_) throw ScriptExhausted();
  }
  return true;
}

// Nothing is drawn: presenting only clears the change marks, so the next observer sees what
// changed since.
void HeadlessBackend::Flush(Machine& machine) { machine.video.ClearDirty(); }

void HeadlessBackend::PumpWatching(Machine& machine, int fd, int64_t deadline_ns) {
  pollfd p{fd, POLLIN, 0};
  ::poll(&p, 1, kWatchMs);
  machine.IdleForTick();
  (void)deadline_ns;  // the tick wait of IdleForTick is the same deadline
}

void HeadlessBackend::BoxOpened(const Machine& machine, const ScreenArea& box) {
  focus_.BoxOpened(machine.video, box);
}

void HeadlessBackend::ButtonSelected(const Machine& machine, const ScreenArea* button) {
  focus_.ButtonSelected(machine.video, button);
}

// Row and column must be at least 1: column 3 with count 2 reads the 0-based cells 2 and 3. A span
// past the right edge is cut there.
std::string ScreenSpan(const Machine& machine, int row, int column, int count, CodePage page) {
  std::string out;
  for (int c = column - 1; c < column - 1 + count && c < kColumns; ++c)
    AppendUtf8(out, ToUnicode(page, machine.video.CharAt(row - 1, c)));
  return out;
}

std::string ScreenRow(const Machine& machine, int row, CodePage page) {
  return ScreenSpan(machine, row, 1, kColumns, page);
}

std::string ScreenText(const Machine& machine, CodePage page) {
  std::string out;
  for (int r = 1; r <= kRows; ++r) {
    out += ScreenRow(machine, r, page);
    if (r < kRows) out += '\n';
  }
  return out;
}

uint8_t ScreenAttr(const Machine& machine, int row, int column) {
  return machine.video.AttrAt(row - 1, column - 1);
}

}  // namespace platform

/*
 * Joins the devices to one backend and turns each kind of wait into a backend call with its own
 * deadline. The backend gets the machine itself, so input can reach the devices during the call.
 */
#include "platform/pc/machine.h"

namespace platform {

Machine::Machine(Backend& backend, bool mouse_installed)
    : video(backend.Adapter(), backend.InitialMode()),
      mouse(mouse_installed),
      timer(backend.GetClock()),
      backend_(backend) {}

void Machine::MouseEvent(int column, int row, uint8_t buttons, uint8_t shift) {
  mouse.Event(column, row, buttons);
  keyboard.SetShiftFlags(shift);
}

void Machine::Poll() { backend_.Pump(*this, false, 0); }

void Machine::Idle() {
  ++input_waits_;
  waiting_for_input_ = true;
  backend_.Pump(*this, true, timer.TakeWatched() ? timer.NextTickNs() : kNoDeadline);
}

void Machine::IdleForTick() {
  // Cleared only for the sleep and set again afterwards, so that a later Poll counts as reading
  // input.
  waiting_for_input_ = false;
  timer.TakeWatched();
  backend_.Pump(*this, true, timer.NextTickNs());
  waiting_for_input_ = true;
}

void Machine::IdleForTicks(int count) {
  // The cast below would cut a larger count to 16 bits, turning 10000h into 0.
  if (count > 0xFFFF) return IdleForTick();
  waiting_for_input_ = false;
  timer.TakeWatched();
  const int64_t end = timer.CountReachedNs(static_cast<uint16_t>(count));
  // When the backend does not pass the delay, this sleeps at most to the next tick.
  if (!backend_.PassDelay(*this, end)) backend_.Pump(*this, true, timer.NextTickNs());
  waiting_for_input_ = true;
}

void Machine::IdleUntil(int64_t deadline_ns, bool reading_input) {
  waiting_for_input_ = reading_input;
  timer.TakeWatched();
  backend_.Pump(*this, true, deadline_ns);
  waiting_for_input_ = true;
}

void Machine::Flush() { backend_.Flush(*this); }

// The program is looked at on every tick as well: it may end without its
// terminal closing (a background job keeps it open).
void Machine::IdleOrReadable(int fd) {
  timer.TakeWatched();
  backend_.PumpWatching(*this, fd, timer.NextTickNs());
}

}  // namespace platform

#pragma once
// The PC's 18.2 Hz timer tick, derived from a clock: 1193182 / 65536 ticks a
// second. The counter is 16 bits and wraps; it can be set, as a delay does.
#include <cstdint>

#include "platform/pc/clock.h"

namespace platform {

class Timer {
 public:
  explicit Timer(const Clock& clock) : clock_(clock) {}

  // Reading the counter tells the next wait that the program watches the
  // time: that wait then wakes at the next tick (see TakeWatched).
  uint16_t TickCount() const;
  void SetTickCount(uint16_t value);
  // Clock time of the next tick, for a wait that must wake on it.
  int64_t NextTickNs() const;
  // Clock time at which the counter, as it now counts, reaches `count`.
  int64_t CountReachedNs(uint16_t count) const;

  // Whether the counter was read since the last call; clears the mark.
  bool TakeWatched() {
    const bool watched = watched_;
    watched_ = false;
    return watched;
  }

  static int64_t TicksAt(int64_t ns);
  static int64_t TickStartNs(int64_t tick);

 private:
  const Clock& clock_;
  int64_t offset_ = 0;  // added to the ticks of the clock
  mutable bool watched_ = false;
};

}  // namespace platform

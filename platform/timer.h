#pragma once
// The PC's 18.2 Hz timer tick, derived from a clock: 1193182 / 65536 ticks a
// second. The counter is 16 bits and wraps; it can be set, as a delay does.
#include <cstdint>

#include "platform/clock.h"

namespace platform {

class Timer {
 public:
  explicit Timer(const Clock& clock) : clock_(clock) {}

  uint16_t TickCount() const;
  void SetTickCount(uint16_t value);
  // Clock time of the next tick, for a wait that must wake on it.
  int64_t NextTickNs() const;

  static int64_t TicksAt(int64_t ns);
  static int64_t TickStartNs(int64_t tick);

 private:
  const Clock& clock_;
  int64_t offset_ = 0;  // added to the ticks of the clock
};

}  // namespace platform

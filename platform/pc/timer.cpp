/*
 * Converts clock nanoseconds to whole ticks and back; the counter is the tick number plus an
 * offset, cut to 16 bits on reading.
 */
#include "platform/pc/timer.h"

namespace platform {

namespace {
constexpr int64_t kPitHz = 1'193'182;
constexpr int64_t kDivisor = 65'536;
constexpr __int128 kNsPerSecond = 1'000'000'000;
}  // namespace

// The product needs 128 bits: in 64 it would overflow after about two hours.
int64_t Timer::TicksAt(int64_t ns) {
  return static_cast<int64_t>(__int128{ns} * kPitHz / (kDivisor * kNsPerSecond));
}

int64_t Timer::TickStartNs(int64_t tick) {
  // Smallest ns whose tick count is `tick` (ceiling division).
  __int128 num = __int128{tick} * kDivisor * kNsPerSecond;
  return static_cast<int64_t>((num + kPitHz - 1) / kPitHz);
}

uint16_t Timer::TickCount() const {
  watched_ = true;
  return static_cast<uint16_t>(TicksAt(clock_.NowNs()) + offset_);
}

void Timer::SetTickCount(uint16_t value) { offset_ = int64_t{value} - TicksAt(clock_.NowNs()); }

int64_t Timer::NextTickNs() const { return TickStartNs(TicksAt(clock_.NowNs()) + 1); }

// Undoes the offset: setting 0 at tick 100 stores -100, so count 5 falls on tick 105.
int64_t Timer::CountReachedNs(uint16_t count) const {
  return TickStartNs(int64_t{count} - offset_);
}

}  // namespace platform

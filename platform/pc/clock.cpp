/*
 * Reads CLOCK_MONOTONIC as one nanosecond count, so 2 s and 5 ns give 2'000'000'005.
 */
#include "platform/pc/clock.h"

#include <time.h>

namespace platform {

int64_t MonotonicClock::NowNs() const {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

}  // namespace platform

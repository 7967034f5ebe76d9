#pragma once
// Time source of the virtual PC. The terminal uses the monotonic clock; the
// headless backend a virtual clock that only moves while the program waits.
#include <cstdint>

namespace platform {

// A deadline that never comes: a wait that needs no timer tick sleeps until
// input, a signal or a resize.
inline constexpr int64_t kNoDeadline = INT64_MAX;

class Clock {
 public:
  virtual ~Clock() = default;
  // Nanoseconds since an arbitrary fixed origin; never goes backwards.
  virtual int64_t NowNs() const = 0;
};

class MonotonicClock final : public Clock {
 public:
  int64_t NowNs() const override;
};

class VirtualClock final : public Clock {
 public:
  int64_t NowNs() const override { return now_; }
  void AdvanceTo(int64_t ns) {
    if (ns > now_) now_ = ns;
  }
  void Advance(int64_t ns) { now_ += ns; }

 private:
  int64_t now_ = 0;
};

}  // namespace platform

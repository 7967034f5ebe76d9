#pragma once
// The 18.2 Hz tick counter every delay of the viewer rests on.
#include <cstdint>

#include "platform/pc/machine.h"

namespace screen {

class Ticker {
 public:
  // Module start-up: the counter starts at 0.
  explicit Ticker(platform::Machine& pc) : pc_(pc) { pc_.timer.SetTickCount(0); }

  uint16_t TickCount() const { return pc_.timer.TickCount(); }
  void SetTickCount(uint16_t value) { pc_.timer.SetTickCount(value); }

 private:
  platform::Machine& pc_;
};

}  // namespace screen

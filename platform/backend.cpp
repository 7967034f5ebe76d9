#include "platform/backend.h"

#include <poll.h>

#include "platform/machine.h"

namespace platform {

namespace {
constexpr int kWatchMs = 10;
}

void Backend::PumpWatching(Machine& machine, int fd, int64_t deadline_ns) {
  pollfd p{fd, POLLIN, 0};
  ::poll(&p, 1, kWatchMs);
  machine.IdleForTick();
  (void)deadline_ns;  // the tick wait of IdleForTick is the same deadline
}

}  // namespace platform

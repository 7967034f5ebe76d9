/*
 * Swaps the process's SIGINT and SIGPIPE dispositions for SIG_IGN and puts the old ones back at
 * the latest on destruction.
 */
#include "platform/pc/break_handlers.h"

#include <signal.h>

namespace platform {

struct BreakHandlers::Saved {
  struct sigaction interrupt {};
  struct sigaction pipe {};
};

BreakHandlers::BreakHandlers() : saved_(std::make_unique<Saved>()) {}

BreakHandlers::~BreakHandlers() { Restore(); }

void BreakHandlers::Install() {
  // A second pass would save SIG_IGN as the old disposition, and Restore() would then leave both
  // signals ignored.
  if (installed_) return;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &saved_->interrupt);
  sigaction(SIGPIPE, &ignore, &saved_->pipe);
  installed_ = true;
}

void BreakHandlers::Restore() {
  if (!installed_) return;
  sigaction(SIGINT, &saved_->interrupt, nullptr);
  sigaction(SIGPIPE, &saved_->pipe, nullptr);
  installed_ = false;
}

}  // namespace platform

#pragma once
// The break keys and failing-device errors in their POSIX form. While
// installed, an interrupt signal (the break keys) is ignored, and a write to
// a pipe or device whose reader has gone fails with an error code instead of
// ending the program, so the caller reports it in its own words.
#include <memory>

namespace platform {

class BreakHandlers {
 public:
  BreakHandlers();
  ~BreakHandlers();
  BreakHandlers(const BreakHandlers&) = delete;
  BreakHandlers& operator=(const BreakHandlers&) = delete;

  // Saves the current dispositions, then installs ours. Idempotent.
  void Install();
  // Puts the saved dispositions back. Idempotent.
  void Restore();
  bool Installed() const { return installed_; }

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
  bool installed_ = false;
};

}  // namespace platform

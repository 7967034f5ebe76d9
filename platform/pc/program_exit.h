#pragma once
// Ending the program with an exit code from deep inside it. The program's
// entry (or a test) catches it after the screen and terminal are restored.
#include <stdexcept>
#include <string>

namespace platform {

// The exit code when the terminal hangs up under the program (the shell's
// code for an end by SIGHUP).
inline constexpr int kHangUpExitCode = 129;

struct ProgramExit {
  int code;
  // What happened, one line for standard error once the terminal is given
  // back (UTF-8); empty when the screen said all.
  std::string message = {};
};

}  // namespace platform

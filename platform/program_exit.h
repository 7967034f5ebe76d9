#pragma once
// Ending the program with an exit code from deep inside it. The program's
// entry (or a test) catches it after the screen and terminal are restored.
#include <stdexcept>

namespace platform {

struct ProgramExit {
  int code;
};

}  // namespace platform

#pragma once
// The program: sets every module up, protects the run against the break
// keys, puts the display in a text mode, reads the command line, runs the
// viewer and leaves its closing banner on the screen.
#include <span>
#include <string>

#include "platform/pc/machine.h"

namespace startup {

// Runs the whole program on a machine; returns its exit code (0 after a
// normal run, the error's code after a fatal start-up error). `arguments`
// are the command-line words after the program name. After a fatal start-up
// error, `message` (when given) receives the line that says it for
// standard error; after a normal run, the line of a fault the screen did
// not say (the bookmarks' file), or nothing.
int RunProgram(platform::Machine& pc, std::span<const std::string> arguments,
               std::string* message = nullptr);

}  // namespace startup

#pragma once
// The authoring command:
//   lisezmoi-build [--reader FILE | --mz-stub | --bare] [--key N] SOURCE -o OUTPUT
//   lisezmoi-build --check SOURCE
// By default the document goes behind a copy of the reader: the
// "lisezmoi" next to this command, else the first one on PATH.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tools {

// What the command takes from the process it runs in.
struct CommandEnvironment {
  std::string own_path;             // this program's file
  std::optional<std::string> path;  // PATH
  std::optional<std::string> key;   // LISEZMOI_SCRAMBLE_KEY
  static CommandEnvironment FromProcess();
};

inline constexpr const char* kReaderName = "lisezmoi";

// `args` without the program's name. Exit code: 0 built (or checked), 1 the
// source has errors or the output cannot be written, 2 a usage error.
int RunBuild(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const CommandEnvironment& env);

// The reader a document goes behind when none is named; empty when none is
// found.
std::string FindDefaultReader(const CommandEnvironment& env);

}  // namespace tools

#pragma once
// The command line: the program's own options (--help, --version,
// -d FILE), then the DOS-style start chapter name and /CGA, /NB and /Fnnn.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "state/shared_state.h"

namespace startup {

// The options taken off the command line before the DOS-style arguments,
// so that a file name is never cut at its "/".
struct ProgramOptions {
  bool help = false, version = false;
  std::optional<std::string> document;  // -d FILE, --document FILE
  std::string error;                    // a usage error, for the user
  std::vector<std::string> rest;        // the DOS-style arguments, in order
};

// Takes -h/--help, --version, -d FILE, --document FILE and --document=FILE
// out of `argv` (the words after the program's name); "--" ends the options.
// Any other word that begins with "-" (but "-" alone) is an error, and so
// is any other word beside --help or --version.
ProgramOptions TakeProgramOptions(std::span<const std::string> argv);

// The texts the program prints for --help, for --version and with a usage
// error (to standard output, or standard error).
std::string UsageText();
// The line after a usage error that points at --help.
std::string HelpHint();
std::string HelpText();
std::string VersionText();

// The shell has already split and unquoted the words; an element that
// begins with "/" is further split before each "/" it holds, so that "/CGA/NB"
// gives two options.
std::vector<std::string> SplitArguments(std::span<const std::string> argv);

// Reads the arguments into SnowFree, MonoDisplay, StartBackground and
// StartChapterName: the start chapter is the last argument when it is not an
// option. An empty argument ends the list.
void ReadCommandLine(std::span<const std::string> arguments, state::Settings& settings);

}  // namespace startup

#pragma once
// How the commands start: a command line that does not parse is said with
// the usage and a hint to ask for --help, --help prints the usage and the help, --version the
// command's version and the document format's.
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace tools {

struct CommandText {
  std::string_view name, usage, help;
};

// The parse error of a command line that asks for --help or --version and
// says anything else too (`words` counts every word given); nothing when
// neither is asked for, or when it is alone.
std::optional<std::string> HelpOrVersionAlone(bool help, bool version, size_t words);

// The exit code when the command ends here (2 for the error, 0 for the help
// or the version); nothing when it goes on.
std::optional<int> StartCommand(const CommandText& command,
                                const std::optional<std::string>& parse_error, bool help,
                                bool version, std::ostream& out, std::ostream& err);

}  // namespace tools

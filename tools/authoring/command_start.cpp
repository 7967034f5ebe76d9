/*
 * Settles whether a command ends before its real work: HelpOrVersionAlone supplies a parse error
 * that the caller hands to StartCommand with its own.
 */
#include "tools/authoring/command_start.h"

#include "state/shared_state.h"

#ifndef LISEZMOI_VERSION
#define LISEZMOI_VERSION "0"
#endif

namespace tools {

std::optional<std::string> HelpOrVersionAlone(bool help, bool version, size_t words) {
  // A count of 1 means the request is the only word given.
  if ((!help && !version) || words == 1) return std::nullopt;
  return std::string(help ? "--help" : "--version") + " takes no other word";
}

std::optional<int> StartCommand(const CommandText& command,
                                const std::optional<std::string>& parse_error, bool help,
                                bool version, std::ostream& out, std::ostream& err) {
  // The error goes first because "--help x" sets both the help flag and an error, and must exit
  // with 2.
  if (parse_error) {
    err << command.name << ": " << *parse_error << "\n"
        << command.usage << "Try '" << command.name << " --help'.\n";
    return 2;
  }
  if (help) {
    out << command.usage << "\n" << command.help;
    return 0;
  }
  if (version) {
    out << command.name << " " << LISEZMOI_VERSION << " (documents V" << state::kVersionText
        << ")\n";
    return 0;
  }
  return std::nullopt;
}

}  // namespace tools

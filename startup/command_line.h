#pragma once
// The command line: a start chapter name and the options /CGA, /NB and /Fnnn.
#include <span>
#include <string>
#include <vector>

#include "state/shared_state.h"

namespace startup {

// The shell has already split and unquoted the words; an element that
// begins with "/" is further split before each "/" it holds, so that "/CGA/NB"
// gives two options.
std::vector<std::string> SplitArguments(std::span<const std::string> argv);

// Reads the arguments into SnowFree, MonoDisplay, StartBackground and
// StartChapterName: the start chapter is the last argument when it is not an
// option. An empty argument ends the list.
void ReadCommandLine(std::span<const std::string> arguments, state::MemvVars& vars);

}  // namespace startup

/*
 * Hands the arguments after the program's name to RunBuild and exits with its result.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/authoring/build_command.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return tools::RunBuild(args, std::cout, std::cerr, tools::CommandEnvironment::FromProcess());
}

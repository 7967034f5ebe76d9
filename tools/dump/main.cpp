/*
 * Hands the arguments after the program name to RunDump and returns its exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/dump/chapter_dump.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return tools::RunDump(args, std::cout, std::cerr);
}

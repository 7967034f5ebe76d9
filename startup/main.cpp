// The reader's entry: the terminal backend under the virtual PC, the
// program on top, the terminal restored whatever happens.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "document/scramble.h"
#include "platform/machine.h"
#include "platform/terminal/terminal_backend.h"
#include "startup/program.h"

int main(int argc, char** argv) {
  // A scrambling key that is not a number is a mistake to say, before the
  // terminal is taken over.
  if (const auto key =
          document::ScrambleKeyFrom(platform::Dos().GetEnv(document::kScrambleKeySetting));
      !key.ok) {
    std::fprintf(stderr, "lisezmoi: %s\n", key.error.c_str());
    return 2;
  }
  std::string error;
  auto backend = platform::TerminalBackend::Open(&error);
  if (!backend) {
    std::fprintf(stderr, "lisezmoi: %s\n", error.c_str());
    return 1;
  }
  platform::Machine pc(*backend);
  // The shell hands over text in the terminal's encoding; the reader
  // compares chapter names in its code page.
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    const std::basic_string<uint8_t> bytes = backend->UserText(argv[i]);
    arguments.emplace_back(bytes.begin(), bytes.end());
  }
  int code = 0;
  try {
    code = startup::RunProgram(pc, arguments);
  } catch (const std::exception& e) {
    backend->Shutdown();
    std::fprintf(stderr, "lisezmoi: %s\n", e.what());
    return 70;
  }
  backend->Shutdown();
  return code;
}

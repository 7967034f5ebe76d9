#pragma once
// Program execution, the DOS service in its POSIX form: the program runs on
// a pseudo-terminal of 80 x 25 whose output a terminal emulator turns into
// the PC's text screen, starting from the screen and cursor as they are, so
// that what the program writes lands over what was there and stays when it
// ends. Keys and clicks reach the program while it runs; the timer keeps
// counting and the backend keeps presenting and answering resizes.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/codepage.h"
#include "platform/pc/machine.h"

namespace platform {

// The status of a run as DOS gives it: from kProgramRan on the program ran
// (bits 8 to 14 the way it ended, bits 0 to 7 its exit code); below, the
// DOS error of a start that failed.
inline constexpr uint16_t kProgramRan = 0x8000;
inline constexpr uint16_t kNotEnoughMemory = 8;
inline constexpr uint16_t kBadFormat = 11;

struct ProgramCall {
  std::string path;               // the file to run, as exec takes it
  std::vector<std::string> argv;  // argv[0] included
};

// TRUE for a regular file the reader may execute.
bool IsProgramFile(const std::string& path);

// Runs the program to its end. `page` is the code page of the screen: the
// program's characters are shown in it, "?" for those it lacks.
uint16_t ExecuteProgram(Machine& pc, const ProgramCall& call, CodePage page);

// The DOS error code for the errno of a failed start.
uint16_t DosErrorForStart(int err);

}  // namespace platform

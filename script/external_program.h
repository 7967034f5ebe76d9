#pragma once
// The lines of a script that are not commands: each names a program to run
// with its arguments, or, after "*", a command for the shell. The program
// is found in the current directory first, then along PATH; it runs inside
// the PC screen (platform/terminal/program_runner.h) once the reader consents.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/pc/codepage.h"
#include "platform/pc/dos.h"
#include "platform/terminal/program_runner.h"
#include "screen/devices.h"
#include "script/consent.h"
#include "state/shared_state.h"

namespace script {

// The shell of "*" lines when COMSPEC does not name one.
inline constexpr std::string_view kDefaultShell = "/bin/sh";

// A program line taken apart: what would run, and the command line as the
// consent box shows it (code page bytes).
struct ResolvedProgram {
  bool found = false;
  platform::ProgramCall call;
  std::basic_string<uint8_t> shown;
};

// `line` has its runs expanded and its leading blanks removed. A line
// beginning with "*" runs the shell: with -c and the rest of the line when
// the line holds a blank, interactive otherwise. Any other line runs the
// program named by its first word, with the following words (split on
// blanks, nothing expanded) as its arguments: the program in the current
// directory when there is one, else the first along PATH; a name with a
// "/" is taken as written. Bytes of the code page become UTF-8.
ResolvedProgram ResolveProgramLine(const platform::Dos& dos, state::Bytes line,
                                   platform::CodePage page);

class ExternalPrograms {
 public:
  using ErrorBox = std::function<void(int code)>;

  ExternalPrograms(screen::Devices& devices, Consent& consent) : d_(devices), consent_(consent) {}

  // Runs the line (as stored); `line_counter` is the number the boxes show.
  void RunExternal(state::Bytes stored, uint32_t line_counter, const ErrorBox& error_box);
  // Runs the program and reports a start that failed.
  void RunProgram(const platform::ProgramCall& call, uint32_t line_counter);

 private:
  void DosErrorBox(uint16_t status, uint32_t line_counter);

  screen::Devices& d_;
  Consent& consent_;
};

}  // namespace script

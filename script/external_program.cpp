/*
 * Turns a script line into a program call, gets the reader's leave and runs it. RunExternal works
 * on an expanded and trimmed copy of the line, and ResolveProgramLine splits that into a path,
 * arguments in UTF-8 and a code page text for display. Resolving comes before consent, so the
 * question shows the path that would run, and a program that is not found gives an error box
 * instead of a question.
 */
#include "script/external_program.h"

#include "script/file_search.h"
#include "script/interpreter.h"
#include "text/lexer.h"
#include "view/furniture.h"

namespace script {

namespace {

// Code page bytes as the system's strings: ASCII as it is, the rest UTF-8.
std::string SystemText(state::Bytes bytes, platform::CodePage page) {
  std::string out;
  for (uint8_t b : bytes) {
    if (b < 0x80)
      out += static_cast<char>(b);
    else
      platform::AppendUtf8(out, platform::ToUnicode(page, b));
  }
  return out;
}

std::basic_string<uint8_t> Shown(std::string_view system_text, platform::CodePage page) {
  return platform::ToCodePage(page, system_text);
}

}  // namespace

ResolvedProgram ResolveProgramLine(const platform::Dos& dos, state::Bytes line,
                                   platform::CodePage page) {
  ResolvedProgram r;
  const size_t blank = line.find(kBlank);
  if (!line.empty() && line[0] == '*') {
    const std::string comspec = dos.GetEnv("COMSPEC").value_or("");
    // An empty COMSPEC counts as a missing one.
    const std::string shell = comspec.empty() ? std::string(kDefaultShell) : comspec;
    r.found = true;
    r.call.path = shell;
    r.call.argv = {shell};
    r.shown = Shown(shell, page);
    // The blank may stand anywhere in the line: "* ls -l" gives the arguments "-c" and " ls -l",
    // while "*ls" holds none and opens the shell without a command.
    if (blank != state::Bytes::npos) {
      const state::Bytes command = line.substr(1);
      r.call.argv.push_back("-c");
      r.call.argv.push_back(SystemText(command, page));
      r.shown += platform::Cp850(" -c ");
      r.shown += command;
    }
    return r;
  }

  const std::string name = SystemText(line.substr(0, blank), page);
  std::string path;
  if (ProgramExists(name)) {
    path = name.find('/') == std::string::npos ? "./" + name : name;
  } else if (name.find('/') == std::string::npos) {
    path = SearchPath(dos, name, "PATH").value_or("");
  }
  // A name with a "/" that is no program file ends here too, since PATH is searched for bare names
  // only.
  if (path.empty()) return r;
  r.found = true;
  r.call.path = path;
  r.call.argv = {name};
  r.shown = Shown(path, page);
  if (blank == state::Bytes::npos) return r;
  state::Bytes tail = line.substr(blank);
  // Blanks in a row produce no empty argument, and quotes group nothing. Two blanks between words
  // are shown as one, so the text matches the arguments and not the spacing typed.
  while (!tail.empty()) {
    const size_t start = tail.find_first_not_of(kBlank);
    if (start == state::Bytes::npos) break;
    tail = tail.substr(start);
    const size_t end = tail.find(kBlank);
    const state::Bytes word = tail.substr(0, end);
    r.call.argv.push_back(SystemText(word, page));
    r.shown += ' ';
    r.shown += word;
    tail = end == state::Bytes::npos ? state::Bytes() : tail.substr(end);
  }
  return r;
}

void ExternalPrograms::RunExternal(state::Bytes stored, uint32_t line_counter,
                                   const ErrorBox& error_box) {
  state::FixedText<264> work(stored);
  ExpandRuns(work);
  SkipBlanks(work);
  const platform::CodePage page =
      platform::CodePageFromSetting(d_.pc.dos.GetEnv("LISEZMOI_CODEPAGE").value_or("").c_str());
  const ResolvedProgram program = ResolveProgramLine(d_.pc.dos, work.View(), page);
  if (!program.found) return error_box(kProgramNotFound);
  // A refusal opens no error box; the script goes on with its next line.
  if (!consent_.Allowed(Consent::Kind::kProgram, state::Bytes(program.shown))) return;
  RunProgram(program.call, line_counter);
}

void ExternalPrograms::RunProgram(const platform::ProgramCall& call, uint32_t line_counter) {
  const platform::CodePage page =
      platform::CodePageFromSetting(d_.pc.dos.GetEnv("LISEZMOI_CODEPAGE").value_or("").c_str());
  const uint16_t status = platform::ExecuteProgram(d_.pc, call, page);
  if (status >= platform::kProgramRan) return;  // its exit code is not looked at
  DosErrorBox(status, line_counter);
}

void ExternalPrograms::DosErrorBox(uint16_t status, uint32_t line_counter) {
  const state::FixedText<9> number(view::RightAligned(line_counter).substr(0, 6));
  screen::Boxes& b = d_.boxes;
  b.DrawBox({.top = 11, .left = 10, .height = 3, .width = 60}, screen::kDialogBox);
  // The dots are overwritten in place: the five for the code start at column 12 + 11 = 23, the six
  // for the line number at 38. Rewording the text moves both.
  b.WriteAt("Erreur Dos ..... en ligne ...... du script de cet page.", {.row = 12, .column = 12},
            0x7C);
  b.WriteAt(number.View().substr(0, 6), {.row = 12, .column = 38}, 0x7F);
  const std::string code = view::RightAligned(status).substr(1);  // five characters
  b.WriteAt(code, {.row = 12, .column = 23}, 0x7F);
  d_.waits.WaitKeyOrClick();
}

}  // namespace script

// The reader's entry: its own options first, then the terminal backend
// under the virtual PC and the program on top, the terminal restored
// whatever happens. Every line on standard error has its control
// characters escaped: it may quote a file name or a setting's value.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "document/scramble.h"
#include "platform/pc/codepage.h"
#include "platform/pc/dos.h"
#include "platform/pc/machine.h"
#include "platform/terminal/program_ending.h"
#include "platform/terminal/terminal_backend.h"
#include "platform/terminal/terminal_options.h"
#include "startup/command_line.h"
#include "startup/program.h"
#include "startup/start_chapter.h"
#include "startup/viewer.h"

// The mark by which lisezmoi-build knows this program as a reader that a
// document can go behind (document::ReaderMark()).
[[gnu::used]] static const char kReaderMark[] = "Lisezmoi Reader: documents go behind it";

int main(int argc, char** argv) {
  // --help, --version and usage errors need no terminal: they are answered
  // before it is taken over.
  const std::vector<std::string> words(argv + 1, argv + argc);
  const startup::ProgramOptions options = startup::TakeProgramOptions(words);
  if (!options.error.empty()) {
    std::fprintf(stderr, "lisezmoi : %s\n%s%s", platform::EscapedText(options.error).c_str(),
                 startup::UsageText().c_str(), startup::HelpHint().c_str());
    return 2;
  }
  if (options.help || options.version) {
    std::fputs((options.help ? startup::HelpText() : startup::VersionText()).c_str(), stdout);
    return 0;
  }
  // A scrambling key that is not a number is a mistake to say, before the
  // terminal is taken over.
  platform::Dos dos;
  if (const auto key = document::ScrambleKeyFrom(dos.GetEnv(document::kScrambleKeySetting));
      !key.ok) {
    std::fprintf(stderr, "lisezmoi : %s\n", platform::EscapedText(key.error).c_str());
    return 2;
  }
  if (options.document) dos.SetProgramPath(*options.document);
  // The shell hands over text in the terminal's encoding; the reader
  // compares chapter names in its code page.
  const platform::terminal::TerminalOptions text =
      platform::terminal::ParseOptions(platform::terminal::CurrentEnvironment(-1));
  std::vector<std::string> arguments;
  for (const std::string& word : options.rest) {
    const std::basic_string<uint8_t> bytes = platform::ToCodePage(text.code_page, word, text.utf8);
    arguments.emplace_back(bytes.begin(), bytes.end());
  }
  // So is a start chapter the document does not have.
  if (const std::string wrong = startup::CheckStartChapter(dos, arguments); !wrong.empty()) {
    std::fprintf(stderr, "lisezmoi : %s\n", wrong.c_str());
    return 2;
  }
  std::string error;
  auto backend = platform::TerminalBackend::Open(&error);
  if (!backend) {
    // A missing document is the first thing to mend, terminal or not.
    if (!dos.IsRegularFile(dos.ProgramPath())) {
      std::fprintf(stderr, "%s\n",
                   platform::EscapedText(startup::MissingFileLine(dos.ProgramPath())).c_str());
      return startup::kProgramNotFound;
    }
    std::fprintf(stderr, "lisezmoi : %s\n", platform::EscapedText(error).c_str());
    return 1;
  }
  // What a document's programs leave behind becomes the reader's, to be
  // ended with it.
  platform::BecomeSubreaper();
  platform::Machine pc(*backend);
  if (options.document) pc.dos.SetProgramPath(*options.document);
  int code = 0;
  std::string message;
  try {
    code = startup::RunProgram(pc, arguments, &message);
  } catch (const std::exception& e) {
    backend->Shutdown();
    std::fprintf(stderr, "lisezmoi : %s\n", platform::EscapedText(e.what()).c_str());
    platform::EndChildren(platform::kReaderEnds);
    return 70;
  }
  backend->Shutdown();
  platform::EndChildren(platform::kReaderEnds);
  if (!message.empty()) std::fprintf(stderr, "%s\n", platform::EscapedText(message).c_str());
  return code;
}

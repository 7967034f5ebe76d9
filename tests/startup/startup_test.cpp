// The whole program on the headless machine: start-up errors, their boxes,
// waits and exit codes, and the video mode kept or restored.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/headless/headless_backend.h"
#include "platform/pc/machine.h"
#include "startup/program.h"

namespace startup {
namespace {

using platform::HeadlessBackend;
using platform::ScreenSpan;

// Counts characters by skipping UTF-8 continuation bytes (10xxxxxx): "é" is two bytes but counts
// once. At() takes its length in screen cells, one per character, so size() would ask for too
// many.
int CharCount(const std::string& utf8) {
  int n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

// The temporary stream closes at the end of its statement, so the content is on disk before the
// path is returned. The process id keeps test programs running side by side apart; within one
// process, reusing a name overwrites the earlier file.
std::string WriteFile(const std::string& name, const std::string& content) {
  std::string path = std::string(::testing::TempDir()) + "/" + name + std::to_string(::getpid());
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

// Runs the program and keeps the screen as it was at its first wait.
struct ProgramRun {
  // The observer captures this, so a ProgramRun must stay where it was built for as long as the
  // backend can call it. It is called again at later waits; seen makes the first one win, before
  // the box is cleared away.
  explicit ProgramRun(HeadlessBackend& b) : backend(b), pc(b) {
    backend.SetWaitObserver([this](const platform::Machine& m) {
      if (!seen) {
        first_wait = m.video.TextMemory();
        mode_at_wait = m.video.GetMode();
        seen = true;
      }
    });
  }
  int Start(std::vector<std::string> args = {}) { return RunProgram(pc, args, &message); }
  // Row and column count from 1, and a cell is two bytes, character then attribute: row 6, column
  // 8 is at 2 * (5 * 80 + 7) = 814. Bytes are turned from code page 850 into UTF-8 so that they
  // compare with the literals in the tests.
  std::string At(int row, int column, int count) const {
    std::string out;
    for (int c = column; c < column + count; ++c) {
      uint8_t b = first_wait[2 * ((row - 1) * 80 + c - 1)];
      platform::AppendUtf8(out, platform::ToUnicode(platform::CodePage::k850, b));
    }
    return out;
  }
  // The attribute is the byte after the character: 815 for row 6, column 8.
  uint8_t AttrAt(int row, int column) const {
    return first_wait[2 * ((row - 1) * 80 + column - 1) + 1];
  }

  HeadlessBackend& backend;
  platform::Machine pc;
  // 25 rows of 80 two-byte cells. It stays all zero if the program never waits, hence the check of
  // seen.
  std::array<uint8_t, 4000> first_wait{};
  uint8_t mode_at_wait = 0;
  bool seen = false;
  std::string message;  // the line for standard error
};

TEST(StartUp, AlteredDocumentShowsError102WaitsAndExitsWith102) {
  HeadlessBackend backend;
  ProgramRun run(backend);
  // A banner further on: a document moved, as an executable packer leaves it.
  run.pc.dos.SetProgramPath(WriteFile("altered", "MZ this is no document at all VELUMAR V2.48"));
  backend.Char(3, platform::kCtrl).Char(' ');  // Ctrl-C does not end the wait
  EXPECT_EQ(run.Start(), 102);
  ASSERT_TRUE(run.seen);
  std::string top = "┌";
  // 62 dashes and two corners make the 64 cells from column 8 to column 71.
  for (int i = 0; i < 62; ++i) top += "─";
  EXPECT_EQ(run.At(6, 8, 64), top + "┐");
  EXPECT_EQ(run.At(14, 8, 1), "└");
  EXPECT_EQ(run.At(8, 9, 61), "Attention !!!  Ce fichier a été altéré, il ne peut s'exécuter");
  EXPECT_EQ(run.At(9, 9, 61), "correctement.  Une  compression  du  fichier  à  l'aide  d'un");
  EXPECT_EQ(run.At(10, 9, 61), "compacteur  d'exécutables  peut en  être  la cause. Dans tous");
  EXPECT_EQ(run.At(11, 9, 61), "les cas remplacer le présent fichier par sa version originale");
  EXPECT_EQ(run.At(12, 9, 17), "de distribution. ");
  EXPECT_EQ(run.AttrAt(8, 9), 0x70);
  EXPECT_EQ(run.AttrAt(6, 8), 0x7F);
  // Column 71 is the right border, drawn in 0x70 where the top left corner has 0x7F: the frame has
  // a bright side and a dark one.
  EXPECT_EQ(run.AttrAt(10, 71), 0x70);
  // Nothing left in the queue shows that both keys were read: the Ctrl-C was taken and passed
  // over, and the space ended the wait.
  EXPECT_EQ(backend.Pending(), 0u);
  // Restored: the screen cleared in attribute 0, the cursor on row 25.
  EXPECT_EQ(run.pc.video.AttrAt(7, 20), 0x00);
  // The video's cursor counts from 0, unlike At(), and is read after the program has ended, not
  // from the saved screen.
  EXPECT_EQ(run.pc.video.CursorRow(), 24);
  EXPECT_EQ(run.pc.video.CursorColumn(), 0);
  EXPECT_EQ(run.pc.video.GetCursorShape().start, 6);
  EXPECT_EQ(run.pc.dos.OpenHandles(), 0u) << "the document file is closed";
  EXPECT_FALSE(run.pc.breaks.Installed());
}

TEST(StartUp, MissingProgramFileShowsError101AndAClickEndsIt) {
  HeadlessBackend backend;
  ProgramRun run(backend);
  run.pc.dos.SetEnvironment({"LISEZMOI_DOCUMENT=/nonexistent/doc"});
  backend.Click(1, 1);
  EXPECT_EQ(run.Start(), 101);
  const std::string text = " Fichier :/nonexistent/doc Non-Trouvé!!!";
  // Cells, not bytes: 10 for " Fichier :", 16 for the path and 14 for the rest. The text is
  // centred, so it starts at column 40 - 20 = 20; the frame's corner is two columns further left,
  // at 18.
  const int n = 40;
  EXPECT_EQ(run.At(12, 40 - n / 2, n), text);
  EXPECT_EQ(run.AttrAt(12, 40 - n / 2), 0x7C);
  EXPECT_EQ(run.At(11, 40 - (n + 4) / 2, 1), "┌");
}

// The system names files in UTF-8, the screen shows code page 850: the
// name in the box is the one typed, accents included, and a character the
// code page lacks is a "?".
TEST(StartUp, TheMissingFileIsNamedInTheScreensCodePage) {
  HeadlessBackend backend;
  ProgramRun run(backend);
  // The last character of the name is three bytes in UTF-8 but must give a single "?", which makes
  // the text 38 cells wide.
  run.pc.dos.SetEnvironment({"LISEZMOI_DOCUMENT=/tmp/été/日.doc"});
  backend.Click(1, 1);
  EXPECT_EQ(run.Start(), 101);
  const std::string text = " Fichier :/tmp/été/?.doc Non-Trouvé!!!";
  const int n = 38;
  EXPECT_EQ(run.At(12, 40 - n / 2, n), text);
}

TEST(StartUp, EachStartUpErrorGivesOneFrenchLineWithTheWholeFileName) {
  // At 106 characters the path is wider than the 80-column screen, so only the message can carry
  // it whole on one line.
  const std::string long_path = "/nonexistent/" + std::string(80, 'x') + "/document.exe";
  HeadlessBackend missing_backend;
  ProgramRun missing(missing_backend);
  missing.pc.dos.SetProgramPath(long_path);
  missing_backend.Char(' ');
  EXPECT_EQ(missing.Start(), 101);
  EXPECT_EQ(missing.message, "lisezmoi : fichier introuvable ou illisible : " + long_path);

  // A file that holds no document says what it plainly is, in its box and
  // its line; only a banner out of place blames a packer.
  struct Refused {
    const char* content;
    const char* box;  // row 9 or 8 of the box, from column 9
    std::string line;
  } refused[] = {
      {"MZ no document VELUMAR V2.48", "Attention !!!  Ce fichier a été altéré",
       " : ce fichier a été altéré, il ne contient pas de document lisible"},
      {"MZ no document", " Ce fichier ne contient pas de document lisezmoi.",
       " : ce fichier ne contient pas de document lisezmoi"},
      {"", " Ce fichier est vide : il ne contient pas de document.",
       " : ce fichier est vide, il ne contient pas de document"},
      {"@# Un guide\n:: Sommaire\n  Bonjour\n",
       " Ce fichier est la source d'un document, pas un document.",
       " : ce fichier est la source d'un document, pas un document : construisez-le avec "
       "lisezmoi-build"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.content);
    HeadlessBackend altered_backend;
    ProgramRun altered(altered_backend);
    const std::string path = WriteFile("altered_line", r.content);
    altered.pc.dos.SetProgramPath(path);
    altered_backend.Char(' ');
    EXPECT_EQ(altered.Start(), 102);
    EXPECT_EQ(altered.message, "lisezmoi : " + path + r.line);
    const std::string box = r.box;
    // The altered-file text fills several rows and starts on row 8; the shorter texts start on row
    // 9.
    const int row = box.starts_with("Attention") ? 8 : 9;
    // "Attention !!!  Ce fichier a été altéré" is 38 cells but 42 bytes; reading 42 cells would
    // take in the words that follow and fail.
    EXPECT_EQ(altered.At(row, 9, static_cast<int>(CharCount(box))), box);
  }

  HeadlessBackend old_backend;
  ProgramRun old(old_backend);
  // The version is the major number times 100 plus the minor: 210 is DOS 2.10, below the 3.00 the
  // program asks for. Exit code 100 also relies on the current directory holding no LISEZMOI.EXE.
  old.pc.dos.SetVersion(210);
  old_backend.Char(' ');
  EXPECT_EQ(old.Start(), 100);
  EXPECT_NE(old.message.find("LISEZMOI.EXE"), std::string::npos) << old.message;
}

// A file name chosen by whoever supplied the file reaches standard error
// with its control characters as codes: no title, no clipboard written.
TEST(StartUp, TheStartUpErrorLinesEscapeTheFileName) {
  // The final C2 9B is one character in UTF-8, the control U+009B, so it is shown as one code,
  // {x9B}, and not as two.
  const std::string hostile = "no\x1B]0;T\x07\x1B]52;c;SGVsbG8=\x07thing\xC2\x9B";
  const std::string shown = "no{x1B}]0;T{x07}{x1B}]52;c;SGVsbG8={x07}thing{x9B}";
  HeadlessBackend missing_backend;
  ProgramRun missing(missing_backend);
  missing.pc.dos.SetEnvironment({"LISEZMOI_DOCUMENT=/nonexistent/" + hostile});
  missing_backend.Char(13);
  EXPECT_EQ(missing.Start(), 101);
  EXPECT_EQ(missing.message, "lisezmoi : fichier introuvable ou illisible : /nonexistent/" + shown);

  HeadlessBackend altered_backend;
  ProgramRun altered(altered_backend);
  altered.pc.dos.SetProgramPath(WriteFile(hostile, "MZ no document"));
  altered_backend.Char(13);
  EXPECT_EQ(altered.Start(), 102);
  // Searched for rather than compared whole, because WriteFile puts a directory before the name
  // and the process id after it.
  EXPECT_NE(altered.message.find(shown), std::string::npos) << altered.message;
  EXPECT_EQ(altered.message.find_first_of("\x1B\x07"), std::string::npos);
}

TEST(StartUp, OldDosWithoutTheDosFileNameShowsError100) {
  HeadlessBackend backend;
  ProgramRun run(backend);
  run.pc.dos.SetVersion(210);
  backend.Char('x');
  EXPECT_EQ(run.Start(), 100);
  EXPECT_EQ(run.At(10, 20, 1), "┌");
  EXPECT_EQ(run.At(17, 59, 1), "┘");
  EXPECT_EQ(run.At(12, 24, 36), "Version de DOS inférieure à la 3.00.");
  EXPECT_EQ(run.At(13, 24, 35), "Pour faire fonctionner correctement");
  EXPECT_EQ(run.At(14, 24, 34), "ce programme avec ce DOS, veuillez");
  EXPECT_EQ(run.At(15, 24, 28), "le renommer en LISEZMOI.EXE.");
}

TEST(StartUp, OldDosOpensTheDosFileNameInTheCurrentDirectory) {
  auto dir = std::filesystem::path(::testing::TempDir()) / ("olddos" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The content is deliberately not a document: 102 then proves that the file was opened and
  // refused, where a file not found would give 100.
  std::ofstream(dir / "LISEZMOI.EXE") << "not a document";
  auto saved = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  HeadlessBackend backend;
  ProgramRun run(backend);
  run.pc.dos.SetVersion(330 - 100);
  backend.Char(' ');
  int code = run.Start();
  // The current directory belongs to the whole process, so it is put back before the result is
  // checked, and later tests do not run in the temporary one.
  std::filesystem::current_path(saved);
  EXPECT_EQ(code, 102) << "the file was found and opened as the document";
}

TEST(StartUp, TextModesSevenAndTwoAreKeptOthersSwitchToThreeAndComeBack) {
  struct Case {
    uint8_t initial, during;
  };
  // Mode 1 has 40 columns and 0x13 is graphics, so neither can show the 80-column box and both go
  // to mode 3 while it is up.
  for (Case c : {Case{7, 7}, Case{2, 2}, Case{3, 3}, Case{1, 3}, Case{0x13, 3}}) {
    HeadlessBackend backend(platform::AdapterKind::kVga, c.initial);
    ProgramRun run(backend);
    // A refused document is enough here: its error box brings the wait at which the mode is noted.
    run.pc.dos.SetProgramPath(WriteFile("mode", "no document"));
    backend.Char(' ');
    EXPECT_EQ(run.Start(), 102);
    // The cast prints the mode as a number; a uint8_t would go out as a character.
    EXPECT_EQ(run.mode_at_wait, c.during) << int(c.initial);
    EXPECT_EQ(run.pc.video.GetMode(), c.initial) << int(c.initial);
  }
}

}  // namespace
}  // namespace startup

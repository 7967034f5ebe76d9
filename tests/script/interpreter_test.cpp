// The interpreter on its own: a script chapter loaded from a document, run
// on the headless machine, its result and the state it leaves.
#include "script/interpreter.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_backend.h"
#include "tests/document/document_fixture.h"

namespace script {
namespace {

// Lines go in between Text and End, so the chapter is complete when it is returned. The kind is
// 'E' for the script and 'T' for the chapters it names.
tools::Chapter Chapter(std::string_view name, std::vector<std::string> lines, uint8_t kind) {
  tools::Chapter c = tools::Chapter::Text(name, kind);
  for (const std::string& l : lines) c.Line(l);
  c.End();
  return c;
}

struct ScriptRun {
  // Members are built in the order written, and later ones take earlier ones: pc needs backend,
  // devices needs pc, interpreter needs furniture. Keep that order when adding one.
  testdoc::OpenedDocument doc;
  platform::HeadlessBackend backend;
  platform::Machine pc{backend};
  screen::Devices devices{pc};
  view::Furniture furniture{devices, doc.vars.Page, doc.vars.Request};
  Interpreter interpreter{devices,        doc.vars.Page, doc.vars.Request,
                          doc.vars.Print, furniture,     doc.lookup};

  explicit ScriptRun(std::vector<std::string> script)
      : doc(testdoc::Plan({Chapter("Sommaire", {"s"}, 'T'), Chapter("Cible", {"c"}, 'T'),
                           Chapter("Script", std::move(script), 'E')})) {
    pc.dos.SetEnvironment({"LISEZMOI_TRUST=allow"});
  }
  // EXPECT_TRUE does not stop the test, so after a failed load the interpreter still runs.
  // Repeated calls on one ScriptRun share its variables and screen.
  view::ScriptOutcome From(uint32_t start_line) {
    EXPECT_TRUE(doc.Load("Script", start_line));
    return interpreter.RunPageScript();
  }
};

TEST(Interpreter, AChapterCommandHandsOverAndLeavesTheLineAfterIt) {
  struct Expected {
    std::string command;
    view::ScriptOutcome result;
  };
  // The last command is in lower case with extra blanks around it, yet must give the same target
  // name as the others.
  for (const Expected& e : {Expected{"IMPRIME Cible", view::ScriptOutcome::kPrint},
                            Expected{"EXTRAIT Cible", view::ScriptOutcome::kExtract},
                            Expected{"BOUTON Cible", view::ScriptOutcome::kOpen},
                            Expected{"  charge   Cible", view::ScriptOutcome::kLoad}}) {
    SCOPED_TRACE(e.command);
    ScriptRun r({"ECRIT 1 1 7 un", e.command, "ECRIT 1 1 7 trois"});
    // A set flag would end the script before its first line.
    r.doc.vars.Print.PrintFailed = false;
    EXPECT_EQ(r.From(1), e.result);
    EXPECT_EQ(r.doc.vars.Page.View.StartLine, 3u);
    EXPECT_EQ(r.doc.vars.Page.View.TargetName.Str(), "Cible");
    EXPECT_EQ(platform::ScreenSpan(r.pc, 1, 1, 5), "un   ");

    // Resumed, only the third line runs, and the script ends.
    EXPECT_EQ(r.From(3), view::ScriptOutcome::kEnded);
    EXPECT_EQ(platform::ScreenSpan(r.pc, 1, 1, 5), "trois");
  }
}

TEST(Interpreter, AResumePointPastTheEndRunsNothing) {
  ScriptRun r({"ECRIT 1 1 7 x"});
  EXPECT_EQ(r.From(10), view::ScriptOutcome::kEnded);
  EXPECT_EQ(platform::ScreenSpan(r.pc, 1, 1, 1), " ");
  EXPECT_EQ(r.backend.Pending(), 0u);
}

TEST(Interpreter, AFailedPrintStopsEveryScriptUntilAPrintStartsAgain) {
  ScriptRun r({"ECRIT 1 1 7 x"});
  r.doc.vars.Print.PrintFailed = true;
  EXPECT_EQ(r.From(1), view::ScriptOutcome::kEnded);
  EXPECT_EQ(platform::ScreenSpan(r.pc, 1, 1, 1), " ");
  // The interpreter leaves the flag as it found it.
  EXPECT_TRUE(r.doc.vars.Print.PrintFailed);

  // Without the flag, this line would give kPrint, as in the first test, so the flag is looked at
  // before any command.
  ScriptRun print({"IMPRIME Cible"});
  print.doc.vars.Print.PrintFailed = true;
  EXPECT_EQ(print.From(1), view::ScriptOutcome::kEnded) << "not even the print that would clear it";
}

TEST(Interpreter, DestinationsAndScreenFlagKeepWhatTheLineSays) {
  ScriptRun r({"DESTPRN lpt2", "ECRAN on"});
  r.From(1);
  EXPECT_EQ(r.doc.vars.Print.OutputDevice.Str(), "lpt2") << "file names tell upper from lower case";
  EXPECT_TRUE(r.doc.vars.Request.ScreenOn);

  ScriptRun file({"destprn   Sortie/Fichier.TXT", "ECRAN OFF"});
  // Starting from true makes the false below the work of ECRAN OFF.
  file.doc.vars.Request.ScreenOn = true;
  file.From(1);
  EXPECT_EQ(file.doc.vars.Print.OutputDevice.Str(), "Sortie/Fichier.TXT");
  EXPECT_FALSE(file.doc.vars.Request.ScreenOn);

  // A path past DOS's 65 characters is kept whole.
  const std::string path = "/home/marie/Documents/" + std::string(100, 'x') + "/extrait.txt";
  // The path has 22 + 100 + 12 = 134 characters.
  ScriptRun long_path({"DESTPRN " + path});
  long_path.From(1);
  EXPECT_EQ(long_path.doc.vars.Print.OutputDevice.Str(), path);

  ScriptRun empty({"DESTPRN"});
  // A name is set beforehand, so only the bare DESTPRN can have emptied it.
  empty.doc.vars.Print.OutputDevice.Assign("PRN");
  empty.From(1);
  EXPECT_TRUE(empty.doc.vars.Print.OutputDevice.Empty()) << "the next print asks";
}

}  // namespace
}  // namespace script

// Lines of a script that run programs: how a line becomes a program and its
// arguments, and the programs run inside the reader's screen, with the
// reader's consent, on the headless machine; the prints and extractions a
// script asks for, to the destination it names or the one chosen.
#include "script/external_program.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pc/program_exit.h"
#include "platform/terminal/program_ending.h"
#include "tests/startup/reader_fixture.h"

namespace script {
namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, removed at the end.
struct Folder {
  fs::path root;
  Folder() {
    static int serial = 0;
    // The process id keeps test processes running side by side apart, and the counter keeps apart
    // the folders made within one process.
    root = fs::path(::testing::TempDir()) /
           ("programs" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    fs::create_directories(root);
  }
  ~Folder() { fs::remove_all(root); }
  // A file holding `text`, executable when asked.
  std::string File(const std::string& relative, const std::string& text, bool executable) {
    const fs::path p = root / relative;
    fs::create_directories(p.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the mode is set and before a test runs the file.
    std::ofstream(p) << text;
    ::chmod(p.c_str(), executable ? 0755 : 0644);
    return p.string();
  }
  std::string Dir(const std::string& relative) {
    fs::create_directories(root / relative);
    return (root / relative).string();
  }
};

// Runs with the current directory set to `dir`, then puts it back.
struct InDirectory {
  // This initializer runs before the constructor's body, so it records the directory in use before
  // the change.
  fs::path saved = fs::current_path();
  explicit InDirectory(const std::string& dir) { fs::current_path(dir); }
  ~InDirectory() { fs::current_path(saved); }
};

// Each call gets a Dos of its own holding just the settings in `env`, so the PATH and COMSPEC of
// whoever runs the tests play no part. The line is read as code page 850.
ResolvedProgram Resolve(std::vector<std::string> env, std::string_view line) {
  platform::Dos dos;
  dos.SetEnvironment(std::move(env));
  return ResolveProgramLine(dos, state::AsBytes(line), platform::CodePage::k850);
}

std::string Shown(const ResolvedProgram& r) { return std::string(r.shown.begin(), r.shown.end()); }

TEST(ProgramLines, TheCurrentDirectoryFirstThenTheFirstPathDirectoryWithAProgram) {
  Folder f;
  const std::string work = f.Dir("work"), elsewhere = f.Dir("elsewhere");
  f.File("work/outil", "#!/bin/sh\n", true);
  f.File("a/outil", "not a program\n", false);  // not executable: passed over
  f.Dir("b/outil");                             // a directory: passed over
  const std::string in_c = f.File("c/outil", "#!/bin/sh\n", true);
  f.File("d/outil", "#!/bin/sh\n", true);
  // The first two directories hold something called outil that cannot be run, so the search has to
  // go on to the third. The fourth holds a program too and must lose to it. The slash after the
  // third checks that a directory may be written with one.
  const std::string path =
      "PATH=" + f.Dir("a") + ":" + f.Dir("b") + ":" + f.Dir("c") + "/:" + f.Dir("d");
  {
    // The block puts the directory back before the cases below, which need a current directory
    // without an outil.
    InDirectory cd(work);
    const ResolvedProgram r = Resolve({path}, "outil -l");
    ASSERT_TRUE(r.found);
    // The current directory wins although PATH also leads to a program of that name.
    EXPECT_EQ(r.call.path, "./outil");
    EXPECT_EQ(Shown(r), "./outil -l");
  }
  // Declared after the Folder, so destroyed before it: the test has left the directory by the time
  // the folder is deleted.
  InDirectory cd(elsewhere);
  struct Case {
    std::string path_variable;
    bool found;
  };
  // Longer than Linux allows for a path, so looking there fails with an error; neither that nor
  // the empty entries before it may end the search.
  const std::string long_dir(5000, 'x');
  for (const Case& c :
       {Case{path, true}, Case{"PATH=::" + long_dir + ":" + f.Dir("c"), true},
        Case{"PATH=" + f.Dir("c") + "/", true}, Case{"PATH=", false}, Case{"HOME=/", false}}) {
    SCOPED_TRACE(c.path_variable.substr(0, 60));
    const ResolvedProgram r = Resolve({c.path_variable}, "outil");
    EXPECT_EQ(r.found, c.found);
    if (c.found) {
      // A PATH entry ending in a slash may give a path with two in a row, so the paths are
      // compared in normal form.
      EXPECT_EQ(fs::path(r.call.path).lexically_normal(), fs::path(in_c));
    }
  }
  EXPECT_FALSE(Resolve({path}, "outil.exe").found) << "no extension is added or removed";
  EXPECT_FALSE(Resolve({path}, "work/absent").found) << "a name with a folder is not searched";
}

TEST(ProgramLines, ArgumentsReachTheProgramAsWritten) {
  Folder f;
  f.File("bin/outil", "#!/bin/sh\n", true);
  // The line is split at blanks and nothing else: semicolons, $( ) and > reach the program as
  // plain text, runs of blanks count as one, and quotes do not hold words together, so \"x y\"
  // gives two arguments. Byte 0x82 is é in code page 850 and arrives as UTF-8. The first argument
  // is the name as typed, not the path that was found.
  const ResolvedProgram r =
      Resolve({"PATH=" + f.Dir("bin")}, "outil  a;b   $(id) >sortie \"x y\" caf\x82");
  ASSERT_TRUE(r.found);
  const std::vector<std::string> expected = {"outil", "a;b", "$(id)", ">sortie",
                                             "\"x",   "y\"", "café"};
  EXPECT_EQ(r.call.argv, expected);

  // A tail far past 65 characters reaches the program whole: cut short, it
  // would be another command.
  const std::string long_word(120, 'w');
  const ResolvedProgram whole = Resolve({"PATH=" + f.Dir("bin")}, "outil " + long_word + " fin");
  ASSERT_EQ(whole.call.argv.size(), 3u);
  EXPECT_EQ(whole.call.argv[1], long_word);
  EXPECT_EQ(whole.call.argv[2], "fin");
}

TEST(ProgramLines, AStarLineGoesToTheShell) {
  struct Case {
    std::vector<std::string> env;
    std::string line;
    std::vector<std::string> argv;
  };
  // COMSPEC names the shell, and /bin/sh is used when it is unset or empty. The text after the
  // star goes behind -c as one argument, so the wildcard is left for the shell to expand.
  const std::vector<Case> cases = {
      {{}, "*ls -l *.txt", {"/bin/sh", "-c", "ls -l *.txt"}},
      {{}, "*", {"/bin/sh"}},
      {{}, "*ls", {"/bin/sh"}},
      {{"COMSPEC="}, "*echo x", {"/bin/sh", "-c", "echo x"}},
      {{"COMSPEC=/bin/bash"}, "*echo x", {"/bin/bash", "-c", "echo x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ResolvedProgram r = Resolve(c.env, c.line);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.call.argv, c.argv);
    EXPECT_EQ(r.call.path, c.argv[0]);
  }
  // The shown form joins the arguments with spaces and adds no quotes, so it is text for the
  // reader and cannot be split back into the same arguments.
  EXPECT_EQ(Shown(Resolve({}, "*ls -l")), "/bin/sh -c ls -l");
}

}  // namespace
}  // namespace script

namespace startup {
namespace {

using script::Folder;
using script::InDirectory;
namespace fs = std::filesystem;

// The environment of the test, with `extra` settings.
void Environment(ReaderFixture& r, std::vector<std::string> extra) {
  // A LISEZMOI_TRUST inherited from outside is dropped before the extra settings go in. A test
  // that passes no setting can then count on being asked, whatever the shell that started it has
  // set.
  std::vector<std::string> env = r.pc.dos.Environment();
  std::erase_if(env, [](const std::string& e) { return e.starts_with("LISEZMOI_TRUST="); });
  for (std::string& e : extra) env.push_back(std::move(e));
  r.pc.dos.SetEnvironment(env);
}

// The script is the third chapter, of kind E, and the tests start the reader on it by name. Cible
// is there for the commands that open, print or extract a chapter, and its one line is what they
// look for afterwards.
std::vector<tools::Chapter> Document(std::vector<std::string> script) {
  return {Page("Sommaire", {"le sommaire"}), Page("Cible", {"la cible"}),
          Page("Script", script, 'E')};
}

void KeepScreen(ReaderFixture& r, std::string& out) {
  // The snapshot is queued among the keys and taken when the reader gets that far, so `out` is
  // held by reference and has to live until Run returns.
  r.backend.Inspect([&out](const platform::Machine& m) { out = platform::ScreenText(m); });
}

// Runs the chapter "Script" of `script` with the `extra` settings: each key
// of `keys` answers a wait, the screen kept as it is just before the key;
// then the quit prompt ends the run, which exits 0.
std::vector<std::string> RunScript(std::vector<std::string> script, std::vector<std::string> extra,
                                   std::string_view keys) {
  ReaderFixture r(Document(std::move(script)));
  Environment(r, std::move(extra));
  std::vector<std::string> screens(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    KeepScreen(r, screens[i]);
    r.backend.Char(keys[i]);
  }
  r.Quit();
  EXPECT_EQ(r.Run({"Script"}), 0);
  return screens;
}

std::string Row(const std::string& screen, int row) {
  size_t at = 0;
  // Each step moves past one newline, so row 3 starts after the second. The row has to exist: with
  // no newline left, npos + 1 is 0 and the search would start again at the top.
  for (int r = 1; r < row; ++r) at = screen.find('\n', at) + 1;
  return screen.substr(at, screen.find('\n', at) - at);
}

std::string Slurp(const std::string& path) {
  // Binary, because the tests compare the CR LF line ends. A file that cannot be opened gives an
  // empty string.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ScriptPrograms, WhatAProgramWritesStaysOnTheScreenWhereItWroteIt) {
  // The program starts at the cursor, which the last ECRIT left on its
  // last character.
  ReaderFixture r(Document({"CLS 31", "ECRIT 3 1 31 avant", "ECRIT 1 1 31 X",
                            "*printf 'bonjour\\n\\tle monde'", "PAUSE"}));
  Environment(r, {"LISEZMOI_TRUST=allow"});
  std::string screen;
  uint8_t attr = 0;
  // Snapshots and keys are queued before Run in the order in which the reader will meet them: the
  // pictures are taken while the script waits at its PAUSE, the space ends the PAUSE, and Quit
  // closes the reader.
  KeepScreen(r, screen);
  r.KeepAttr(attr, 1, 1);
  r.backend.Char(' ');
  r.Quit();
  EXPECT_EQ(r.Run({"Script"}), 0);
  // The b has replaced the X, on which the cursor was left.
  EXPECT_EQ(Row(screen, 1).substr(0, 8), "bonjour ");
  // The newline goes to column 1 of the next row, and the tab moves on to column 9, over eight
  // blanks.
  EXPECT_EQ(Row(screen, 2).substr(0, 17), "        le monde ");
  EXPECT_EQ(Row(screen, 3).substr(0, 6), "avant ") << "what the script drew stays";
  EXPECT_EQ(attr, 0x1F) << "the program writes in the colours of the cells";
}

TEST(ScriptPrograms, MissingAndUnstartableProgramsAreReportedAndTheScriptGoesOn) {
  Folder f;
  const std::string bad = f.File("mauvais", "\x01\x02\x03 not a program", true);
  const std::vector<std::string> screens =
      RunScript({"introuvable.exe un deux", bad, "CLS 7", "ECRIT 1 1 7 suite", "PAUSE"},
                {"LISEZMOI_TRUST=allow"}, "   ");
  const std::string &missing = screens[0], &failed = screens[1], &after = screens[2];
  EXPECT_NE(Row(missing, 13).find("Programme Externe non-trouvé !"), std::string::npos) << missing;
  EXPECT_NE(Row(missing, 12).find("en ligne      2 du script"), std::string::npos);
  EXPECT_NE(Row(failed, 12).find("Erreur Dos    11 en ligne      3 du script de cet page."),
            std::string::npos)
      << failed;
  EXPECT_EQ(Row(after, 1).substr(0, 5), "suite");
}

// Each command line is asked for once: the same line again asks nothing
// and gets the same answer; another line asks again.
TEST(ScriptPrograms, EachCommandLineIsAskedForOnceAndNoRunsNothing) {
  for (char answer : {'n', 'o'}) {
    SCOPED_TRACE(answer);
    Folder f;
    const std::string one = (f.root / "un").string(), two = (f.root / "deux").string();
    // The screens: the first box, the second command line's box, the PAUSE.
    const std::vector<std::string> screens =
        RunScript({"CLS 7", "ECRIT 10 10 7 dessous", "*echo x >> " + one, "*echo x >> " + one,
                   "*touch " + two, "PAUSE"},
                  {}, std::string{answer, 'n', ' '});
    const std::string &box = screens[0], &second = screens[1], &after = screens[2];
    EXPECT_NE(Row(box, 8).find("Ce document demande à lancer un programme :"), std::string::npos)
        << box;
    EXPECT_NE(Row(box, 9).find("/bin/sh -c echo x >> " + one), std::string::npos) << box;
    EXPECT_NE(Row(box, 11).find("Ctrl-] l'arrête."), std::string::npos) << box;
    EXPECT_NE(Row(box, 12).find("[O]ui       [N]on"), std::string::npos) << box;
    EXPECT_NE(Row(second, 9).find("/bin/sh -c touch " + two), std::string::npos) << second;
    EXPECT_EQ(Row(after, 10).substr(9, 7), "dessous") << "the screen under the box is back";
    EXPECT_EQ(Row(after, 8).find("Ce document"), std::string::npos);
    EXPECT_EQ(Slurp(one), answer == 'o' ? "x\nx\n" : "") << "the same line, one answer";
    EXPECT_FALSE(fs::exists(two));
  }
}

// A long command line is shown whole, its rows broken at blanks.
TEST(ScriptPrograms, TheConsentBoxBreaksACommandLineAtBlanks) {
  std::string words;
  for (int i = 0; i < 12; ++i) words += " mot" + std::to_string(i) + "-abcdef";
  ReaderFixture r(Document({"CLS 7", "*echo" + words, "PAUSE"}));
  Environment(r, {});
  std::string box;
  KeepScreen(r, box);
  r.backend.Char('n').Char(' ');
  r.Quit();
  EXPECT_EQ(r.Run({"Script"}), 0);
  // Each row ends at the end of a word, and all the words are there.
  std::string shown;
  for (int row = 9; row <= 11; ++row) {
    const std::string text = Row(box, row).substr(6, 68);
    const size_t end = text.find_last_not_of(' ');
    ASSERT_NE(end, std::string::npos) << box;
    EXPECT_EQ(text[end], 'f') << "row " << row << ": " << text;
    shown += text.substr(0, end + 1) + " ";
  }
  EXPECT_NE(shown.find("mot11-abcdef"), std::string::npos) << box;
}

// The reader ignores some signals and may block others; a program starts
// with every signal at its default and none blocked.
TEST(ScriptPrograms, AProgramInheritsNoIgnoredOrBlockedSignal) {
  struct sigaction ignore {
  }, saved_pipe{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &saved_pipe);
  sigset_t quit, saved_mask;
  sigemptyset(&quit);
  sigaddset(&quit, SIGQUIT);
  sigprocmask(SIG_BLOCK, &quit, &saved_mask);
  const std::string screen =
      RunScript({"CLS 7", "*grep -E '^Sig(Ign|Blk)' /proc/self/status", "PAUSE"},
                {"LISEZMOI_TRUST=allow"}, " ")[0];
  sigprocmask(SIG_SETMASK, &saved_mask, nullptr);
  sigaction(SIGPIPE, &saved_pipe, nullptr);
  EXPECT_EQ(Row(screen, 1), "SigBlk: 0000000000000000" + std::string(56, ' ')) << screen;
  EXPECT_EQ(Row(screen, 2), "SigIgn: 0000000000000000" + std::string(56, ' ')) << screen;
}

// One answer for the run: a script resumed after a chapter it called asks
// nothing again for the same command line; the answer key is not a key
// for BREAK ON.
TEST(ScriptPrograms, TheAnswerHoldsAcrossAResumeAndIsNoKeyForTheScript) {
  Folder f;
  const std::string one = (f.root / "un").string();
  ReaderFixture r(Document({"CLS 7", "BREAK ON", "*echo x >> " + one, "ECRIT 1 1 7 suite",
                            "BOUTON Cible", "*echo x >> " + one, "ECRIT 2 1 7 fin", "PAUSE"}));
  Environment(r, {});
  std::string box, target, resumed;
  KeepScreen(r, box);
  r.backend.Char('o');
  r.Keep(target, 3, 2, 8);
  r.backend.Char(27);
  KeepScreen(r, resumed);
  r.backend.Char(' ');
  r.Quit();
  EXPECT_EQ(r.Run({"Script"}), 0);
  EXPECT_NE(Row(box, 8).find("Ce document demande"), std::string::npos) << box;
  EXPECT_EQ(target, "la cible") << "the script went on past the answer to BOUTON";
  EXPECT_EQ(Row(resumed, 2).substr(0, 3), "fin") << resumed;
  EXPECT_EQ(Slurp(one), "x\nx\n");
}

TEST(ScriptPrograms, DenyRunsNothingAndAsksNothing) {
  Folder f;
  const std::string marker = (f.root / "marque").string();
  const std::string screen = RunScript({"CLS 7", "*touch " + marker, "ECRIT 1 1 7 suite", "PAUSE"},
                                       {"LISEZMOI_TRUST=deny"}, " ")[0];
  EXPECT_EQ(Row(screen, 1).substr(0, 5), "suite");
  EXPECT_FALSE(fs::exists(marker));
}

TEST(ScriptPrograms, APrintToADestinationTheScriptNamedIsAskedFor) {
  Folder f;
  const std::string out = (f.root / "Sortie" / "Fichier.TXT").string();
  f.Dir("Sortie");
  const std::vector<std::string> screens = RunScript(
      {"CLS 7", "DESTPRN " + out, "IMPRIME Cible", "ECRIT 1 1 7 suite", "PAUSE"}, {}, "n ");
  const std::string &box = screens[0], &after = screens[1];
  EXPECT_NE(Row(box, 8).find("Ce document demande à imprimer vers :"), std::string::npos) << box;
  EXPECT_NE(Row(box, 9).find("Sortie/Fichier.TXT"), std::string::npos) << "its case kept";
  EXPECT_EQ(Row(after, 1).substr(0, 5), "suite") << "refused, the script goes on";
  EXPECT_FALSE(fs::exists(out)) << "nothing is written";
}

// A yes to a print is no yes to a program: the box asked only about the
// print, so the program is asked for in a box of its own, and both answers
// hold for the rest of the run.
TEST(ScriptPrograms, APrintAllowedIsNoProgramAllowed) {
  Folder f;
  const std::string out = (f.root / "Sortie.txt").string();
  const std::string marker = (f.root / "marque").string();
  const std::vector<std::string> screens =
      RunScript({"CLS 7", "DESTPRN " + out, "EXTRAIT Cible", "*touch " + marker, "EXTRAIT Cible",
                 "*touch " + marker, "ECRIT 1 1 7 suite", "PAUSE"},
                {}, "on ");
  const std::string &print_box = screens[0], &program_box = screens[1], &after = screens[2];
  EXPECT_NE(Row(print_box, 8).find("Ce document demande à imprimer vers :"), std::string::npos)
      << print_box;
  EXPECT_NE(Row(program_box, 8).find("Ce document demande à lancer un programme :"),
            std::string::npos)
      << program_box;
  EXPECT_EQ(Row(after, 1).substr(0, 5), "suite") << after;
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_EQ(Slurp(out), "la cible\r\nla cible\r\n") << "the second print is not asked for";
}

// The script extracts and prints to the file it names, and resumes after
// each; the lines after them run once.
TEST(ScriptPrints, ToTheFileTheScriptNamesAndBackToTheScript) {
  Folder f;
  const std::string out = (f.root / "Extrait.Txt").string();
  const std::string screen =
      RunScript({"CLS 7", "DESTPRN " + out, "EXTRAIT Cible", "ECRIT 1 1 7 un", "IMPRIME Cible",
                 "ECRIT 2 1 7 deux", "PAUSE"},
                {"LISEZMOI_TRUST=allow"}, " ")[0];
  EXPECT_EQ(Row(screen, 1).substr(0, 3), "un ");
  EXPECT_EQ(Row(screen, 2).substr(0, 5), "deux ");
  const std::string written = Slurp(out);
  EXPECT_TRUE(written.starts_with("la cible\r\n Titre  : ")) << written;
  EXPECT_NE(written.find("\r\n\r\nla cible\r\n"), std::string::npos) << "the print, after";
  EXPECT_TRUE(written.ends_with("\f\r\n")) << written;
}

// Without DESTPRN the print asks where to; a later print to that
// destination, which the reader chose for another print, is asked for.
TEST(ScriptPrints, WithoutADestinationTheDialogAsksAndItsChoiceNeedsConsentLater) {
  Folder f;
  const std::string out = (f.root / "Choisi.txt").string();
  ReaderFixture r(
      Document({"CLS 7", "EXTRAIT Cible", "EXTRAIT Cible", "ECRIT 1 1 7 suite", "PAUSE"}));
  Environment(r, {});
  std::string dialog, box, after;
  r.Keep(dialog, 13, 24, 31);
  // The d, the typed path and Enter answer the dialog for the first extraction, which then goes
  // ahead with no consent box.
  r.backend.Char('d').Type(out).Char('\r');
  KeepScreen(r, box);
  r.backend.Char('n');
  KeepScreen(r, after);
  r.backend.Char(' ');
  r.Quit();
  EXPECT_EQ(r.Run({"Script"}), 0);
  EXPECT_EQ(dialog, "Choix du périphérique de sortie");
  EXPECT_NE(Row(box, 8).find("Ce document demande à imprimer vers :"), std::string::npos) << box;
  EXPECT_EQ(Row(after, 1).substr(0, 5), "suite");
  // A single copy: the dialog's answer covered the first extraction only, and the n stopped the
  // second.
  EXPECT_EQ(Slurp(out), "la cible\r\n") << "extracted once, the second refused";
}

// The answer to the print box holds for the destination it named: the
// same file under another spelling asks nothing, another file asks again;
// LISEZMOI_TRUST answers for every one. The names are relative to the
// current directory, the script's two prints each answered yes.
TEST(ScriptPrints, EachDestinationIsAskedForOnceByTheNameItIsOpenedBy) {
  Folder f;
  f.Dir("sub");
  f.Dir("ailleurs");
  const std::string absolute_same = (f.root / "notes.txt").string();
  const std::string absolute_other = (f.root / "ailleurs" / "notes.txt").string();
  struct Case {
    const char* what;
    std::vector<std::string> names;
    const char* trust;
    int boxes;
  };
  const Case cases[] = {
      {"the same name twice", {"notes.txt", "notes.txt"}, nullptr, 1},
      {"three spellings", {"notes.txt", "./notes.txt", "sub/../notes.txt"}, nullptr, 1},
      {"its absolute name", {"notes.txt", absolute_same}, nullptr, 1},
      {"another file", {"notes.txt", "autre.txt"}, nullptr, 2},
      {"an absolute name elsewhere", {"notes.txt", absolute_other}, nullptr, 2},
      {"allowed", {"notes.txt", "autre.txt"}, "LISEZMOI_TRUST=allow", 0},
      {"denied", {"notes.txt", "autre.txt"}, "LISEZMOI_TRUST=deny", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"notes.txt", "autre.txt", "ailleurs/notes.txt"})
      fs::remove(f.root / name);
    InDirectory cd(f.root.string());
    std::vector<std::string> script = {"CLS 7"};
    for (const std::string& name : c.names) {
      script.push_back("DESTPRN " + name);
      script.push_back("EXTRAIT Cible");
    }
    script.insert(script.end(), {"ECRIT 1 1 7 suite", "PAUSE"});
    ReaderFixture r(Document(script));
    Environment(r, c.trust ? std::vector<std::string>{c.trust} : std::vector<std::string>{});
    int boxes = 0;
    std::string shown;
    r.backend.SetWaitObserver([&](const platform::Machine& m) {
      const std::string screen = platform::ScreenText(m);
      if (Row(screen, 8).find("Ce document demande à imprimer vers :") == std::string::npos) return;
      ++boxes;
      if (shown.empty()) shown = Row(screen, 9);
    });
    for (int k = 0; k < c.boxes; ++k) r.backend.Char('o');
    r.backend.Char(' ');
    r.Quit();
    EXPECT_EQ(r.Run({"Script"}), 0);
    EXPECT_EQ(boxes, c.boxes);
    if (c.boxes > 0) {
      EXPECT_NE(shown.find(absolute_same), std::string::npos)
          << "the name it is opened by: " << shown;
    }
    const bool denied = c.trust && std::string(c.trust).ends_with("deny");
    size_t written = 0;
    for (const char* name : {"notes.txt", "autre.txt", "ailleurs/notes.txt"})
      written += Slurp((f.root / name).string()).size();
    EXPECT_EQ(written, denied ? 0 : c.names.size() * std::string("la cible\r\n").size());
  }
}

// A link in place of the file is refused after the yes: nothing is written
// through it, its target is unchanged, and the box says why; the script
// then stops, as after any print that failed.
TEST(ScriptPrints, ALinkInPlaceOfTheFileIsNotWrittenThrough) {
  Folder f;
  const std::string target = f.File("cible.txt", "garder\n", false);
  const std::string link = (f.root / "notes.txt").string();
  fs::create_symlink(target, link);
  // The screens: the consent box, then the box that says why.
  const std::string message =
      RunScript({"CLS 7", "DESTPRN " + link, "EXTRAIT Cible", "PAUSE"}, {}, "o\r")[1];
  EXPECT_NE(message.find("Ce fichier est un lien : rien n'est écrit à travers."), std::string::npos)
      << message;
  EXPECT_EQ(Slurp(target), "garder\n");
  EXPECT_TRUE(fs::is_symlink(link));
}

// A program that ignores every signal, and one it started in a session of
// its own. The pid of each is in its file once it runs.
std::string Stubborn(const Folder& f) {
  const std::string trap = "trap '' INT TERM HUP QUIT TSTP; ";
  return "*" + trap + "(setsid sh -c \"" + trap + "echo \\$\\$ > " +
         (f.root / "detached").string() + "; while :; do sleep 1; done\" &); echo $$ > " +
         (f.root / "program").string() + "; while :; do sleep 1; done";
}

bool Running(const fs::path& pid_file) {
  std::ifstream in(pid_file);
  pid_t pid = 0;
  return in >> pid && pid > 0 && ::kill(pid, 0) == 0;
}

// Ctrl-] stops a program that ignores every signal, on O; the script goes
// on as after a program that failed. The reader's end stops the rest.
TEST(ScriptPrograms, CtrlRightBracketStopsAProgramThatIgnoresSignals) {
  Folder f;
  platform::BecomeSubreaper();
  ReaderFixture r(Document({"CLS 7", Stubborn(f), "ECRIT 1 1 7 suite", "PAUSE"}));
  Environment(r, {"LISEZMOI_TRUST=allow"});
  bool asked = false, pressed = false, went_on = false;
  std::string box;
  r.backend.SetWaitObserver([&](const platform::Machine& m) {
    if (!pressed && Running(f.root / "program") && Running(f.root / "detached")) {
      r.pc.keyboard.Push({0x1D, 0x1B, platform::kCtrl});
      pressed = true;
    }
    if (!asked && platform::ScreenRow(m, 12).find("Arrêter le programme ?") != std::string::npos) {
      box = platform::ScreenRow(m, 12);
      r.pc.keyboard.Push({'o', 0x18, 0});
      asked = true;
    }
    went_on = went_on || platform::ScreenRow(m, 1).starts_with("suite");
  });
  r.backend.Char(' ');
  r.Quit();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(r.Run({"Script"}), 0);
  EXPECT_NE(box.find("[O]ui  [N]on"), std::string::npos) << box;
  EXPECT_TRUE(went_on) << "the script goes on";
  EXPECT_FALSE(Running(f.root / "program"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  platform::EndChildren(platform::kReaderEnds);  // as the reader's end does
  EXPECT_FALSE(Running(f.root / "detached"));
}

// The terminal hangs up while the program runs: within 3 s the reader has
// ended and nothing of the program remains, in its group or out of it.
TEST(ScriptPrograms, NoProgramOutlivesTheReader) {
  Folder f;
  platform::BecomeSubreaper();
  ReaderFixture r(Document({"CLS 7", Stubborn(f), "PAUSE"}));
  Environment(r, {"LISEZMOI_TRUST=allow"});
  std::chrono::steady_clock::time_point hung_up{};
  r.backend.SetWaitObserver([&](const platform::Machine&) {
    if (Running(f.root / "program") && Running(f.root / "detached")) {
      hung_up = std::chrono::steady_clock::now();
      throw platform::ProgramExit{platform::kHangUpExitCode};
    }
  });
  EXPECT_EQ(r.Run({"Script"}), platform::kHangUpExitCode);
  platform::EndChildren(platform::kReaderEnds);
  EXPECT_LT(std::chrono::steady_clock::now() - hung_up, std::chrono::seconds(3));
  EXPECT_FALSE(Running(f.root / "program"));
  EXPECT_FALSE(Running(f.root / "detached"));
}

}  // namespace
}  // namespace startup

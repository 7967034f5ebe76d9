// The real reader in a pseudo-terminal: its start-up error screens, the
// keys and clicks that end them, and the terminal it leaves behind. The
// same screens are checked cell by cell on the headless machine; here they
// must come through the terminal backend unchanged.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "tests/e2e/vterm_session.h"
#include "tools/docwriter/docwriter.h"

namespace e2e {
namespace {

constexpr const char* kReader = LISEZMOI_BINARY;

// Settings of the developer's own shell that change what the reader shows
// are removed, so that every run sees the same terminal; the reader marks
// each wait for input (see VtermSession::WaitForReady).
EnvOverrides ReaderEnv(EnvOverrides extra) {
  for (const char* name : {"COLORTERM", "LISEZMOI_DOCUMENT", "LISEZMOI_CODEPAGE",
                           "LISEZMOI_ESC_DELAY", "LISEZMOI_SCRAMBLE_KEY", "LISEZMOI_PICTURES"}) {
    extra.emplace(name, std::nullopt);
  }
  extra.emplace("LISEZMOI_READY_MARK", "1");
  // The place a run ends at is kept in a directory of the tests' own.
  extra.emplace("XDG_STATE_HOME", (std::filesystem::path(testing::TempDir()) /
                                   ("state." + std::to_string(::getpid())))
                                      .string());
  return extra;
}

std::string WriteTempFile(const std::string& name, const std::string& content) {
  std::string path =
      (std::filesystem::path(testing::TempDir()) / (name + "." + std::to_string(::getpid())))
          .string();
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

// The reader restored every mode it changed, the line settings included.
void ExpectTerminalAsFound(const VtermSession& s) {
  EXPECT_EQ(s.Props(), s.PropsAtStart());
  EXPECT_NE(s.LastDecMode(1006), true) << "SGR mouse reports left on";
  EXPECT_TRUE(s.TermiosAfterExit().valid);
  EXPECT_EQ(s.TermiosAfterExit(), s.TermiosAtStart());
}

TEST(ReaderStartUp, MissingDocumentShowsError101AndAClickEndsIt) {
  VtermSession s;
  ASSERT_TRUE(s.Start(kReader, {}, ReaderEnv({{"LISEZMOI_DOCUMENT", "/nonexistent/doc"}})));
  ASSERT_TRUE(s.WaitForTextAt(12, 20, " Fichier :/nonexistent/doc Non-Trouvé!!!"));
  EXPECT_EQ(s.TextAt(11, 18, 1), "┌");
  CellInfo message = s.Cell(12, 20);
  // On a terminal of 256 colours, PC light red and light grey are the
  // palette's #ff5f5f and #a8a8a8.
  EXPECT_EQ(message.fg, Color::Indexed(203)) << "PC bright red";
  EXPECT_EQ(message.bg, Color::Indexed(248));
  EXPECT_TRUE(s.Props().altscreen);

  ASSERT_TRUE(s.WaitForReady("Non-Trouvé!!!"));
  s.Click(1, 1);
  EXPECT_EQ(s.WaitForExit(), ExitStatus::Code(101));
  ExpectTerminalAsFound(s);
  // Once the terminal is back, one line on standard error says it again.
  EXPECT_NE(s.Screen().find("lisezmoi : fichier introuvable ou illisible : /nonexistent/doc"),
            std::string::npos)
      << s.Screen();
}

struct Detached {
  int code = -1;
  std::string out, err;
};

// The reader run as a script would, in a session of its own with no
// terminal at all: standard input from /dev/null, its output captured.
Detached RunWithoutTerminal(const std::vector<std::string>& args) {
  int out_pipe[2], err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    close(out_pipe[0]);
    close(err_pipe[0]);
    std::vector<char*> argv{const_cast<char*>(kReader)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(kReader, argv.data());
    _exit(127);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  Detached d;
  auto drain = [](int fd, std::string& to) {
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) to.append(buffer, n);
    close(fd);
  };
  drain(out_pipe[0], d.out);
  drain(err_pipe[0], d.err);
  int status = 0;
  waitpid(pid, &status, 0);
  d.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return d;
}

// A terminal that cannot place the cursor (a shell inside an editor) would
// show garbage: one line names the setting, and the run ends as without a
// terminal, its modes never touched.
TEST(ReaderStartUp, ATerminalThatCannotPlaceTheCursorIsSaidAndLeft) {
  VtermSession s;
  ASSERT_TRUE(s.Start(kReader, {}, ReaderEnv({{"TERM", "dumb"}})));
  EXPECT_EQ(s.WaitForExit(), ExitStatus::Code(1));
  EXPECT_EQ(s.Row(1),
            "lisezmoi : le terminal (TERM=dumb) ne sait pas placer le curseur : réglez TERM")
      << s.Screen();
  EXPECT_EQ(s.Row(2), "");
  EXPECT_FALSE(s.Props().altscreen);
  EXPECT_EQ(s.LastDecMode(1049), std::nullopt) << "the alternate screen was never asked for";
}

TEST(ReaderCommandLine, HelpVersionAndUsageErrorsNeedNoTerminal) {
  const Detached help = RunWithoutTerminal({"--help"});
  EXPECT_EQ(help.code, 0) << help.err;
  EXPECT_NE(help.out.find("-d, --document FICHIER"), std::string::npos) << help.out;
  EXPECT_EQ(help.err, "");

  const Detached version = RunWithoutTerminal({"--version"});
  EXPECT_EQ(version.code, 0) << version.err;
  EXPECT_NE(version.out.find(" (documents V2.48)\n"), std::string::npos) << version.out;

  const Detached unknown = RunWithoutTerminal({"--aide"});
  EXPECT_EQ(unknown.code, 2);
  EXPECT_EQ(unknown.out, "");
  EXPECT_NE(unknown.err.find("option inconnue : --aide\nusage : lisezmoi"), std::string::npos)
      << unknown.err;
  EXPECT_EQ(RunWithoutTerminal({"-d"}).code, 2);

  // A word beside --help or --version, a single-dash word, a chapter the
  // document lacks: each a usage error, said before any terminal is needed.
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--version", "extra"}, "lisezmoi : --version ne prend pas d'autre mot\n"},
      {{"-V"}, "lisezmoi : option inconnue : -V\n"},
      {{"Nope"},
       "lisezmoi : « Nope » n'est pas un chapitre de ce document ; les plus proches : "
       "Note\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const Detached run = RunWithoutTerminal(c.args);
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err.substr(0, c.message.size()), c.message);
  }
  // A missing document is said rather than the missing terminal.
  const Detached missing = RunWithoutTerminal({"-d", "/nonexistent/guide"});
  EXPECT_EQ(missing.code, 101);
  EXPECT_EQ(missing.err, "lisezmoi : fichier introuvable ou illisible : /nonexistent/guide\n");
}

TEST(ReaderStartUp, AlteredDocumentShowsError102AndOnlyAKeyEndsIt) {
  std::string altered =
      WriteTempFile("lisezmoi_e2e_altered", "MZ this is no document at all VELUMAR V2.48");
  VtermSession s;
  ASSERT_TRUE(s.Start(kReader, {}, ReaderEnv({{"LISEZMOI_DOCUMENT", altered}})));
  ASSERT_TRUE(
      s.WaitForTextAt(8, 9, "Attention !!!  Ce fichier a été altéré, il ne peut s'exécuter"));
  EXPECT_TRUE(s.WaitForTextAt(12, 9, "de distribution."));
  EXPECT_EQ(s.Cell(8, 9).fg, Color::Indexed(0));
  EXPECT_EQ(s.Cell(8, 9).bg, Color::Indexed(248)) << "light grey, as the 256-colour palette has it";

  ASSERT_TRUE(s.WaitForReady("de distribution."));
  s.SendUnichar('c', VTERM_MOD_CTRL);  // a key like any other: it must not kill the reader
  s.SendText(" ");
  EXPECT_EQ(s.WaitForExit(), ExitStatus::Code(102));
  ExpectTerminalAsFound(s);
}

// The reader empties its keyboard buffer after every chapter change and as
// the quit prompt opens, as a user's early key would be lost: keys and
// clicks are sent once the reader says it waits for input on the screen
// they are meant for, and once only.
void AltX(VtermSession& s) { s.SendUnichar('x', VTERM_MOD_ALT); }

// The sample document the reader carries: Introduction first, with a
// button to the summary on its fourth line.
TEST(ReaderSample, ClickFollowsAButtonAndAltXThenOLeavesTheBanner) {
  VtermSession s;
  ASSERT_TRUE(s.Start(kReader, {}, ReaderEnv({})));
  ASSERT_TRUE(s.WaitForTextAt(5, 4, "boutons, comme [Sommaire]"));
  ASSERT_TRUE(s.WaitForReady("boutons, comme [Sommaire]"));
  s.Click(22, 5);
  ASSERT_TRUE(s.WaitForText("Bienvenue dans lisezmoi"));
  ASSERT_TRUE(s.WaitForReady("Bienvenue dans lisezmoi"));
  AltX(s);
  ASSERT_TRUE(s.WaitForReady("Voulez-vous quitter ?"));
  s.SendText("o");
  EXPECT_EQ(s.WaitForExit(), ExitStatus::Code(0));
  EXPECT_NE(s.Screen().find("Merci d'avoir consulté ce document"), std::string::npos) << s.Screen();
  ExpectTerminalAsFound(s);
}

TEST(ReaderSample, BarArrowHeldRepeatsRightClickPagesUpBarEscGoesBack) {
  VtermSession s;
  ASSERT_TRUE(s.Start(kReader, {"Long"}, ReaderEnv({})));
  ASSERT_TRUE(s.WaitForTextAt(2, 4, "Ligne 1 du long chapitre."));
  ASSERT_TRUE(s.WaitForReady("Ligne 1 du long chapitre."));
  s.MousePress(17, 25, 1);  // the bar's down arrow, held
  auto top_line = [&] { return std::atoi(s.TextAt(2, 10, 7).c_str()); };
  ASSERT_TRUE(s.WaitUntil([&] { return top_line() >= 6; }, "five steps of scrolling"));
  s.MouseRelease(17, 25, 1);
  s.Click(30, 2, 3);  // right button on the first text row: PgUp
  ASSERT_TRUE(s.WaitForTextAt(2, 4, "Ligne 1 du long chapitre."));
  ASSERT_TRUE(s.WaitForReady("Ligne 1 du long chapitre."));
  s.Click(47, 25);  // "Esc" on the bar: back, to the summary
  ASSERT_TRUE(s.WaitForText("Bienvenue dans lisezmoi"));
  ASSERT_TRUE(s.WaitForReady("Bienvenue dans lisezmoi"));
  AltX(s);
  ASSERT_TRUE(s.WaitForReady("Voulez-vous quitter ?"));
  s.SendText("n");
  ASSERT_TRUE(s.WaitUntil([&] { return s.Screen().find("quitter ?") == std::string::npos; },
                          "the prompt gone"));
  ASSERT_TRUE(s.WaitForReady(
      [](const std::string& screen) { return screen.find("quitter ?") == std::string::npos; },
      "the page again"));
  AltX(s);
  ASSERT_TRUE(s.WaitForReady("Voulez-vous quitter ?"));
  s.SendText("o");
  EXPECT_EQ(s.WaitForExit(), ExitStatus::Code(0));
}

// F11 reaches the reader as typed; the viewer reads it as Ctrl-PgDn.
TEST(ReaderSample, F11OpensTheKeywordIndex) {
  VtermSession s;
  ASSERT_TRUE(s.Start(kReader, {}, ReaderEnv({})));
  ASSERT_TRUE(s.WaitForReady("boutons, comme [Sommaire]"));
  s.SendKey(static_cast<VTermKey>(VTERM_KEY_FUNCTION(11)));
  ASSERT_TRUE(s.WaitForReady("Mots-Clés répertoriés"));
  s.SendKey(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(s.WaitForReady(
      [](const std::string& screen) { return screen.find("Mots-Clés") == std::string::npos; },
      "the page again"));
  AltX(s);
  ASSERT_TRUE(s.WaitForReady("Voulez-vous quitter ?"));
  s.SendText("o");
  EXPECT_EQ(s.WaitForExit(), ExitStatus::Code(0));
}

// The summary's picture button, drawn in symbols (asked for, or because the
// emulator answers the queries with no pixel protocol), then a key or a
// click.
TEST(ReaderSample, ThePictureFillsTheTerminalAndAKeyOrClickBringsThePageBackExactly) {
  for (const bool click : {false, true}) {
    const char* way = click ? "auto" : "symbols";
    SCOPED_TRACE(way);
    VtermSession s;
    ASSERT_TRUE(s.Start(kReader, {"Sommaire"}, ReaderEnv({{"LISEZMOI_PICTURES", way}})));
    ASSERT_TRUE(s.WaitForTextAt(17, 8, "[Une image]"));
    ASSERT_TRUE(s.WaitForReady("[Une image]"));
    const std::string page = s.Screen();
    s.Click(10, 17);
    auto drawn = [](const std::string& screen) {
      int blocks = 0;
      for (size_t at = screen.find("\xe2\x96"); at != std::string::npos;
           at = screen.find("\xe2\x96", at + 1))
        ++blocks;  // U+2580 to U+25BF: block elements
      return screen.find("Bienvenue") == std::string::npos && blocks > 100;
    };
    ASSERT_TRUE(s.WaitForReady(drawn, "the picture in block symbols"));
    if (click)
      s.Click(40, 12);
    else
      s.SendText(" ");
    ASSERT_TRUE(s.WaitForReady([&](const std::string& screen) { return screen == page; },
                               "the summary as it was"));
    AltX(s);
    ASSERT_TRUE(s.WaitForReady("Voulez-vous quitter ?"));
    s.SendText("o");
    EXPECT_EQ(s.WaitForExit(), ExitStatus::Code(0));
  }
}

// The README's picture of the screen is the demo's summary as it shows.
TEST(ReaderSample, TheReadmeShowsTheSummaryAsItIs) {
  std::ifstream file(LISEZMOI_README);
  std::string readme((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const size_t from = readme.find("```\n"), to = readme.find("\n```\n", from + 4);
  ASSERT_NE(to, std::string::npos) << "a code block in " << LISEZMOI_README;
  std::string picture;  // each row without its trailing blanks, as Screen() gives them
  for (size_t at = from + 4; at <= to;) {
    const size_t end = readme.find('\n', at);
    std::string row = readme.substr(at, end - at);
    row.erase(row.find_last_not_of(' ') + 1);
    picture += (picture.empty() ? "" : "\n") + row;
    at = end + 1;
  }
  VtermSession s;
  ASSERT_TRUE(s.Start(kReader, {"Sommaire"}, ReaderEnv({})));
  ASSERT_TRUE(s.WaitForReady("Bienvenue dans lisezmoi"));
  EXPECT_EQ(s.Screen(), picture) << "update the README's picture of the summary";
  AltX(s);
  ASSERT_TRUE(s.WaitForReady("Voulez-vous quitter ?"));
  s.SendText("o");
  EXPECT_EQ(s.WaitForExit(), ExitStatus::Code(0));
}

// Ctrl-F and Alt-N as a terminal sends them: a word typed without its
// accent is listed, and the chosen line opens at the window's top with the
// word in the selected-button colours.
TEST(ReaderSample, CtrlFFindsAWordTypedWithoutItsAccentAndAltNTheNextOne) {
  VtermSession s;
  ASSERT_TRUE(s.Start(kReader, {}, ReaderEnv({})));
  ASSERT_TRUE(s.WaitForReady("boutons, comme [Sommaire]"));
  s.SendUnichar('f', VTERM_MOD_CTRL);
  ASSERT_TRUE(s.WaitForReady("Rechercher ?"));
  s.SendText("echap\r");
  ASSERT_TRUE(s.WaitForReady("Recherche "));
  EXPECT_EQ(s.TextAt(5, 36, 9), "Recherche");
  EXPECT_EQ(s.TextAt(6, 5, 20), "Introduction        ");
  s.SendText("\r");
  ASSERT_TRUE(s.WaitForReady(
      [&](const std::string&) {
        return s.TextAt(2, 4, 40) == "Échap revient à la page d'où vous venez.";
      },
      "the matching line on top"));
  EXPECT_NE(s.Cell(2, 4).bg, s.Cell(2, 10).bg) << "the word marked";
  s.SendUnichar('n', VTERM_MOD_ALT);
  ASSERT_TRUE(s.WaitForReady("la referme"));  // the next match is in the note, a pop-up
  s.SendKey(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(s.WaitForReady(
      [](const std::string& screen) { return screen.find("la referme") == std::string::npos; },
      "the note closed"));
  AltX(s);
  ASSERT_TRUE(s.WaitForReady("Voulez-vous quitter ?"));
  s.SendText("o");
  EXPECT_EQ(s.WaitForExit(), ExitStatus::Code(0));
}

TEST(ReaderSample, AStartChapterTypedInUtf8IsFound) {
  VtermSession s;
  ASSERT_TRUE(s.Start(kReader, {"Décor"}, ReaderEnv({})));
  ASSERT_TRUE(s.WaitForText("chapitre Fond001."));
  ASSERT_TRUE(s.WaitForReady("chapitre Fond001."));
  AltX(s);
  ASSERT_TRUE(s.WaitForReady("Voulez-vous quitter ?"));
  s.SendText("o");
  EXPECT_EQ(s.WaitForExit(), ExitStatus::Code(0));
}

// A file name pasted into the extract dialog, far longer than the 15 keys
// of the keyboard buffer, arrives whole: the chapter is written under that
// very name (here a path of 40 characters, in a directory of the test's).
TEST(ReaderSample, AFileNamePastedIntoTheExtractDialogIsKeptWhole) {
  std::string dir = (std::filesystem::path(testing::TempDir()) / "lzm.XXXXXX").string();
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  struct RemovedAtEnd {
    std::string dir;
    ~RemovedAtEnd() { std::filesystem::remove_all(dir); }
  } removed{dir};
  const std::string head = dir + "/Extrait-", tail = "-Intro.Txt";
  ASSERT_LE(head.size() + tail.size(), 40u) << "a short temporary directory";
  const std::string name =
      head + std::string("DeLaPremierePage").substr(0, 40 - head.size() - tail.size()) + tail;
  ASSERT_EQ(name.size(), 40u);

  VtermSession s;
  ASSERT_TRUE(s.Start(kReader, {}, ReaderEnv({})));
  ASSERT_TRUE(s.WaitForReady("boutons, comme [Sommaire]"));
  s.SendUnichar('e', VTERM_MOD_ALT);
  ASSERT_TRUE(s.WaitForReady("[D]isque"));
  s.SendText("d");
  ASSERT_TRUE(s.WaitForReady("Fichier à Créer ?"));
  s.SendText(name);
  ASSERT_TRUE(s.WaitForReady(name));
  s.SendText("\r");
  ASSERT_TRUE(s.WaitForReady(
      [](const std::string& screen) { return screen.find("Fichier") == std::string::npos; },
      "the page again"));

  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    written.push_back(entry.path().string());
  EXPECT_EQ(written, std::vector<std::string>{name});
  std::ifstream extract(name, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(extract), {}};
  EXPECT_NE(text.find("Un document lisezmoi voyage avec son lecteur"), std::string::npos) << text;

  AltX(s);
  ASSERT_TRUE(s.WaitForReady("Voulez-vous quitter ?"));
  s.SendText("o");
  EXPECT_EQ(s.WaitForExit(), ExitStatus::Code(0));
}

TEST(ReaderCommandLine, TheDocumentOptionWinsOverTheSettingAndKeepsItsSlashes) {
  // The reader carries the demo: -d names the reader itself, through a
  // path full of slashes, while the setting names a file that is not there.
  const std::string path = (std::filesystem::path(kReader).parent_path() / "." /
                            std::filesystem::path(kReader).filename())
                               .string();
  VtermSession s;
  ASSERT_TRUE(s.Start(kReader, {"-d", path, "/NB"},
                      ReaderEnv({{"LISEZMOI_DOCUMENT", "/nonexistent/doc"}})));
  ASSERT_TRUE(s.WaitForReady("boutons, comme [Sommaire]"));
  AltX(s);
  ASSERT_TRUE(s.WaitForReady("Voulez-vous quitter ?"));
  s.SendText("o");
  EXPECT_EQ(s.WaitForExit(), ExitStatus::Code(0));
}

// A script chapter that runs programs in the real terminal: typed keys
// reach the program, its output stays on the PC screen, and Ctrl-C ends a
// program without ending the reader.
TEST(ReaderScript, KeysAndCtrlCReachTheProgramAndItsOutputStays) {
  tools::DocumentPlan plan;
  for (auto [name, kind, lines] :
       std::initializer_list<std::tuple<const char*, uint8_t, std::vector<std::string>>>{
           {"Sommaire", 'T', {"le sommaire"}},
           {"Script",
            'E',
            {"CLS 31", "ECRIT 1 1 31 avant", "ECRIT 2 1 31 X",
             "*printf 'nom ? '; read x; echo \"lu $x\"", "*echo attente; sleep 120",
             "ECRIT 10 1 31 suite", "PAUSE"}}}) {
    tools::Chapter c = tools::Chapter::Text(name, kind);
    for (const std::string& l : lines) c.Line(l);
    c.End();
    plan.chapters.push_back(std::move(c));
  }
  const std::string doc = WriteTempFile("lisezmoi_e2e_script", "");
  ASSERT_EQ(tools::SaveDocument(doc, plan), "");
  VtermSession s;
  ASSERT_TRUE(s.Start(kReader, {"Script"},
                      ReaderEnv({{"LISEZMOI_DOCUMENT", doc}, {"LISEZMOI_TRUST", "allow"}})));
  ASSERT_TRUE(s.WaitForTextAt(2, 1, "nom ? "));
  EXPECT_EQ(s.TextAt(1, 1, 5), "avant") << "the program writes over the script's screen";
  // A terminal's cursor starts visible: the user sees where the program
  // reads, and a terminal smaller than the screen follows it there.
  EXPECT_TRUE(s.WaitUntil([&] { return s.CursorVisible() && s.CursorCol() == 7; },
                          "the cursor shown after \"nom ? \""));
  EXPECT_EQ(s.CursorRow(), 2);
  s.SendText("abc\r");
  ASSERT_TRUE(s.WaitForTextAt(3, 1, "lu abc"));
  ASSERT_TRUE(s.WaitForTextAt(4, 1, "attente"));
  s.SendUnichar('c', VTERM_MOD_CTRL);
  // A loaded machine can take seconds to run the next order; the program's
  // own end is two minutes away, so a long wait still tells the two apart.
  ASSERT_TRUE(s.WaitForTextAt(10, 1, "suite", 60000)) << "Ctrl-C ended the program";
  EXPECT_EQ(s.TextAt(3, 1, 6), "lu abc") << "the output stays";
  EXPECT_EQ(s.Cell(3, 1).bg, Color::Indexed(4)) << "in the colours of the cells it wrote on";
  ASSERT_TRUE(s.WaitForReady("suite"));
  s.SendText(" ");
  ASSERT_TRUE(s.WaitForText("le sommaire"));
  ASSERT_TRUE(s.WaitForReady("le sommaire"));
  AltX(s);
  ASSERT_TRUE(s.WaitForReady("Voulez-vous quitter ?"));
  s.SendText("o");
  EXPECT_EQ(s.WaitForExit(), ExitStatus::Code(0));
  ::unlink(doc.c_str());
}

// Two script chapters that open each other read no key and empty the
// keyboard at every change: the Alt-X a change throws away still opens the
// quit prompt.
TEST(ReaderScript, ScriptsOpeningEachOtherForEverStillLetAltXQuit) {
  tools::DocumentPlan plan;
  for (auto [name, kind, line] :
       std::initializer_list<std::tuple<const char*, uint8_t, const char*>>{
           {"Sommaire", 'T', "le sommaire"},
           {"Aller", 'E', "BOUTON Retour"},
           {"Retour", 'E', "BOUTON Aller"}}) {
    tools::Chapter c = tools::Chapter::Text(name, kind);
    c.Line(line);
    c.End();
    plan.chapters.push_back(std::move(c));
  }
  const std::string doc = WriteTempFile("lisezmoi_e2e_script_loop", "");
  ASSERT_EQ(tools::SaveDocument(doc, plan), "");
  VtermSession s;
  ASSERT_TRUE(s.Start(kReader, {"Aller"}, ReaderEnv({{"LISEZMOI_DOCUMENT", doc}})));
  ::usleep(300'000);  // a few changes
  AltX(s);
  ASSERT_TRUE(s.WaitForReady("Voulez-vous quitter ?"));
  s.SendText("o");
  EXPECT_EQ(s.WaitForExit(), ExitStatus::Code(0));
  ::unlink(doc.c_str());
}

TEST(ReaderSample, AHangUpEndsTheRunAndKeepsTheLastPlace) {
  const std::filesystem::path state =
      std::filesystem::path(testing::TempDir()) / ("hangup." + std::to_string(::getpid()));
  std::filesystem::remove_all(state);
  VtermSession s;
  ASSERT_TRUE(s.Start(kReader, {"Long"}, ReaderEnv({{"XDG_STATE_HOME", state.string()}})));
  ASSERT_TRUE(s.WaitForReady("Ligne 1 du long chapitre."));
  s.SendKey(VTERM_KEY_PAGEDOWN);
  ASSERT_TRUE(s.WaitForReady("Ligne 23 du long chapitre."));
  ::kill(s.Pid(), SIGHUP);
  EXPECT_EQ(s.WaitForExit(), ExitStatus::Code(129));
  ExpectTerminalAsFound(s);
  std::string kept;
  for (const auto& e : std::filesystem::directory_iterator(state / "lisezmoi")) {
    std::ifstream f(e.path());
    kept.assign(std::istreambuf_iterator<char>(f), {});
  }
  EXPECT_NE(kept.find("\nderniere 23 "), std::string::npos) << kept;
  std::filesystem::remove_all(state);
}

// SIGTERM ends the reader at once, by the signal; the program it was
// running, which ignores every signal, and what that program left in a
// session of its own are gone within 3 s.
TEST(ReaderScript, NoProgramOutlivesAReaderEndedBySigterm) {
  const std::filesystem::path dir =
      std::filesystem::path(testing::TempDir()) / ("lzs" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string trap = "trap '' INT TERM HUP QUIT TSTP; ";
  const std::string program = "*" + trap + "(setsid sh -c \"" + trap + "echo \\$\\$ > " +
                              (dir / "d").string() +
                              "; while :; do sleep 1; done\" &); echo $$ > " +
                              (dir / "p").string() + "; while :; do sleep 1; done";
  tools::DocumentPlan plan;
  plan.chapters.push_back(tools::Chapter::Text("Sommaire").Line("le sommaire").End());
  plan.chapters.push_back(tools::Chapter::Text("Script", 'E').Line(program).End());
  ASSERT_LT(program.size(), 220u) << "a stored line is cut after 219 bytes";
  const std::string doc = (dir / "doc").string();
  ASSERT_EQ(tools::SaveDocument(doc, plan), "");
  auto pid_in = [&](const char* name) {
    std::ifstream in(dir / name);
    pid_t pid = 0;
    in >> pid;
    return pid;
  };
  auto running = [](pid_t pid) { return pid > 0 && ::kill(pid, 0) == 0; };
  VtermSession s;
  ASSERT_TRUE(s.Start(kReader, {"Script"},
                      ReaderEnv({{"LISEZMOI_DOCUMENT", doc}, {"LISEZMOI_TRUST", "allow"}})));
  for (int i = 0; i < 500 && !(running(pid_in("p")) && running(pid_in("d"))); ++i) ::usleep(10'000);
  const pid_t one = pid_in("p"), two = pid_in("d");
  ASSERT_TRUE(running(one) && running(two)) << program.size();
  ASSERT_EQ(::kill(s.Pid(), SIGTERM), 0);
  EXPECT_EQ(s.WaitForExit(), ExitStatus::Signal(SIGTERM));
  bool gone = false;
  for (int i = 0; i < 300 && !gone; ++i) {
    gone = !running(one) && !running(two);
    if (!gone) ::usleep(10'000);
  }
  EXPECT_TRUE(gone) << "a program outlived the reader by 3 s";
  if (!gone) ::kill(one, SIGKILL), ::kill(two, SIGKILL);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// The cell (1-based) where `text` starts on the screen, counted in
// characters; {0, 0} when it is not shown.
std::pair<int, int> Where(const VtermSession& s, std::string_view text) {
  for (int row = 1; row <= s.Size().rows; ++row) {
    const std::string line = s.Row(row);
    const size_t at = line.find(text);
    if (at == std::string::npos) continue;
    int column = 1;
    for (size_t i = 0; i < at; ++i) column += (static_cast<uint8_t>(line[i]) & 0xC0) != 0x80;
    return {row, column};
  }
  return {0, 0};
}

// The demo in terminals smaller than the PC screen: a row short (80 x 24,
// where most terminals open) and 60 x 20. Each place the user acts on is
// on screen: the buttons Tab selects, the help, the information box, the
// keyword index, a pop-up opened by a click, the quit prompt.
TEST(ReaderSample, TheDemoIsReadInATerminalSmallerThanTheScreen) {
  for (const WindowSize size : {WindowSize{24, 80}, WindowSize{20, 60}}) {
    SCOPED_TRACE(::testing::Message() << size);
    VtermSession s;
    ASSERT_TRUE(s.Start(kReader, {"Sommaire"}, ReaderEnv({}), size));
    ASSERT_TRUE(s.WaitForReady("Bienvenue dans lisezmoi"));
    EXPECT_EQ(s.Row(1).rfind("╔══ Sommaire", 0), 0u) << "the top-left corner first";
    EXPECT_NE(s.Row(size.rows).find("▼"), std::string::npos) << "more below" << s.Screen();
    // Moved by hand to the key bar, no button chosen, a click on a button
    // there opens its chapter at its top-left corner too.
    for (int i = 0; i < 5; ++i) s.SendKey(VTERM_KEY_DOWN, VTERM_MOD_ALT);
    for (int i = 0; i < 3; ++i) s.SendKey(VTERM_KEY_RIGHT, VTERM_MOD_ALT);
    ASSERT_TRUE(s.WaitUntil([&] { return s.Screen().find("Aide F1") != std::string::npos; },
                            "the key bar"));
    const auto [help_row, help_column] = Where(s, "Aide F1");
    s.Click(help_column, help_row);
    ASSERT_TRUE(s.WaitForReady("Tab, Maj+Tab"));
    EXPECT_EQ(s.Row(1).rfind("╔══ Aide", 0), 0u) << s.Screen();
    s.SendKey(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(s.WaitForReady("[Aide/Help]"));
    s.SendKey(VTERM_KEY_TAB, VTERM_MOD_SHIFT);  // the last button
    ASSERT_TRUE(s.WaitForReady("Aide/Help"));
    s.SendText("\r");
    // The help opens at its top-left corner, its title and first lines.
    ASSERT_TRUE(s.WaitForReady("Tab, Maj+Tab"));
    EXPECT_EQ(s.Row(1).rfind("╔══ Aide", 0), 0u) << s.Screen();
    s.SendKey(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(s.WaitForReady("[Aide/Help]"));
    AltX(s);
    ASSERT_TRUE(s.WaitForReady("Voulez-vous quitter ?"));
    EXPECT_NE(s.Screen().find("[O]ui       [N]on"), std::string::npos) << s.Screen();
    s.SendText("n");
    ASSERT_TRUE(s.WaitForReady(
        [](const std::string& screen) { return screen.find("quitter ?") == std::string::npos; },
        "the page again"));
    s.SendUnichar('i', VTERM_MOD_ALT);
    ASSERT_TRUE(s.WaitForReady("Titre"));
    s.SendKey(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(s.WaitForReady("[Aide/Help]"));
    s.SendKey(static_cast<VTermKey>(VTERM_KEY_FUNCTION(11)));
    ASSERT_TRUE(s.WaitForReady("Mots-Clés répertoriés"));
    s.SendKey(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(s.WaitForReady("[Aide/Help]"));
    // A field being filled: the file name the extract asks for, its cursor
    // in sight whatever the box's width.
    s.SendUnichar('e', VTERM_MOD_ALT);
    ASSERT_TRUE(s.WaitForReady("[D]isque"));
    s.SendText("d");
    ASSERT_TRUE(s.WaitForReady("Fichier à Créer ?"));
    s.SendText("nom");
    ASSERT_TRUE(s.WaitForReady("nom"));
    EXPECT_TRUE(s.CursorVisible());
    EXPECT_EQ(Where(s, "nom"), std::pair(s.CursorRow(), s.CursorCol() - 3)) << s.Screen();
    s.SendKey(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(s.WaitForReady("[Aide/Help]"));
    const auto [row, column] = Where(s, "Une note]");
    ASSERT_GT(row, 0) << s.Screen();
    s.Click(column + 2, row);
    ASSERT_TRUE(s.WaitForReady("Cette fenêtre s'ouvre"));
    s.SendKey(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(s.WaitForReady("[Aide/Help]"));
    AltX(s);
    ASSERT_TRUE(s.WaitForReady("Voulez-vous quitter ?"));
    s.SendText("o");
    EXPECT_EQ(s.WaitForExit(), ExitStatus::Code(0));
    ExpectTerminalAsFound(s);
  }
}

}  // namespace
}  // namespace e2e

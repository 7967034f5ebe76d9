/*
 * Follows the words of the command line to the options and chapter the viewer starts with.
 * TakeProgramOptions first takes off the program's own options, SplitArguments cuts joined
 * switches apart, and ReadCommandLine stores the outcome in vars.Options. The order counts: a
 * document's path has to be gone before the split, which would cut it at its slashes.
 * CheckStartChapter then compares the last word with the chapters of a real document, written to
 * the temporary directory, and may rewrite that word in place. Most tests are tables, one row per
 * command line.
 */
#include "startup/command_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

#include "startup/start_chapter.h"
#include "tools/docwriter/docwriter.h"

namespace startup {
namespace {

// A row's words and the options they must give. The name comes from the last word alone, so
// "Chapitre" before "/NB" is dropped; a last word that is no known switch, such as "/CGAX", is
// taken as a name. Names are cut at 20 characters, and the number after /F at three digits: 12345
// gives 123.
struct Case {
  std::vector<std::string> argv;
  bool snow_free, mono;
  std::string start_name;
  uint16_t background;
};

TEST(CommandLine, OptionsAndStartChapter) {
  const Case cases[] = {
      {{}, false, false, "", 0},
      {{"/cga", "/nb"}, true, true, "", 0},
      {{"/Cga/Nb"}, true, true, "", 0},
      {{"/CGAX"}, false, false, "/CGAX", 0},
      {{"/F12"}, false, false, "", 12},
      {{"/f12345"}, false, false, "", 123},
      {{"/F"}, false, false, "", 0},
      {{"Chapitre", "/NB"}, false, true, "", 0},
      {{"/NB", "Chapitre"}, false, true, "Chapitre", 0},
      {{"Un nom de chapitre bien trop long"}, false, false, "Un nom de chapitre b", 0},
      {{"Aide/Help"}, false, false, "Aide/Help", 0},
      {{"/F7/NB", "Sommaire"}, false, true, "Sommaire", 7},
      {{"", "/NB"}, false, false, "", 0},  // an empty argument ends the list
  };
  for (const Case& c : cases) {
    // Fresh for each row, or a switch set by one would still be set in the next.
    state::MemvVars vars;
    ReadCommandLine(SplitArguments(c.argv), vars.Options);
    // Brackets show where each word ends, and make an empty one visible as [].
    std::string shown;
    for (const std::string& a : c.argv) shown += "[" + a + "]";
    EXPECT_EQ(vars.Options.SnowFree, c.snow_free) << shown;
    EXPECT_EQ(vars.Options.MonoDisplay, c.mono) << shown;
    EXPECT_EQ(vars.Options.StartChapterName.Str(), c.start_name) << shown;
    EXPECT_EQ(vars.Options.StartBackground, c.background) << shown;
  }
}

// The cut falls before each slash and the piece keeps it, so a lone "/" stays a word and doesn't
// become an empty one.
TEST(CommandLine, SplitsOnlyWordsThatBeginWithASlash) {
  std::vector<std::string> argv = {"/CGA/NB/F3", "a/b", "/"};
  EXPECT_EQ(SplitArguments(argv), (std::vector<std::string>{"/CGA", "/NB", "/F3", "a/b", "/"}));
}

TEST(CommandLine, ProgramOptionsComeOffBeforeTheDosArguments) {
  struct OptionCase {
    std::vector<std::string> argv;
    bool help, version;
    // Unset and empty differ: "-d" with nothing after it leaves it unset, "--document=" sets it to
    // "". Both are errors.
    std::optional<std::string> document;
    bool error;
    std::vector<std::string> rest;
  };
  // "--" is dropped and ends the options: what follows goes to `rest` even if it starts with a
  // dash. A lone "-" is an ordinary word.
  const OptionCase cases[] = {
      {{"--help"}, true, false, {}, false, {}},
      {{"-h", "Sommaire"}, true, false, {}, true, {}},  // a word beside it
      {{"--version", "extra"}, false, true, {}, true, {}},
      {{"-V"}, false, false, {}, true, {}},
      {{"-"}, false, false, {}, false, {"-"}},
      {{"--", "-x"}, false, false, {}, false, {"-x"}},
      {{"--version"}, false, true, {}, false, {}},
      {{"-d", "/tmp/a/b.exe", "/NB", "Chap"}, false, false, "/tmp/a/b.exe", false, {"/NB", "Chap"}},
      {{"/CGA", "--document", "doc/x"}, false, false, "doc/x", false, {"/CGA"}},
      {{"--document=/x/y"}, false, false, "/x/y", false, {}},
      {{"--", "--help", "-d"}, false, false, {}, false, {"--help", "-d"}},
      {{"-d"}, false, false, {}, true, {}},
      {{"--document="}, false, false, "", true, {}},
      {{"--aide"}, false, false, {}, true, {}},
      {{"Chap", "--verbose"}, false, false, {}, true, {"Chap"}},
  };
  for (const OptionCase& c : cases) {
    const ProgramOptions o = TakeProgramOptions(c.argv);
    std::string shown;
    for (const std::string& a : c.argv) shown += "[" + a + "]";
    EXPECT_EQ(o.help, c.help) << shown;
    EXPECT_EQ(o.version, c.version) << shown;
    EXPECT_EQ(o.document, c.document) << shown;
    EXPECT_EQ(!o.error.empty(), c.error) << shown << " " << o.error;
    // After an error `rest` is not compared, so that column has no effect in the rows that expect
    // one.
    if (!c.error) {
      EXPECT_EQ(o.rest, c.rest) << shown;
    }
  }
  // The document's path is never cut at its slashes; a chapter still is.
  const ProgramOptions o = TakeProgramOptions(std::vector<std::string>{"-d", "/a/b", "/NB/CGA"});
  EXPECT_EQ(SplitArguments(o.rest), (std::vector<std::string>{"/NB", "/CGA"}));
  EXPECT_EQ(VersionText(), std::string("lisezmoi ") + LISEZMOI_VERSION + " (documents V2.48)\n");
}

// The start chapter is checked against the document: its own name stays,
// another case or its title becomes its name, anything else is an error
// naming the closest chapters.
TEST(StartChapter, IsAChapterByNameCaseAsideOrByTitle) {
  using tools::Chapter;
  // The title is stored with blanks around it, yet "les BOUTONS" must find it: blanks at the ends
  // and case don't count.
  tools::DocumentPlan plan;
  plan.host = tools::Host::kBare;
  plan.chapters = {Chapter::Text("Sommaire").Line("x").End(),
                   Chapter::Text("Boutons").Tag("TIT", " Les boutons ").Line("y").End(),
                   Chapter::Text("Image", state::kKindPicture)};
  // The process number keeps test processes running at the same time from writing the same file.
  const std::string path = ::testing::TempDir() + "/start_chapter" + std::to_string(::getpid());
  // Stops here on failure, since a missing document gives no error from CheckStartChapter and the
  // rows would fail for the wrong reason.
  ASSERT_EQ(tools::SaveDocument(path, plan), "");
  struct Case {
    std::vector<std::string> args;
    std::string opened;  // the last word afterwards
    std::string error;
  } cases[] = {
      {{"Boutons"}, "Boutons", ""},
      {{"/NB", "boutons"}, "Boutons", ""},
      {{"les BOUTONS"}, "Boutons", ""},
      {{"SOMMAIRE", "/NB"}, "/NB", ""},  // no chapter named: nothing to check
      {{"Boutonz"},
       "Boutonz",
       "« Boutonz » n'est pas un chapitre de ce document ; les plus proches : Boutons"},
      {{"Nulle part"},
       "Nulle part",
       "« Nulle part » n'est pas un chapitre de ce document ; lisezmoi-dump --names FICHIER les "
       "liste tous"},
  };
  // Not const: the call changes the last word of c.args. The trace is taken before it and so names
  // the word as given.
  for (Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    platform::Dos dos;
    dos.SetProgramPath(path);
    EXPECT_EQ(CheckStartChapter(dos, c.args), c.error);
    EXPECT_EQ(c.args.back(), c.opened);
    // The document must be closed again on every outcome, errors included.
    EXPECT_EQ(dos.OpenHandles(), 0u);
  }
  platform::Dos missing;
  missing.SetProgramPath(path + ".missing");
  std::vector<std::string> args = {"Nope"};
  EXPECT_EQ(CheckStartChapter(missing, args), "") << "the viewer says the file is missing";
  std::remove(path.c_str());
}

}  // namespace
}  // namespace startup

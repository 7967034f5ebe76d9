#include "startup/command_line.h"

#include <gtest/gtest.h>

namespace startup {
namespace {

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
    state::MemvVars vars;
    ReadCommandLine(SplitArguments(c.argv), vars);
    std::string shown;
    for (const std::string& a : c.argv) shown += "[" + a + "]";
    EXPECT_EQ(vars.SnowFree, c.snow_free) << shown;
    EXPECT_EQ(vars.MonoDisplay, c.mono) << shown;
    EXPECT_EQ(vars.StartChapterName.Str(), c.start_name) << shown;
    EXPECT_EQ(vars.StartBackground, c.background) << shown;
  }
}

TEST(CommandLine, SplitsOnlyWordsThatBeginWithASlash) {
  std::vector<std::string> argv = {"/CGA/NB/F3", "a/b", "/"};
  EXPECT_EQ(SplitArguments(argv), (std::vector<std::string>{"/CGA", "/NB", "/F3", "a/b", "/"}));
}

}  // namespace
}  // namespace startup

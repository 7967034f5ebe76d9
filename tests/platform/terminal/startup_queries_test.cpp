#include "platform/terminal/startup_queries.h"

#include <gtest/gtest.h>

#include "platform/terminal/input_parser.h"

namespace platform::terminal {
namespace {

constexpr char kKitty[] = "\x1b_G";
constexpr char kVersion[] = "\x1b[>0q";
constexpr char kDeviceAttributes[] = "\x1b[c";

// Under tmux nothing is asked that tmux would not answer itself (an
// application string would become the pane's title); under GNU screen
// only the device attributes, which it answers.
TEST(StartupQueries, OnlyWhatTheTerminalOrItsMultiplexerAnswers) {
  struct Case {
    QueryConditions conditions;
    bool kitty, version, attributes;
  };
  const Case cases[] = {
      {{.pictures_auto = true}, true, true, true},
      {{.pictures_auto = false}, false, true, true},
      {{.pictures_auto = true, .multiplexer = true}, false, true, true},
      {{.pictures_auto = true, .multiplexer = true, .gnu_screen = true}, false, false, false},
  };
  for (const Case& c : cases) {
    const std::string q = StartupQueries(c.conditions);
    SCOPED_TRACE(Escaped(q));
    EXPECT_EQ(q.find(kKitty) != std::string::npos, c.kitty);
    EXPECT_EQ(q.find(kVersion) != std::string::npos, c.version);
    EXPECT_EQ(q.find(kDeviceAttributes) != std::string::npos, c.attributes);
    if (c.attributes) {
      EXPECT_TRUE(q.ends_with(kDeviceAttributes)) << "the sentinel comes last";
    }
  }
}

}  // namespace
}  // namespace platform::terminal

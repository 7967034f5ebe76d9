/*
 * Checks two helpers without opening a terminal: the search for a complete cursor report in a run
 * of input bytes, and the derivation of raw settings from cooked ones.
 */
#include "platform/terminal/tty.h"

#include <gtest/gtest.h>

namespace platform::terminal {
namespace {

TEST(Tty, CursorReportFoundAmongLateInput) {
  EXPECT_TRUE(ContainsCursorReport("\x1b[24;1R"));
  EXPECT_TRUE(
      ContainsCursorReport("\x1b[<0;5;5m"
                           "ab\x1b[1;80R"));
  EXPECT_FALSE(ContainsCursorReport("\x1b[24;1"));  // not all of it yet
  EXPECT_FALSE(ContainsCursorReport("\x1b[1;5A\x1b[6~"));
  // The final R alone is not enough; the row and column digits must be there.
  EXPECT_FALSE(ContainsCursorReport("\x1b[;R"));
}

TEST(Tty, RawModesKeepTheRestOfTheTerminalsSettings) {
  termios cooked{};
  cooked.c_iflag = ICRNL | IXON | IUTF8;
  cooked.c_oflag = OPOST | ONLCR;
  cooked.c_lflag = ICANON | ECHO | ISIG | IEXTEN | ECHOE;
  cooked.c_cflag = CS7 | PARENB | CREAD;
  // Starts from 0 so that the 1 expected below must have been set by RawModes.
  cooked.c_cc[VMIN] = 0;
  termios raw = RawModes(cooked);
  EXPECT_EQ(raw.c_iflag, tcflag_t{IUTF8});
  EXPECT_EQ(raw.c_oflag & OPOST, 0u);
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  // Seven bits with parity become eight without, while CREAD is carried over.
  EXPECT_EQ(raw.c_cflag, tcflag_t{CS8 | CREAD});
  EXPECT_EQ(raw.c_cc[VMIN], 1);
  EXPECT_EQ(raw.c_cc[VTIME], 0);
}

}  // namespace
}  // namespace platform::terminal

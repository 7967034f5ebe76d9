// Every signal whose default action ends the reader, sent while it shows a
// document on the real terminal: the reader ends by that signal, and the
// terminal is as it was before it started: line settings (stty -g before
// and after, in the same shell), alternate screen and mouse reports off,
// the cursor visible.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/vterm_session.h"

namespace e2e {
namespace {

constexpr const char* kReader = LISEZMOI_BINARY;

EnvOverrides ReaderEnv() {
  EnvOverrides env;
  for (const char* name : {"COLORTERM", "LISEZMOI_DOCUMENT", "LISEZMOI_CODEPAGE",
                           "LISEZMOI_ESC_DELAY", "LISEZMOI_SCRAMBLE_KEY"})
    env.emplace(name, std::nullopt);
  // SIGHUP keeps the place the run ended at: in a directory of the test's own.
  env.emplace("XDG_STATE_HOME",
              (std::filesystem::path(testing::TempDir()) / ("signals." + std::to_string(getpid())))
                  .string());
  return env;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The shell's one child: the reader it runs.
int ChildOf(int pid) {
  std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                         "/children");
  int child = -1;
  children >> child;
  return child;
}

std::vector<int> EndingSignals() {
  std::vector<int> signals = {SIGTERM, SIGHUP,  SIGQUIT, SIGSEGV, SIGBUS,    SIGFPE,   SIGILL,
                              SIGABRT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,  SIGXCPU,
                              SIGXFSZ, SIGSYS,  SIGTRAP, SIGPWR,  SIGIO,     SIGSTKFLT};
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) signals.push_back(sig);
  return signals;
}

TEST(ReaderSignals, EveryEndingSignalLeavesTheTerminalAsItWas) {
  const std::filesystem::path dir =
      std::filesystem::path(testing::TempDir()) / ("lisezmoi_signals_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string before = (dir / "before").string(), after = (dir / "after").string();
  const std::string script = "stty -g > '" + before + "'; '" + kReader + "'; echo $? > '" +
                             (dir / "status").string() + "'; stty -g > '" + after + "'";
  for (int sig : EndingSignals()) {
    SCOPED_TRACE("signal " + std::to_string(sig) + " (" + strsignal(sig) + ")");
    std::filesystem::remove(after);
    VtermSession s;
    ASSERT_TRUE(s.Start("/bin/sh", {"-c", script}, ReaderEnv()));
    ASSERT_TRUE(s.WaitForTextAt(5, 4, "boutons, comme [Sommaire]"));
    ASSERT_TRUE(s.Props().altscreen);
    ASSERT_NE(s.Props().mouse, VTERM_PROP_MOUSE_NONE);
    const int reader = ChildOf(s.Pid());
    ASSERT_GT(reader, 0);
    ASSERT_EQ(kill(reader, sig), 0);
    EXPECT_EQ(s.WaitForExit(), ExitStatus::Code(0)) << "the shell goes on after the reader";
    EXPECT_EQ(ReadAll((dir / "status").string()), std::to_string(128 + sig) + "\n")
        << "the reader ends by the signal it was sent";
    EXPECT_EQ(ReadAll(after), ReadAll(before)) << "stty -g before and after";
    EXPECT_FALSE(s.Props().altscreen);
    EXPECT_EQ(s.Props().mouse, VTERM_PROP_MOUSE_NONE);
    EXPECT_NE(s.LastDecMode(1006), true) << "SGR mouse reports left on";
    EXPECT_TRUE(s.CursorVisible());
    if (HasFailure()) break;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace e2e

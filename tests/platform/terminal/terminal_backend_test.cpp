// The terminal backend in a real pseudo-terminal. A small program on the
// backend runs as a job of its own in the foreground of the terminal, as
// under a shell; the test plays the terminal through an emulator.
#include "platform/terminal/terminal_backend.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "platform/pc/machine.h"
#include "platform/pc/scan_codes.h"
#include "tests/platform/terminal/emulator.h"

namespace platform {
namespace {

void Text(Machine& pc, int row, const std::string& text) {
  pc.video.SetCursorPosition(row, 0);
  pc.video.WriteCharAttr(' ', 0x1E, kColumns);
  for (size_t i = 0; i < text.size() && i < kColumns; ++i)
    pc.video.PokeCell(row * kColumns + static_cast<int>(i), static_cast<uint8_t>(text[i]), 0x1E);
}

std::string Hex(int value) {
  char buffer[4];
  std::snprintf(buffer, sizeof buffer, "%02X", value & 0xFF);
  return buffer;
}

// Once the test's next write has arrived unread, the keyboard is emptied
// as the reader does it (screen::Waits::FlushKeyboard): what has arrived is
// taken in, then the buffer is emptied.
void FlushKeyboardLater(Machine& pc) {
  Text(pc, 5, "FLUSH");
  pc.Flush();
  pollfd p{STDIN_FILENO, POLLIN, 0};
  poll(&p, 1, 5000);
  pc.Poll();
  pc.keyboard.Flush();
  Text(pc, 5, "FLUSHED");
}

// The program under test: READY and its pid on row 1, then each key
// (numbered) on row 2, the mouse on row 3, the wheel's notches on row 4 and
// the characters typed on row 5; F flushes the keyboard after a pause
// (row 6 tells), G shows a graphics screen, B opens a box at the bottom
// right, P says a page opened, q leaves a closing banner.
// Alt-X asks, as the reader's quit prompt does: it empties the keyboard,
// and an O as the next key ends the program with code 7.
int RunScenario() {
  std::string error;
  std::unique_ptr<TerminalBackend> backend = TerminalBackend::Open(&error);
  if (!backend) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  Machine pc(*backend);
  pc.video.SetCursorShape(0x20, 0);
  Text(pc, 0, "READY pid " + std::to_string(getpid()));
  MouseState shown{};
  std::string typed;
  bool asked = false;
  for (int keys = 0;;) {
    pc.Idle();
    while (std::optional<KeyStroke> key = pc.keyboard.Take()) {
      if (std::exchange(asked, false) && key->character == 'O') {
        backend->Shutdown();
        return 7;
      }
      if (key->character == 0 && key->scan == scan::kX) {
        asked = true;
        pc.keyboard.Flush();
      }
      if (key->character == 'q') {
        pc.video.SetMode(3);
        for (int i = 0; i < 3; ++i) pc.video.PokeCell(i, static_cast<uint8_t>("BYE"[i]), 0x07);
        backend->Shutdown();
        return 0;
      }
      Text(pc, 1,
           "KEY " + std::to_string(++keys) + " " + Hex(key->character) + " " + Hex(key->scan) +
               " " + Hex(key->shift));
      if (key->character >= 0x20 && key->character < 0x7F)
        typed += static_cast<char>(key->character);
      Text(pc, 4, "TEXT " + typed);
      if (key->character == 'F') FlushKeyboardLater(pc);
      if (key->character == 'G') pc.video.SetMode(0x13);
      if (key->character == 'B') {
        // A box told of once it is already on the terminal.
        Text(pc, 20, std::string(70, ' ') + "BOXHERE");
        pc.Flush();
        backend->BoxOpened(pc, {.top = 20, .left = 70, .bottom = 20, .right = 76});
      }
      if (key->character == 'P') backend->PageOpened(pc);
    }
    MouseState m = pc.mouse.Peek();
    if (m.wheel != shown.wheel) Text(pc, 3, "WHEEL " + std::to_string(m.wheel));
    if (m.x != shown.x || m.y != shown.y || m.buttons != shown.buttons || m.wheel != shown.wheel) {
      shown = m;
      Text(pc, 2,
           "MOUSE " + std::to_string(m.x) + " " + std::to_string(m.y) + " " +
               std::to_string(m.buttons));
    }
  }
}

// In the child that owns the terminal: starts the program as a foreground
// job and reports how it ended (its code, or 100 + the signal).
[[noreturn]] void RunJobControl() {
  int ready[2];
  if (pipe(ready) != 0) _exit(90);
  pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    char token;
    close(ready[1]);
    if (read(ready[0], &token, 1) != 1) _exit(91);  // in the foreground now
    _exit(RunScenario());
  }
  setpgid(job, job);
  tcsetpgrp(STDIN_FILENO, job);
  close(ready[0]);
  if (write(ready[1], "x", 1) != 1) _exit(92);
  int status = 0;
  while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status));
}

// The state letter of a process in /proc (T when stopped).
char ProcessState(pid_t pid) {
  std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (!f) return '?';
  char state = '?';
  int ignored = std::fscanf(f, "%*d (%*[^)]) %c", &state);
  (void)ignored;
  std::fclose(f);
  return state;
}

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

bool RawModes(const termios& t) {
  return !(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) && !(t.c_iflag & (IXON | ICRNL)) &&
         !(t.c_oflag & OPOST) && t.c_cc[VMIN] == 1;
}

class TerminalBackendPty : public ::testing::Test {
 protected:
  static constexpr int kBoundMs = 5000;

  void SetUp() override {
    winsize size{25, 80, 0, 0};
    int slave = -1;
    ASSERT_EQ(openpty(&master_, &slave, nullptr, nullptr, &size), 0);
    ASSERT_EQ(tcgetattr(slave, &before_), 0);
    child_ = fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      close(master_);
      setsid();
      ioctl(slave, TIOCSCTTY, 0);
      for (int fd = 0; fd < 3; ++fd) dup2(slave, fd);
      if (slave > 2) close(slave);
      setenv("TERM", "xterm-256color", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      unsetenv("COLORTERM");
      unsetenv("LISEZMOI_CODEPAGE");
      if (esc_delay_ms_ != nullptr)
        setenv("LISEZMOI_ESC_DELAY", esc_delay_ms_, 1);
      else
        unsetenv("LISEZMOI_ESC_DELAY");
      unsetenv("LISEZMOI_PICTURES");
      RunJobControl();
    }
    close(slave);
    term_.SetAnswer([this](const char* s, size_t n) { Send(std::string(s, n)); });
    ASSERT_TRUE(WaitForRow(0, "READY pid ")) << Screen();
    job_ = std::stoi(term_.Row(0).substr(10));
  }

  void TearDown() override {
    if (child_ > 0 && !exited_) {
      if (job_ > 0) kill(job_, SIGKILL);
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  void Send(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Feeds the emulator with the program's output until `done` holds or
  // the bound passes. False on timeout.
  bool WaitFor(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMs);
    while (!done()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      // Short slices: some conditions (terminal modes) change without output.
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(std::min<long>(left.count(), 10))) > 0) ReadOutput();
    }
    return true;
  }
  bool WaitForRow(int row, const std::string& text) {
    return WaitFor([&] { return term_.Row(row).find(text) != std::string::npos; });
  }
  void ReadOutput() {
    char buffer[4096];
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) output_.append(buffer, static_cast<size_t>(n));
    if (n > 0) term_.Feed(std::string(buffer, static_cast<size_t>(n)));
    if (n <= 0) hung_up_ = true;
  }

  // Waits for the job to end and reads all its output; its exit code, or
  // 100 + the signal that ended it; -1 on timeout.
  int WaitForExit() {
    int status = 0;
    bool done = WaitFor([&] { return waitpid(child_, &status, WNOHANG) == child_; });
    if (!done) return -1;
    exited_ = true;
    WaitFor([&] { return hung_up_; });  // the last output
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  termios Modes() const {
    termios t{};
    tcgetattr(master_, &t);
    return t;
  }
  void Resize(int columns, int rows) {
    winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
    ioctl(master_, TIOCSWINSZ, &size);
    term_.Resize(columns, rows);
  }
  bool ShowsTooSmall(int rows) const {
    for (int r = 0; r < rows; ++r)
      if (term_.Row(r).find("40 x 12 au moins") != std::string::npos) return true;
    return false;
  }
  std::string Screen() const {
    std::string s;
    for (int r = 0; r < 6; ++r) s += "\n  [" + term_.Row(r) + "]";
    return s;
  }

  const char* esc_delay_ms_ = nullptr;  // the default delay unless set
  int master_ = -1;
  pid_t child_ = -1;
  pid_t job_ = -1;
  bool exited_ = false;
  bool hung_up_ = false;
  std::string output_;  // everything the program wrote
  termios before_{};
  terminal::Emulator term_{80, 25};
};

TEST_F(TerminalBackendPty, RawModeWhileRunningAndEverythingPutBackAfter) {
  EXPECT_TRUE(RawModes(Modes()));
  EXPECT_TRUE(term_.AltScreen());
  EXPECT_NE(term_.Mouse(), VTERM_PROP_MOUSE_NONE);
  EXPECT_TRUE(WaitFor([&] { return !term_.CursorVisible(); })) << "the program hid its cursor";

  Send("q");
  EXPECT_EQ(WaitForExit(), 0);
  EXPECT_TRUE(SameModes(Modes(), before_)) << "the terminal's modes come back exactly";
  EXPECT_FALSE(term_.AltScreen());
  EXPECT_EQ(term_.Mouse(), VTERM_PROP_MOUSE_NONE);
  EXPECT_TRUE(term_.CursorVisible());
  EXPECT_EQ(term_.Row(0), "BYE") << "the closing screen stays on the normal screen" << Screen();
  EXPECT_EQ(term_.Cursor().row, 1) << "after a final newline";
}

TEST_F(TerminalBackendPty, KeysAndMouseReachTheMachine) {
  struct Row {
    const char* bytes;
    const char* shown;
  };
  const Row rows[] = {
      {"\x1b[6;5~", "KEY 1 00 76 04"},  // Ctrl-PgDn
      {"\x03", "KEY 2 03 2E 04"},       // Ctrl-C is a key
      {"\xc3\xa9", "KEY 3 82 00 00"},   // é
      {"\x1b[23~", "KEY 4 00 85 00"},   // F11 as typed: the viewer reads it as Ctrl-PgDn
      {"\x1b", "KEY 5 1B 01 00"},       // a lone ESC, once the delay is over
      {"\x1bx", "KEY 6 00 2D 08"},      // Alt-X
  };
  for (const Row& r : rows) {
    Send(r.bytes);
    EXPECT_TRUE(WaitForRow(1, r.shown)) << terminal::Escaped(r.bytes) << Screen();
  }
  // The wheel turns the mouse's wheel, not a key; the machine has read no
  // mouse state here, so the notches add up.
  Send("\x1b[<65;1;1M");
  EXPECT_TRUE(WaitForRow(3, "WHEEL 1")) << Screen();
  Send("\x1b[<64;1;1M\x1b[<64;1;1M");
  EXPECT_TRUE(WaitForRow(3, "WHEEL -1")) << Screen();
  EXPECT_TRUE(WaitForRow(1, "KEY 6 00 2D 08")) << "no key from the wheel" << Screen();
  Send("\x1b[<0;5;3M");
  EXPECT_TRUE(WaitForRow(2, "MOUSE 32 16 1")) << Screen();
  Send("\x1b[<32;7;3M");
  EXPECT_TRUE(WaitForRow(2, "MOUSE 48 16 1")) << Screen();
  Send("\x1b[<0;7;3m");
  EXPECT_TRUE(WaitForRow(2, "MOUSE 48 16 0")) << Screen();
  Send("q");
  EXPECT_EQ(WaitForExit(), 0);
}

TEST_F(TerminalBackendPty, ResizeRepaintsAndATooSmallTerminalShowsTheSizeNeeded) {
  term_.Feed("\x1b[2J");  // forget the screen: only a repaint brings it back
  Resize(100, 30);
  EXPECT_TRUE(WaitFor([&] { return term_.Row(2).find("          READY") == 0; }))
      << "centred: 10 columns and 2 rows in" << Screen();

  Resize(70, 20);
  EXPECT_TRUE(WaitForRow(0, "READY")) << "a part of the screen shows" << Screen();

  Resize(30, 10);
  EXPECT_TRUE(WaitFor([&] { return ShowsTooSmall(10); })) << Screen();
  // While the screen is hidden no key or press reaches the program: a Tab
  // or a letter would act unseen.
  Send("\ta\x1b[<0;5;3M");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // read before the resize
  Resize(80, 25);
  EXPECT_TRUE(WaitForRow(0, "READY")) << Screen();
  Send("b");
  EXPECT_TRUE(WaitForRow(1, "KEY 1 62")) << "the b is the first key" << Screen();
  EXPECT_EQ(term_.Row(2).find("MOUSE 32 16 1"), std::string::npos) << Screen();

  // Alt-X there quits at once: the prompt it opens unseen is answered yes.
  term_.Feed("\x1b[2J");
  Resize(30, 10);
  EXPECT_TRUE(WaitFor([&] { return ShowsTooSmall(10); })) << Screen();
  Send("\x1bx");
  EXPECT_EQ(WaitForExit(), 7);
}

// Centred in a larger terminal, a click lands on the PC cell under it; one
// beside the PC screen does nothing. In a smaller one, Alt with an arrow
// shows the rest, and clicks follow.
TEST_F(TerminalBackendPty, TheMouseHitsThePcCellUnderItAtAnySize) {
  Resize(100, 30);
  ASSERT_TRUE(WaitFor([&] { return term_.Row(2).find("          READY") == 0; })) << Screen();
  Send("\x1b[<0;3;5M\x1b[<0;3;5m");  // beside the PC screen
  Send("\x1b[<0;15;5M");             // PC cell 5, 3
  EXPECT_TRUE(WaitForRow(4, "MOUSE 32 16 1")) << Screen();
  Send("\x1b[<0;95;5m");  // a release off the PC screen still counts
  EXPECT_TRUE(WaitForRow(4, "MOUSE 632 16 0")) << Screen();

  Resize(60, 20);
  ASSERT_TRUE(WaitForRow(0, "READY")) << Screen();
  Send("\x1b[1;3B\x1b[1;3B\x1b[1;3C");  // Alt-Down twice, Alt-Right
  EXPECT_TRUE(WaitFor([&] { return term_.Row(0).find("2 16 0") == 0; }))
      << "PC row 3 from its column 9 on: \"MOUSE 632 16 0\" less 8" << Screen();
  EXPECT_EQ(term_.Row(1).find("KEY"), std::string::npos) << "the chord is no key" << Screen();
  Send("\x1b[<0;1;1M");  // PC cell 9, 3
  EXPECT_TRUE(WaitFor([&] { return term_.Row(0).find(" 16 1") == 0; }))
      << "\"MOUSE 64 16 1\" less 8" << Screen();
  Send("\x1b[<72;1;1M");  // the wheel up with Alt: three rows up, at the top
  EXPECT_TRUE(WaitFor([&] { return term_.Row(2).find(" 16 1") == 0; })) << Screen();
  Send("q");
  EXPECT_EQ(WaitForExit(), 0);
}

// A page opened brings a view moved by hand back to the top-left corner,
// where a chapter opens, though the focus is that corner before and after.
TEST_F(TerminalBackendPty, APageOpenedShowsTheTopLeftCornerAgain) {
  Resize(60, 20);
  ASSERT_TRUE(WaitForRow(19, "\u25bc")) << "the mark of the rows below, once resized" << Screen();
  Send("\x1b[1;3B\x1b[1;3C");  // Alt-Down, Alt-Right
  ASSERT_TRUE(WaitFor([&] { return term_.Row(0).find("READY") == std::string::npos; })) << Screen();
  Send("P");
  EXPECT_TRUE(WaitFor([&] { return term_.Row(0).find("READY") == 0; })) << Screen();
  Send("q");
  EXPECT_EQ(WaitForExit(), 0);
}

// A box the program tells of after its cells were shown is followed at
// once, though the screen does not change again.
TEST_F(TerminalBackendPty, ABoxToldAfterItWasShownIsFollowed) {
  Resize(60, 20);
  ASSERT_TRUE(WaitForRow(19, "\u25bc")) << "the mark of the rows below, once resized" << Screen();
  Send("B");
  EXPECT_TRUE(WaitForRow(19, "BOXHERE")) << Screen();
  Send("q");
  EXPECT_EQ(WaitForExit(), 0);
}

// A graphics screen is drawn whatever the terminal's size: what it shows
// is what a key acts on, so keys reach the program then (here "q", which
// ends it).
TEST_F(TerminalBackendPty, KeysReachAGraphicsScreenInATooSmallTerminal) {
  Send("G");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the mode set
  Resize(70, 20);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  Send("q");
  EXPECT_EQ(WaitForExit(), 0);
}

TEST_F(TerminalBackendPty, AnArrowKeySplitByASlowLinkIsOneKey) {
  Send("\x1b");
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  Send("[A");
  EXPECT_TRUE(WaitForRow(1, "KEY 1 00 48 00")) << Screen();
  Send("q");
  EXPECT_EQ(WaitForExit(), 0);
}

// More than the 15 keys the keyboard buffer holds, in one write: the rest
// waits for room instead of being dropped.
TEST_F(TerminalBackendPty, AFastPasteReachesTheProgramWholeAndInOrder) {
  const std::string pasted = "Extrait-de-l-Introduction-au-Document.T";  // 40 with the x
  Send(pasted + "x");
  EXPECT_TRUE(WaitForRow(4, "TEXT " + pasted + "x")) << Screen();
  EXPECT_TRUE(WaitForRow(1, "KEY 40 78")) << Screen();
  Send("q");
  EXPECT_EQ(WaitForExit(), 0);
}

// An escape delay long enough that an unfinished sequence waits for the
// test's next write, however busy the machine.
class TerminalBackendPtySlowLink : public TerminalBackendPty {
 protected:
  TerminalBackendPtySlowLink() { esc_delay_ms_ = "3000"; }
};

// A flush drops the keys typed before it, those still waiting for room
// included, and nothing else: the terminal's reply (it says the terminal
// has sixels), a button's release, and the start of an arrow key that the
// next byte completes all count.
TEST_F(TerminalBackendPtySlowLink, AFlushDropsTypedAheadKeysOnly) {
  Send("\x1b[<0;5;3M");
  ASSERT_TRUE(WaitForRow(2, "MOUSE 32 16 1")) << Screen();
  Send("F");
  ASSERT_TRUE(WaitForRow(5, "FLUSH")) << Screen();
  Send(std::string(30, 'a') + "\x1b[?62;4c" + std::string(10, 'b') + "\x1b[<0;5;3m" + "\x1b[");
  ASSERT_TRUE(WaitForRow(5, "FLUSHED")) << Screen();
  Send("A");
  EXPECT_TRUE(WaitForRow(1, "KEY 2 00 48 00")) << "the arrow, after the F" << Screen();
  EXPECT_TRUE(WaitForRow(2, "MOUSE 32 16 0")) << Screen();
  Send("c");
  EXPECT_TRUE(WaitForRow(4, "TEXT Fc")) << "no typed-ahead key survives" << Screen();

  const size_t before = output_.size();
  Send("G");
  EXPECT_TRUE(WaitFor([&] { return output_.find("\x1bP", before) != std::string::npos; }))
      << "the graphics screen drawn in sixels, as the reply said";
  Send("q");
  EXPECT_EQ(WaitForExit(), 0);
}

TEST_F(TerminalBackendPty, StopGivesTheTerminalBackAndContinueTakesItAgain) {
  ASSERT_GT(job_, 0);
  kill(job_, SIGTSTP);
  EXPECT_TRUE(WaitFor([&] { return SameModes(Modes(), before_) && !term_.AltScreen(); }))
      << "stopped, the job leaves the terminal as it found it";
  EXPECT_EQ(term_.Mouse(), VTERM_PROP_MOUSE_NONE);
  ASSERT_TRUE(WaitFor([&] { return ProcessState(job_) == 'T'; })) << "the job stops";

  kill(job_, SIGCONT);
  EXPECT_TRUE(WaitFor([&] { return RawModes(Modes()) && term_.AltScreen(); }));
  EXPECT_TRUE(WaitForRow(0, "READY")) << "the alternate screen comes back repainted" << Screen();
  Send("\x1b[A");
  EXPECT_TRUE(WaitForRow(1, "KEY 1 00 48 00")) << Screen();
  Send("q");
  EXPECT_EQ(WaitForExit(), 0);
  EXPECT_TRUE(SameModes(Modes(), before_));
}

TEST_F(TerminalBackendPty, AnEndingSignalPutsTheTerminalBackFirst) {
  ASSERT_GT(job_, 0);
  kill(job_, SIGTERM);
  EXPECT_EQ(WaitForExit(), 100 + SIGTERM) << "the signal still ends the program";
  EXPECT_TRUE(SameModes(Modes(), before_));
  EXPECT_FALSE(term_.AltScreen());
  EXPECT_EQ(term_.Mouse(), VTERM_PROP_MOUSE_NONE);
  EXPECT_TRUE(term_.CursorVisible());
}

TEST(TerminalBackendOpen, FailsCleanlyWithoutATerminal) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setsid();  // no controlling terminal: /dev/tty cannot be opened
    std::string error;
    std::unique_ptr<TerminalBackend> backend = TerminalBackend::Open(&error);
    _exit(backend == nullptr && !error.empty() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace platform

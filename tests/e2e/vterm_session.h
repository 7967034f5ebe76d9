#pragma once
// A program run in a pseudo-terminal, its output read back through an
// in-process terminal emulator: end-to-end tests start it, wait for text,
// read cells and terminal modes, send keys and mouse reports, resize it and
// collect its exit. Rows and columns are 1-based everywhere, as on screen.
//
// Waits poll the pty with a bound and return as soon as their condition
// holds; their failures (and every session failure) carry the whole screen.
#include <gtest/gtest.h>
#include <vterm.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/dec_mode_scanner.h"

namespace e2e {

// Bound of a wait when the test gives none: generous (a sanitizer build on
// a busy two-core machine starts the reader in well over a second), since a
// wait that succeeds returns as soon as it can and only a failing one takes
// it all.
inline constexpr int kDefaultTimeoutMs = 10000;

struct WindowSize {
  int rows = 25;
  int cols = 80;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};
std::ostream& operator<<(std::ostream& out, const WindowSize& size);

// Variables to set in the child's environment; an empty value removes one.
using EnvOverrides = std::map<std::string, std::optional<std::string>>;

// A cell colour as the emulator holds it: the terminal's default, a palette
// index (SGR 30-37 give 0-7, 90-97 give 8-15, 38;5;n gives n) or 24-bit RGB.
struct Color {
  enum class Kind { kDefault, kIndexed, kRgb };
  Kind kind = Kind::kDefault;
  uint8_t index = 0;
  uint8_t r = 0, g = 0, b = 0;

  static Color Default() { return {}; }
  static Color Indexed(uint8_t i) { return {Kind::kIndexed, i, 0, 0, 0}; }
  static Color Rgb(uint8_t r, uint8_t g, uint8_t b) { return {Kind::kRgb, 0, r, g, b}; }
  friend bool operator==(const Color&, const Color&) = default;
};
std::ostream& operator<<(std::ostream& out, const Color& color);

struct CellInfo {
  std::string text = " ";  // UTF-8; an empty cell reads as one space
  int width = 1;           // 2 for a double-width character
  Color fg, bg;
  bool bold = false, underline = false, blink = false, reverse = false;
};
std::ostream& operator<<(std::ostream& out, const CellInfo& cell);

// Terminal properties the emulator was told to change. Values after the
// session's start are the emulator's reset state (see PropsAtStart()).
struct TermProps {
  bool altscreen = false;
  bool cursor_visible = true;
  bool cursor_blink = true;
  int cursor_shape = VTERM_PROP_CURSORSHAPE_BLOCK;
  int mouse = VTERM_PROP_MOUSE_NONE;  // VTERM_PROP_MOUSE_*
  friend bool operator==(const TermProps&, const TermProps&) = default;
};
std::ostream& operator<<(std::ostream& out, const TermProps& props);

// The pty's line settings (the program's side), as plain numbers.
struct TermiosSnapshot {
  bool valid = false;
  uint32_t iflag = 0, oflag = 0, cflag = 0, lflag = 0;
  std::array<uint8_t, 32> cc{};
  friend bool operator==(const TermiosSnapshot&, const TermiosSnapshot&) = default;
};
std::ostream& operator<<(std::ostream& out, const TermiosSnapshot& t);

// How the program ended. Equality compares the kind and value only; the
// screen is kept so that a failed comparison shows it.
struct ExitStatus {
  enum class Kind { kExited, kSignaled, kTimedOut, kNotStarted };
  Kind kind = Kind::kNotStarted;
  int value = 0;  // the exit code or the signal number
  std::string screen;

  static ExitStatus Code(int code) { return {Kind::kExited, code, {}}; }
  static ExitStatus Signal(int signo) { return {Kind::kSignaled, signo, {}}; }
  static ExitStatus TimedOut() { return {Kind::kTimedOut, 0, {}}; }
  friend bool operator==(const ExitStatus& a, const ExitStatus& b) {
    return a.kind == b.kind && a.value == b.value;
  }
};
std::ostream& operator<<(std::ostream& out, const ExitStatus& status);

class VtermSession {
 public:
  VtermSession();
  // Kills the program's process group (SIGKILL) if the program still runs,
  // and prints the screen when the current test has failed.
  ~VtermSession();
  VtermSession(const VtermSession&) = delete;
  VtermSession& operator=(const VtermSession&) = delete;

  // Runs the executable `path` (argv[0] is `path`) on a new pty of `size`.
  // Its environment is ours with TERM=xterm-256color and LANG and LC_ALL
  // set to C.UTF-8, then `env` applied. Fails if it cannot be executed.
  [[nodiscard]] testing::AssertionResult Start(const std::string& path,
                                               const std::vector<std::string>& args = {},
                                               const EnvOverrides& env = {}, WindowSize size = {});

  // --- Waiting. Each fails early once the program's side of the pty has
  // closed, since nothing more can arrive.
  [[nodiscard]] testing::AssertionResult WaitForText(std::string_view utf8,
                                                     int timeout_ms = kDefaultTimeoutMs);
  [[nodiscard]] testing::AssertionResult WaitForTextAt(int row, int col, std::string_view utf8,
                                                       int timeout_ms = kDefaultTimeoutMs);
  // Waits until `done()` holds over the screen read so far; `what` names
  // the condition in the failure message.
  [[nodiscard]] testing::AssertionResult WaitUntil(const std::function<bool()>& done,
                                                   std::string_view what,
                                                   int timeout_ms = kDefaultTimeoutMs);
  // Waits until the program has said that it waits for input (it writes
  // platform::terminal::kReadyMark when LISEZMOI_READY_MARK=1 asks for it)
  // since the last input sent, on a screen that `shows` accepts: a key sent
  // then reaches the wait, never a keyboard flush before it. The marks
  // never reach the emulator.
  [[nodiscard]] testing::AssertionResult WaitForReady(
      const std::function<bool(const std::string& screen)>& shows, std::string_view what,
      int timeout_ms = kDefaultTimeoutMs);
  // The same, on a screen that shows `utf8`.
  [[nodiscard]] testing::AssertionResult WaitForReady(std::string_view utf8,
                                                      int timeout_ms = kDefaultTimeoutMs);
  // Feeds the emulator what the program has written so far, without waiting.
  void Pump();

  // --- Reading the emulated screen.
  std::string Row(int row) const;  // UTF-8, trailing blanks removed
  std::string Screen() const;      // every Row() joined by newlines
  // The text of `count` cells from (row, col), blanks kept.
  std::string TextAt(int row, int col, int count) const;
  CellInfo Cell(int row, int col) const;
  int CursorRow() const;
  int CursorCol() const;
  bool CursorVisible() const { return props_.cursor_visible; }
  const TermProps& Props() const { return props_; }
  const TermProps& PropsAtStart() const { return props_at_start_; }
  // The last DEC private mode setting the program sent, nullopt if none.
  std::optional<bool> LastDecMode(int mode) const { return dec_modes_.Last(mode); }
  int BellCount() const { return bells_; }
  WindowSize Size() const { return size_; }
  // The screen framed and numbered, with the cursor and terminal modes.
  std::string Dump() const;

  // --- Input. Each sequence reaches the program in one write(), so it is
  // never split. Send keys only once the program has shown it is ready:
  // before it leaves the line discipline's cooked mode they are echoed.
  void SendText(std::string_view utf8);  // as typed: Enter is "\r"
  // In C++ VTERM_KEY_FUNCTION(n) needs a cast to VTermKey.
  void SendKey(VTermKey key, VTermModifier mod = VTERM_MOD_NONE);
  void SendUnichar(uint32_t c, VTermModifier mod = VTERM_MOD_NONE);  // Alt+x is "ESC x"
  void SendBytes(std::string_view bytes);

  // Mouse, in the encoding the program asked for; each fails the test
  // unless the program has enabled mouse reports and the SGR encoding
  // (mode 1006). Buttons: 1 left, 2 middle, 3 right, 4 and 5 the wheel.
  void MouseMove(int col, int row, VTermModifier mod = VTERM_MOD_NONE);
  void MousePress(int col, int row, int button = 1, VTermModifier mod = VTERM_MOD_NONE);
  void MouseRelease(int col, int row, int button = 1, VTermModifier mod = VTERM_MOD_NONE);
  void Click(int col, int row, int button = 1, VTermModifier mod = VTERM_MOD_NONE);

  // Resizes the emulator, then the pty (the program gets SIGWINCH).
  void Resize(int rows, int cols);

  // --- Exit. Reaps the program and feeds the emulator all it wrote, so the
  // screen it left (the primary one, after the alternate) can be read.
  ExitStatus WaitForExit(int timeout_ms = kDefaultTimeoutMs);
  TermiosSnapshot TermiosAtStart() const { return termios_at_start_; }
  // Taken once the program has exited and its output is drained.
  TermiosSnapshot TermiosAfterExit() const { return termios_after_exit_; }
  bool Running() const { return pid_ > 0 && !exit_.has_value(); }
  int Pid() const { return pid_; }

 private:
  static int OnTermProp(VTermProp prop, VTermValue* val, void* user);
  static int OnBell(void* user);
  static void OnOutput(const char* bytes, size_t len, void* user);
  void SetUpEmulator(WindowSize size);
  bool ReadAvailable();  // false once the program's side has closed
  void FeedOutput(std::string_view bytes);
  void FeedEmulator(std::string_view bytes);
  void WriteInput(std::string_view bytes, bool quiet = false);
  void FlushEmulatorOutput();
  bool CheckMouse(const char* call, int col, int row);
  void PlaceMouse(int col, int row, VTermModifier mod);
  bool InRange(int row, int col, const char* call) const;
  std::string FullRow(int row, std::vector<size_t>* cell_offsets) const;
  void Reap(bool block);
  TermiosSnapshot ReadTermios() const;

  std::string program_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  WindowSize size_;
  int master_ = -1;
  int pid_ = -1;
  bool output_closed_ = false;
  std::optional<ExitStatus> exit_;
  std::string to_program_;  // emulator output waiting to reach the pty
  std::string mark_carry_;  // the start of a ready mark cut by a read
  bool ready_since_input_ = false;
  std::string ready_screen_;  // the screen at the last ready mark
  TermProps props_, props_at_start_;
  DecModeScanner dec_modes_;
  int bells_ = 0;
  TermiosSnapshot termios_at_start_, termios_after_exit_;
};

}  // namespace e2e

/*
 * Runs a program on a pseudo-terminal and plays the terminal itself with libvterm, so that a test
 * can type, click and look at the screen the program drew. Start forks the child, holds it at a
 * pipe while the line settings are read and the emulator is set up, then learns whether exec
 * worked. No thread reads the pty: the screen, the mode records and the ready marks advance when a
 * call such as WaitUntil, Pump or WaitForExit reaches ReadAvailable. In the other direction the
 * emulator encodes keys and mouse events into to_program_, and WriteInput sends them. Rows and
 * columns count from 1 in the session's calls and from 0 in libvterm. One session runs one
 * program, and the destructor kills it if it is still running.
 */
#include "tests/e2e/vterm_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "platform/pc/codepage.h"
#include "platform/terminal/terminal_options.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// ReadTermios copies the whole c_cc array into the snapshot with no bound of its own, so a larger
// NCCS would write past the end.
static_assert(NCCS <= 32, "TermiosSnapshot::cc holds 32 control characters");

// Milliseconds left until `deadline`, rounded up so that 0 means it has
// passed (a poll of the rest never wakes early); never negative.
int RemainingMs(Clock::time_point deadline) {
  // With 0.3 ms left this gives 1; plain truncation would give 0, which the callers take for a
  // timeout.
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

Clock::time_point DeadlineAfter(int timeout_ms) {
  // A negative timeout counts as 0: the deadline is now, and the waiting loops still check their
  // condition once.
  return Clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
}

using platform::AppendUtf8;

// A cell's characters (a base and its combining marks); a blank when empty.
void AppendCellText(std::string& out, const VTermScreenCell& cell) {
  // An empty cell still fills a column on the screen, so it must yield a character or the text
  // after it would shift left.
  if (cell.chars[0] == 0) {
    out += ' ';
    return;
  }
  // The list ends at the first 0, but a full cell has no 0 at all, so the count is checked first.
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
    // The emulator marks the right half of a double-width character so.
    if (cell.chars[i] != UINT32_MAX) AppendUtf8(out, cell.chars[i]);
  }
}

// The default flags sit beside the indexed/RGB bit in the same type field, so they are tested
// first; otherwise a default colour would come back as a fixed one.
Color ToColor(const VTermColor& c) {
  if (c.type & VTERM_COLOR_DEFAULT_MASK) return Color::Default();
  if (VTERM_COLOR_IS_INDEXED(&c)) return Color::Indexed(c.indexed.idx);
  return Color::Rgb(c.rgb.red, c.rgb.green, c.rgb.blue);
}

// Ours, with the terminal type and locale set, then the test's overrides.
std::vector<std::string> ChildEnvironment(const EnvOverrides& overrides) {
  std::map<std::string, std::string> vars;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    size_t eq = text.find('=');
    // Splits at the first '=', so "A=b=c" becomes the name A with the value "b=c". An entry
    // without '=' is dropped, and of two entries with the same name emplace keeps the first.
    if (eq != std::string_view::npos) vars.emplace(text.substr(0, eq), text.substr(eq + 1));
  }
  vars["TERM"] = "xterm-256color";
  vars["LANG"] = "C.UTF-8";
  vars["LC_ALL"] = "C.UTF-8";
  // Applied last, so a test can replace even TERM or the locale. An override without a value
  // removes the variable, which is not the same as setting it to an empty string.
  for (const auto& [name, value] : overrides) {
    if (value) {
      vars[name] = *value;
    } else {
      vars.erase(name);
    }
  }
  std::vector<std::string> out;
  for (const auto& [name, value] : vars) out.push_back(name + "=" + value);
  return out;
}

// A null-terminated array for exec; `strings` must outlive it.
std::vector<char*> ExecArray(std::vector<std::string>& strings) {
  // The pointers lead into the strings' own buffers, so the strings must not be changed, nor the
  // vector grown, before exec.
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Two close-on-exec pipes between Start and its child: the gate holds the
// child back until the terminal's first state is read; the other is closed
// by a successful exec, or carries exec's errno back.
struct ChildPipes {
  // -1 marks an end that is not held. The destructor closes the others, so each early return of
  // Start gives its descriptors back.
  int gate[2] = {-1, -1};
  int exec[2] = {-1, -1};

  ~ChildPipes() {
    for (int fd : {gate[0], gate[1], exec[0], exec[1]}) {
      if (fd >= 0) ::close(fd);
    }
  }
  // If the second pipe2 fails, the gate is already open and the destructor closes it.
  // Close-on-exec matters for more than tidiness: it is how a successful exec closes the error
  // pipe.
  bool Open() { return ::pipe2(gate, O_CLOEXEC) == 0 && ::pipe2(exec, O_CLOEXEC) == 0; }
  // The parent has to drop its own copy of exec[1]: while any write end stays open, the read in
  // OpenGateAndReadExecError cannot see the end of the pipe.
  void CloseChildEnds() {
    ::close(gate[0]);
    ::close(exec[1]);
    // Without this the destructor would close the same numbers again, which by then may belong to
    // other files.
    gate[0] = exec[1] = -1;
  }
  // 0 once the child has executed the program, else exec's errno.
  int OpenGateAndReadExecError() {
    ::close(gate[1]);
    // The close above is the whole signal: no byte is written, and the child's blocked read
    // returns 0 once the last write end is gone.
    gate[1] = -1;
    int err = 0;
    ssize_t n;
    do {
      // Blocks until the child's fate is known: 0 bytes when exec closed the pipe, or a whole int
      // when exec failed.
      n = ::read(exec[0], &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    return n == static_cast<ssize_t>(sizeof err) ? err : 0;
  }
};

// The forked child: only async-signal-safe calls from here to exec.
[[noreturn]] void RunChild(const ChildPipes& pipes, const char* path, char* const* argv,
                           char* const* envp) {
  ::close(pipes.gate[1]);
  ::close(pipes.exec[0]);
  char byte;
  // Leaves the loop when the parent closes the gate. The child closed its own copy of gate[1]
  // first, as otherwise it would hold itself here forever.
  while (::read(pipes.gate[0], &byte, 1) < 0 && errno == EINTR) {
  }
  ::execve(path, argv, envp);
  // execve returns only on failure. Its errno is saved before the write, which may set another.
  int err = errno;
  // An int is far below PIPE_BUF, so it goes through the pipe in one piece and the parent never
  // sees half of it.
  [[maybe_unused]] ssize_t ignored = ::write(pipes.exec[1], &err, sizeof err);
  ::_exit(127);
}

const char* MouseModeName(int mode) {
  switch (mode) {
    case VTERM_PROP_MOUSE_NONE:
      return "none";
    case VTERM_PROP_MOUSE_CLICK:
      return "click";
    case VTERM_PROP_MOUSE_DRAG:
      return "drag";
    case VTERM_PROP_MOUSE_MOVE:
      return "move";
    default:
      return "?";
  }
}

}  // namespace

// ---------------------------------------------------------------- printing

std::ostream& operator<<(std::ostream& out, const WindowSize& size) {
  return out << size.rows << "x" << size.cols;
}

std::ostream& operator<<(std::ostream& out, const Color& color) {
  switch (color.kind) {
    case Color::Kind::kDefault:
      return out << "default";
    case Color::Kind::kIndexed:
      // int{} makes the value print as a number; a byte-sized integer would print as a character.
      return out << "indexed " << int{color.index};
    case Color::Kind::kRgb:
      return out << "rgb(" << int{color.r} << "," << int{color.g} << "," << int{color.b} << ")";
  }
  return out;
}

// Only what differs from a plain single-width cell is added: a bold A in the default colours on
// palette entry 4 prints as "A" fg default, bg indexed 4, bold.
std::ostream& operator<<(std::ostream& out, const CellInfo& cell) {
  out << "\"" << cell.text << "\" fg " << cell.fg << ", bg " << cell.bg;
  if (cell.width != 1) out << ", width " << cell.width;
  if (cell.bold) out << ", bold";
  if (cell.underline) out << ", underline";
  if (cell.blink) out << ", blink";
  if (cell.reverse) out << ", reverse";
  return out;
}

std::ostream& operator<<(std::ostream& out, const TermProps& p) {
  return out << "alt screen " << (p.altscreen ? "on" : "off") << ", cursor "
             << (p.cursor_visible ? "visible" : "hidden") << (p.cursor_blink ? " blinking" : "")
             << " shape " << p.cursor_shape << ", mouse " << MouseModeName(p.mouse);
}

std::ostream& operator<<(std::ostream& out, const TermiosSnapshot& t) {
  if (!t.valid) return out << "(no termios)";
  // Formats in a stream of its own, so that std::hex does not stay set on the caller's stream.
  std::ostringstream s;
  s << std::hex << "iflag 0x" << t.iflag << " oflag 0x" << t.oflag << " cflag 0x" << t.cflag
    << " lflag 0x" << t.lflag << " cc";
  for (uint8_t c : t.cc) s << " " << int{c};
  return out << s.str();
}

std::ostream& operator<<(std::ostream& out, const ExitStatus& status) {
  switch (status.kind) {
    case ExitStatus::Kind::kExited:
      out << "exit code " << status.value;
      break;
    case ExitStatus::Kind::kSignaled:
      out << "killed by signal " << status.value;
      break;
    case ExitStatus::Kind::kTimedOut:
      out << "still running (timed out)";
      break;
    case ExitStatus::Kind::kNotStarted:
      out << "never started";
      break;
  }
  // The screen goes along with the status, so a failed comparison in a test also shows what the
  // program had drawn.
  if (!status.screen.empty()) out << "\n" << status.screen;
  return out;
}

// ---------------------------------------------------------------- session

VtermSession::VtermSession() = default;

VtermSession::~VtermSession() {
  if (Running()) {
    ::kill(-pid_, SIGKILL);  // the program leads its own process group
    ::kill(pid_, SIGKILL);
    // SIGKILL can be neither caught nor ignored, so the blocking wait comes to an end; without it
    // the child would stay a zombie for the rest of the test run.
    Reap(true);
  }
  // Must come before vterm_free, because Dump reads the emulator's cells.
  if (vt_ != nullptr && testing::Test::HasFailure()) {
    std::cerr << "Screen when the session of " << program_ << " ended:\n" << Dump();
  }
  if (master_ >= 0) ::close(master_);
  if (vt_ != nullptr) vterm_free(vt_);
}

testing::AssertionResult VtermSession::Start(const std::string& path,
                                             const std::vector<std::string>& args,
                                             const EnvOverrides& env, WindowSize size) {
  // pid_ keeps its value after the program ends, and after a failed exec too, so each run needs a
  // new session.
  if (pid_ > 0)
    return testing::AssertionFailure() << "Start: this session already ran " << program_;
  if (size.rows < 1 || size.cols < 1)
    return testing::AssertionFailure() << "Start: bad size " << size;
  // Everything the child needs is built before the fork.
  std::vector<std::string> argv_strings{path};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<std::string> env_strings = ChildEnvironment(env);
  std::vector<char*> argv = ExecArray(argv_strings);
  std::vector<char*> envp = ExecArray(env_strings);
  ChildPipes pipes;
  if (!pipes.Open()) return testing::AssertionFailure() << "Start: pipe2: " << std::strerror(errno);
  // The size is given at the fork, so the program finds it at its first query and needs no resize
  // signal.
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(size.rows);
  ws.ws_col = static_cast<unsigned short>(size.cols);
  int master = -1;
  pid_t pid = ::forkpty(&master, nullptr, nullptr, &ws);
  // Saved at once, because the closes in CloseChildEnds may overwrite errno.
  int fork_errno = errno;
  // Never returns in the child, so everything below runs in the parent alone.
  if (pid == 0) RunChild(pipes, path.c_str(), argv.data(), envp.data());
  pipes.CloseChildEnds();
  if (pid < 0)
    return testing::AssertionFailure() << "Start: forkpty: " << std::strerror(fork_errno);
  program_ = path;
  pid_ = pid;
  master_ = master;
  // The child waits at the gate: this is the terminal as the program finds it.
  termios_at_start_ = ReadTermios();
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  SetUpEmulator(size);
  int err = pipes.OpenGateAndReadExecError();
  if (err != 0) {
    // The child leaves with _exit right after reporting its errno, so this blocking wait is short.
    Reap(true);
    return testing::AssertionFailure()
           << "Start: cannot execute " << path << ": " << std::strerror(err);
  }
  return testing::AssertionSuccess();
}

void VtermSession::SetUpEmulator(WindowSize size) {
  // libvterm keeps the pointer to this table and not a copy, so the table must outlive every
  // session; hence static.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.settermprop = &VtermSession::OnTermProp;
    c.bell = &VtermSession::OnBell;
    return c;
  }();
  size_ = size;
  vt_ = vterm_new(size.rows, size.cols);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &VtermSession::OnOutput, this);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // Done after the callbacks are set: the reset reports the initial properties through OnTermProp,
  // and that is what fills props_ for the copy taken below.
  vterm_screen_reset(screen_, 1);
  // Without it libvterm has no second buffer and refuses the switch to the alternate screen, so
  // props_.altscreen would stay off.
  vterm_screen_enable_altscreen(screen_, 1);
  props_at_start_ = props_;
}

int VtermSession::OnTermProp(VTermProp prop, VTermValue* val, void* user) {
  TermProps& p = static_cast<VtermSession*>(user)->props_;
  switch (prop) {
    case VTERM_PROP_ALTSCREEN:
      p.altscreen = val->boolean != 0;
      break;
    case VTERM_PROP_CURSORVISIBLE:
      p.cursor_visible = val->boolean != 0;
      break;
    case VTERM_PROP_CURSORBLINK:
      p.cursor_blink = val->boolean != 0;
      break;
    case VTERM_PROP_CURSORSHAPE:
      p.cursor_shape = val->number;
      break;
    case VTERM_PROP_MOUSE:
      p.mouse = val->number;
      break;
    // Other properties, such as the title, are accepted but not recorded.
    default:
      break;
  }
  return 1;  // accepted: the emulator applies it
}

int VtermSession::OnBell(void* user) {
  ++static_cast<VtermSession*>(user)->bells_;
  return 1;
}

// Keys, mouse reports and the emulator's answers to queries (cursor
// position, device attributes) collect here until the call that made them
// writes them out.
void VtermSession::OnOutput(const char* bytes, size_t len, void* user) {
  // libvterm may hand over one key or report in several pieces; appending keeps them together and
  // in order.
  static_cast<VtermSession*>(user)->to_program_.append(bytes, len);
}

// ---------------------------------------------------------------- reading

bool VtermSession::ReadAvailable() {
  if (master_ < 0) return false;
  char buffer[4096];
  // Reads until the pty has nothing more, so that a caller judges the latest screen and not one
  // left behind by a 4096-byte read.
  while (!output_closed_) {
    ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n > 0) {
      FeedOutput(std::string_view(buffer, static_cast<size_t>(n)));
      std::string answers;
      // Emptied before the write: WriteInput calls back into ReadAvailable when the program's
      // input queue is full, and answers still lying here would then be sent twice.
      answers.swap(to_program_);
      // A program that has just exited needs no answer.
      if (!answers.empty()) WriteInput(answers, /*quiet=*/true);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      break;
    } else {
      output_closed_ = true;  // EIO: every descriptor of the program's side is closed
      // The held-back bytes looked like the start of a ready mark, but no rest can come now, so
      // they are shown as ordinary output.
      FeedEmulator(mark_carry_);
      mark_carry_.clear();
    }
  }
  return !output_closed_;
}

// The program's output, its ready marks taken out: each one notes the
// screen as it stands at that point of the output.
void VtermSession::FeedOutput(std::string_view bytes) {
  const std::string_view mark = platform::terminal::kReadyMark;
  // Bytes held back by the last call go in front, so a mark split between two reads is found
  // whole.
  std::string data = mark_carry_;
  data += bytes;
  mark_carry_.clear();
  std::string_view rest = data;
  for (size_t at = rest.find(mark); at != std::string_view::npos; at = rest.find(mark)) {
    // Only what came before the mark is fed first, so that Screen() below does not yet hold output
    // that followed it.
    FeedEmulator(rest.substr(0, at));
    rest.remove_prefix(at + mark.size());
    ready_since_input_ = true;
    // A copy, since later output in the same read may already start to draw the next screen.
    ready_screen_ = Screen();
  }
  // A mark cut by the read: its start waits for the rest.
  size_t keep = std::min(rest.size(), mark.size() - 1);
  while (keep > 0 && !mark.starts_with(rest.substr(rest.size() - keep))) --keep;
  // keep is the length of the longest tail that could begin a mark. Say the mark has 5 bytes and
  // the output ends in its first 2: keep starts at 4 and falls to 2, those 2 bytes wait in
  // mark_carry_, and the rest is shown now.
  FeedEmulator(rest.substr(0, rest.size() - keep));
  mark_carry_ = rest.substr(rest.size() - keep);
}

void VtermSession::FeedEmulator(std::string_view bytes) {
  if (bytes.empty()) return;
  // Records the modes as the program set them, from the same bytes the emulator gets. Mode 1006
  // has no case in OnTermProp, so CheckMouse asks this record.
  dec_modes_.Feed(bytes);
  vterm_input_write(vt_, bytes.data(), bytes.size());
}

void VtermSession::Pump() { ReadAvailable(); }

testing::AssertionResult VtermSession::WaitForReady(
    const std::function<bool(const std::string& screen)>& shows, std::string_view what,
    int timeout_ms) {
  // Tests the copy taken at the mark and not the live screen, so a half-drawn screen cannot
  // satisfy it; a mark from before the last input does not count either.
  return WaitUntil([&] { return ready_since_input_ && shows(ready_screen_); },
                   "the program waiting for input on " + std::string(what), timeout_ms);
}

testing::AssertionResult VtermSession::WaitForReady(std::string_view utf8, int timeout_ms) {
  return WaitForReady(
      [&](const std::string& screen) { return screen.find(utf8) != std::string::npos; },
      "a screen showing \"" + std::string(utf8) + "\"", timeout_ms);
}

testing::AssertionResult VtermSession::WaitUntil(const std::function<bool()>& done,
                                                 std::string_view what, int timeout_ms) {
  if (vt_ == nullptr)
    return testing::AssertionFailure() << "waiting for " << what << ": no program started";
  Clock::time_point deadline = DeadlineAfter(timeout_ms);
  while (true) {
    // Reads before testing, and tests before looking at output_closed_, so text the program
    // printed just before it ended still counts.
    ReadAvailable();
    if (done()) return testing::AssertionSuccess();
    if (output_closed_) {
      // Does not block: the terminal can close a moment before the process can be reaped, and then
      // the message goes out without an exit status.
      Reap(false);
      testing::AssertionResult failure = testing::AssertionFailure();
      failure << "the program closed its terminal before " << what;
      if (exit_) failure << " (" << *exit_ << ")";
      return failure << "\n" << Dump();
    }
    int left = RemainingMs(deadline);
    if (left == 0) {
      return testing::AssertionFailure()
             << "timed out after " << timeout_ms << " ms waiting for " << what << "\n"
             << Dump();
    }
    // Output, a hangup or the deadline ends the poll. Its result is not needed, since the loop
    // reads and tests again in each case.
    pollfd p{master_, POLLIN, 0};
    ::poll(&p, 1, left);
  }
}

testing::AssertionResult VtermSession::WaitForText(std::string_view utf8, int timeout_ms) {
  std::string what = "the text \"" + std::string(utf8) + "\"";
  // Searches the rows joined by '\n' with their trailing blanks cut, so text that runs over two
  // rows is found only if the newline is part of it.
  return WaitUntil([&] { return Screen().find(utf8) != std::string::npos; }, what, timeout_ms);
}

testing::AssertionResult VtermSession::WaitForTextAt(int row, int col, std::string_view utf8,
                                                     int timeout_ms) {
  std::ostringstream what;
  what << "the text \"" << utf8 << "\" at row " << row << " column " << col;
  // Checked once before waiting, because the lambda below indexes offsets[col - 1] without a
  // check.
  if (vt_ == nullptr || row < 1 || row > size_.rows || col < 1 || col > size_.cols) {
    return testing::AssertionFailure() << what.str() << ": outside the " << size_ << " screen";
  }
  auto found = [&] {
    std::vector<size_t> offsets;
    std::string full = FullRow(row, &offsets);
    // compare stops at the end of the row, so text that would run past the right edge does not
    // match.
    return full.compare(offsets[col - 1], utf8.size(), utf8) == 0;
  };
  return WaitUntil(found, what.str(), timeout_ms);
}

// ---------------------------------------------------------------- screen

bool VtermSession::InRange(int row, int col, const char* call) const {
  // ADD_FAILURE marks the test failed but lets it run on, so callers must return something
  // harmless after a false.
  if (vt_ == nullptr) {
    ADD_FAILURE() << call << ": no program started";
    return false;
  }
  if (row < 1 || row > size_.rows || col < 1 || col > size_.cols) {
    ADD_FAILURE() << call << "(row " << row << ", column " << col << "): outside the " << size_
                  << " screen";
    return false;
  }
  return true;
}

// The row's text, every cell included; `cell_offsets`, when given, gets the
// byte offset at which each column's text starts, plus the end.
std::string VtermSession::FullRow(int row, std::vector<size_t>* cell_offsets) const {
  // With 5 columns holding "é", a double-width "日", "x" and a blank, the offsets are 0, 2, 5, 5, 6
  // and the end 7. There is one entry more than there are columns, and the right half of "日"
  // points just past its text.
  std::string out;
  for (int col = 0; col < size_.cols; ++col) {
    if (cell_offsets != nullptr) cell_offsets->push_back(out.size());
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col}, &cell);
    AppendCellText(out, cell);
    if (cell.width == 2 && col + 1 < size_.cols) {
      ++col;  // the right half holds nothing of its own
      if (cell_offsets != nullptr) cell_offsets->push_back(out.size());
    }
  }
  if (cell_offsets != nullptr) cell_offsets->push_back(out.size());
  return out;
}

std::string VtermSession::Row(int row) const {
  if (!InRange(row, 1, "Row")) return {};
  std::string text = FullRow(row, nullptr);
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string VtermSession::Screen() const {
  std::string out;
  for (int row = 1; row <= size_.rows; ++row) {
    if (row > 1) out += '\n';
    out += Row(row);
  }
  return out;
}

std::string VtermSession::TextAt(int row, int col, int count) const {
  if (!InRange(row, col, "TextAt")) return {};
  std::vector<size_t> offsets;
  std::string full = FullRow(row, &offsets);
  // Cut at the right edge: on 80 columns, column 79 with a count of 5 gives min(78 + 5, 80) = 80,
  // so two columns come back. offsets[80] is the end entry FullRow adds. A negative count yields
  // an empty string.
  int end = std::min(col - 1 + std::max(count, 0), size_.cols);
  return full.substr(offsets[col - 1], offsets[end] - offsets[col - 1]);
}

CellInfo VtermSession::Cell(int row, int col) const {
  CellInfo info;
  if (!InRange(row, col, "Cell")) return info;
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
  // AppendCellText only adds, so any text a new CellInfo starts with has to go first.
  info.text.clear();
  AppendCellText(info.text, cell);
  info.width = cell.width;
  info.fg = ToColor(cell.fg);
  info.bg = ToColor(cell.bg);
  info.bold = cell.attrs.bold != 0;
  info.underline = cell.attrs.underline != 0;
  info.blink = cell.attrs.blink != 0;
  info.reverse = cell.attrs.reverse != 0;
  return info;
}

int VtermSession::CursorRow() const {
  // 0 cannot be a real position, as rows count from 1.
  if (vt_ == nullptr) return 0;
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int VtermSession::CursorCol() const {
  if (vt_ == nullptr) return 0;
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

std::string VtermSession::Dump() const {
  if (vt_ == nullptr) return "(no screen: no program started)\n";
  std::ostringstream out;
  out << program_ << " on a " << size_ << " terminal; cursor at row " << CursorRow() << " column "
      << CursorCol() << "; " << props_ << "\n";
  // Four blanks before the '+' match the three-digit row number and the space in front of each
  // '|'. Rows are printed with FullRow, blanks included, so the right border lines up as well.
  std::string rule = "    +" + std::string(static_cast<size_t>(size_.cols), '-') + "+\n";
  out << rule;
  for (int row = 1; row <= size_.rows; ++row) {
    out << std::setw(3) << row << " |" << FullRow(row, nullptr) << "|\n";
  }
  out << rule;
  return out.str();
}

// ---------------------------------------------------------------- input

void VtermSession::WriteInput(std::string_view bytes, bool quiet) {
  if (master_ < 0) {
    ADD_FAILURE() << "input sent before Start";
    return;
  }
  // From here on only a ready mark read later will do for WaitForReady. The emulator's answers to
  // queries come through here too and count as input.
  ready_since_input_ = false;
  // One deadline for the whole input, not one for each partial write.
  Clock::time_point deadline = DeadlineAfter(kDefaultTimeoutMs);
  while (!bytes.empty()) {
    ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    int left = RemainingMs(deadline);
    if (n < 0 && errno == EAGAIN && left > 0) {
      // The program's input queue is full; it may itself wait for us to
      // read its output before it reads more.
      pollfd p{master_, POLLIN | POLLOUT, 0};
      ::poll(&p, 1, left);
      if (p.revents & POLLIN) ReadAvailable();
      continue;
    }
    // Quiet is for the emulator's own answers, where a program that has gone away is no reason to
    // fail the test.
    if (!quiet) {
      ADD_FAILURE() << "cannot send input to the program: "
                    << (n < 0 && errno != EAGAIN ? std::strerror(errno)
                                                 : "its input queue stays full")
                    << "\n"
                    << Dump();
    }
    return;
  }
}

void VtermSession::FlushEmulatorOutput() {
  std::string bytes;
  // Swapped out first, for the same reason as in ReadAvailable: the write may read output that
  // adds new answers.
  bytes.swap(to_program_);
  if (!bytes.empty()) WriteInput(bytes);
}

// Goes to the program byte for byte, past the emulator, so no key encoding takes place.
void VtermSession::SendText(std::string_view utf8) { WriteInput(utf8); }

void VtermSession::SendBytes(std::string_view bytes) { WriteInput(bytes); }

void VtermSession::SendKey(VTermKey key, VTermModifier mod) {
  if (vt_ == nullptr) {
    ADD_FAILURE() << "SendKey: no program started";
    return;
  }
  // The emulator picks the byte sequence from the modes in the output read so far; cursor keys,
  // for one, differ in application mode.
  vterm_keyboard_key(vt_, key, mod);
  FlushEmulatorOutput();
}

void VtermSession::SendUnichar(uint32_t c, VTermModifier mod) {
  if (vt_ == nullptr) {
    ADD_FAILURE() << "SendUnichar: no program started";
    return;
  }
  vterm_keyboard_unichar(vt_, c, mod);
  FlushEmulatorOutput();
}

// The emulator sends nothing at all while mouse reports are off, and the
// old X10 encoding without mode 1006: either would make a test wait in vain
// for an effect, so both fail here, at their cause.
bool VtermSession::CheckMouse(const char* call, int col, int row) {
  // Comes first because it also catches a session without a program, and the checks below may then
  // use the emulator.
  if (!InRange(row, col, call)) return false;
  Pump();  // the program may have just enabled it
  if (props_.mouse == VTERM_PROP_MOUSE_NONE) {
    ADD_FAILURE() << call << "(column " << col << ", row " << row
                  << "): the program has not enabled mouse reports (CSI ?1000h, ?1002h or ?1003h)\n"
                  << Dump();
    return false;
  }
  if (dec_modes_.Last(1006) != true) {
    ADD_FAILURE()
        << call << "(column " << col << ", row " << row
        << "): the program enabled mouse reports but not their SGR encoding (CSI ?1006h)\n"
        << Dump();
    return false;
  }
  return true;
}

// Moving with a button held (or in any-motion mode) reports the motion.
void VtermSession::PlaceMouse(int col, int row, VTermModifier mod) {
  // libvterm takes the row first and counts from 0: column 10, row 3 becomes (2, 9).
  vterm_mouse_move(vt_, row - 1, col - 1, mod);
  FlushEmulatorOutput();
}

void VtermSession::MouseMove(int col, int row, VTermModifier mod) {
  if (CheckMouse("MouseMove", col, row)) PlaceMouse(col, row, mod);
}

void VtermSession::MousePress(int col, int row, int button, VTermModifier mod) {
  if (!CheckMouse("MousePress", col, row)) return;
  // vterm_mouse_button takes no position; it reports the button where the pointer last was, so the
  // pointer has to be moved first.
  PlaceMouse(col, row, mod);
  vterm_mouse_button(vt_, button, true, mod);
  FlushEmulatorOutput();
}

void VtermSession::MouseRelease(int col, int row, int button, VTermModifier mod) {
  if (!CheckMouse("MouseRelease", col, row)) return;
  // If the button is released away from where it was pressed, this move comes first and is
  // reported as a drag in the modes that report motion.
  PlaceMouse(col, row, mod);
  vterm_mouse_button(vt_, button, false, mod);
  FlushEmulatorOutput();
}

void VtermSession::Click(int col, int row, int button, VTermModifier mod) {
  // Checked here as well, so that a failure is reported once and under the name Click, not once
  // each for the press and the release.
  if (!CheckMouse("Click", col, row)) return;
  MousePress(col, row, button, mod);
  MouseRelease(col, row, button, mod);
}

void VtermSession::Resize(int rows, int cols) {
  if (vt_ == nullptr || rows < 1 || cols < 1) {
    ADD_FAILURE() << "Resize(" << rows << ", " << cols << "): no program started or bad size";
    return;
  }
  Pump();  // what the program drew for the old size lands on the old size
  vterm_set_size(vt_, rows, cols);
  size_ = WindowSize{rows, cols};
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  // On the master this changes the program's window size, and the kernel sends SIGWINCH to the
  // foreground process group. The emulator already has the new size by then, so the redraw lands
  // on it.
  if (::ioctl(master_, TIOCSWINSZ, &ws) != 0) {
    ADD_FAILURE() << "Resize: TIOCSWINSZ: " << std::strerror(errno);
  }
}

// ---------------------------------------------------------------- exit

void VtermSession::Reap(bool block) {
  // A pid must not be waited for again once reaped, and waitpid with -1 would take any child of
  // the test process.
  if (pid_ <= 0 || exit_) return;
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  // With WNOHANG, 0 means the program is still running; exit_ then stays empty for a later call.
  if (r != pid_) return;
  if (WIFEXITED(status)) {
    exit_ = ExitStatus::Code(WEXITSTATUS(status));
  } else if (WIFSIGNALED(status)) {
    exit_ = ExitStatus::Signal(WTERMSIG(status));
  }
}

ExitStatus VtermSession::WaitForExit(int timeout_ms) {
  if (pid_ <= 0) return ExitStatus{};
  Clock::time_point deadline = DeadlineAfter(timeout_ms);
  // Done when the program is reaped and all it wrote has been read. If
  // something it started keeps the terminal open, the deadline ends the
  // drain and the exit status still comes back.
  while (true) {
    // Reading also lets the program finish: one blocked on a full terminal buffer could not get to
    // its exit.
    ReadAvailable();
    Reap(false);
    if (exit_ && output_closed_) break;
    int left = RemainingMs(deadline);
    if (left == 0) break;
    if (output_closed_) {
      // The terminal closes during the exit, a moment before the process
      // can be reaped; nothing else can wake us then.
      ::poll(nullptr, 0, std::min(left, 1));
      continue;
    }
    pollfd p{master_, POLLIN, 0};
    ::poll(&p, 1, left);
  }
  // A timeout does not end the program: it runs on, and a later call can wait for it again.
  ExitStatus status = exit_ ? *exit_ : ExitStatus::TimedOut();
  // Taken once, and only after the program is reaped, so whatever it restored on its way out is
  // included.
  if (exit_ && !termios_after_exit_.valid) termios_after_exit_ = ReadTermios();
  status.screen = Dump();
  return status;
}

TermiosSnapshot VtermSession::ReadTermios() const {
  // If the settings cannot be read, an empty snapshot comes back; valid is set only after
  // tcgetattr has succeeded.
  termios t{};
  // On the master, tcgetattr reads the program's side of the pty.
  if (master_ < 0 || ::tcgetattr(master_, &t) != 0) return {};
  TermiosSnapshot s;
  s.valid = true;
  s.iflag = static_cast<uint32_t>(t.c_iflag);
  s.oflag = static_cast<uint32_t>(t.c_oflag);
  s.cflag = static_cast<uint32_t>(t.c_cflag);
  s.lflag = static_cast<uint32_t>(t.c_lflag);
  std::copy(std::begin(t.c_cc), std::end(t.c_cc), s.cc.begin());
  return s;
}

}  // namespace e2e

#include "platform/terminal/program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/pc/scan_codes.h"
#include "platform/terminal/colors.h"
#include "platform/terminal/program_ending.h"

namespace platform {

namespace {

// Ctrl-]: the reader's key while a program runs, to stop it.
constexpr uint8_t kStopKey = 0x1D;

// The terminal the program sees is the emulator's.
constexpr std::string_view kTerm = "TERM=xterm-256color";

// The signals a program must not inherit as the reader set them.
constexpr int kResetSignals[] = {SIGINT,  SIGQUIT, SIGPIPE, SIGTERM,  SIGHUP,
                                 SIGTSTP, SIGTTIN, SIGTTOU, SIGWINCH, SIGCHLD};

struct ExtendedKey {
  uint8_t scan;
  VTermKey key;
  int mod;
};

// The extended keys by DOS scan code, with their modifiers.
constexpr ExtendedKey kExtendedKeys[] = {
    {scan::kUp, VTERM_KEY_UP, 0},
    {scan::kDown, VTERM_KEY_DOWN, 0},
    {scan::kRight, VTERM_KEY_RIGHT, 0},
    {scan::kLeft, VTERM_KEY_LEFT, 0},
    {scan::kHome, VTERM_KEY_HOME, 0},
    {scan::kEnd, VTERM_KEY_END, 0},
    {scan::kPgUp, VTERM_KEY_PAGEUP, 0},
    {scan::kPgDn, VTERM_KEY_PAGEDOWN, 0},
    {scan::kInsert, VTERM_KEY_INS, 0},
    {scan::kDelete, VTERM_KEY_DEL, 0},
    {scan::kCtrlUp, VTERM_KEY_UP, VTERM_MOD_CTRL},
    {scan::kCtrlDown, VTERM_KEY_DOWN, VTERM_MOD_CTRL},
    {scan::kCtrlRight, VTERM_KEY_RIGHT, VTERM_MOD_CTRL},
    {scan::kCtrlLeft, VTERM_KEY_LEFT, VTERM_MOD_CTRL},
    {scan::kCtrlHome, VTERM_KEY_HOME, VTERM_MOD_CTRL},
    {scan::kCtrlEnd, VTERM_KEY_END, VTERM_MOD_CTRL},
    {scan::kCtrlPgUp, VTERM_KEY_PAGEUP, VTERM_MOD_CTRL},
    {scan::kCtrlPgDn, VTERM_KEY_PAGEDOWN, VTERM_MOD_CTRL},
    {scan::kCtrlInsert, VTERM_KEY_INS, VTERM_MOD_CTRL},
    {scan::kCtrlDelete, VTERM_KEY_DEL, VTERM_MOD_CTRL},
    {scan::kAltUp, VTERM_KEY_UP, VTERM_MOD_ALT},
    {scan::kAltDown, VTERM_KEY_DOWN, VTERM_MOD_ALT},
    {scan::kAltRight, VTERM_KEY_RIGHT, VTERM_MOD_ALT},
    {scan::kAltLeft, VTERM_KEY_LEFT, VTERM_MOD_ALT},
    {scan::kAltHome, VTERM_KEY_HOME, VTERM_MOD_ALT},
    {scan::kAltEnd, VTERM_KEY_END, VTERM_MOD_ALT},
    {scan::kAltPgUp, VTERM_KEY_PAGEUP, VTERM_MOD_ALT},
    {scan::kAltPgDn, VTERM_KEY_PAGEDOWN, VTERM_MOD_ALT},
    {scan::kAltInsert, VTERM_KEY_INS, VTERM_MOD_ALT},
    {scan::kAltDelete, VTERM_KEY_DEL, VTERM_MOD_ALT},
    {scan::kTab, VTERM_KEY_TAB, VTERM_MOD_SHIFT},
    {scan::kCtrlTab, VTERM_KEY_TAB, VTERM_MOD_CTRL},
    {scan::kAltTab, VTERM_KEY_TAB, VTERM_MOD_ALT},
    {scan::kEsc, VTERM_KEY_ESCAPE, VTERM_MOD_ALT},
    {scan::kBackspace, VTERM_KEY_BACKSPACE, VTERM_MOD_ALT},
    {scan::kEnter, VTERM_KEY_ENTER, VTERM_MOD_ALT},
};

VTermModifier Modifier(int mod) { return static_cast<VTermModifier>(mod); }

// The emulator's modifier of each function key modifier.
constexpr int kFunctionKeyMods[] = {0, VTERM_MOD_SHIFT, VTERM_MOD_CTRL, VTERM_MOD_ALT};

// Sends one keystroke of the PC keyboard to the program, encoded as the
// emulated terminal sends it.
void SendKey(VTerm* vt, const KeyStroke& key, CodePage page) {
  const int shift = (key.shift & (kLeftShift | kRightShift)) ? VTERM_MOD_SHIFT : 0;
  if (key.character != 0) {
    switch (key.character) {
      case '\r':
        return vterm_keyboard_key(vt, VTERM_KEY_ENTER, VTERM_MOD_NONE);
      case '\t':
        return vterm_keyboard_key(vt, VTERM_KEY_TAB, VTERM_MOD_NONE);
      case 0x08:
        return vterm_keyboard_key(vt, VTERM_KEY_BACKSPACE, VTERM_MOD_NONE);
      case 0x1B:
        return vterm_keyboard_key(vt, VTERM_KEY_ESCAPE, VTERM_MOD_NONE);
      default:
        break;
    }
    // Control bytes (Ctrl-C among them) go as they are: the program's
    // terminal turns them into its signals.
    const char32_t c = key.character < 0x20 || key.character == 0x7F
                           ? key.character
                           : ToUnicode(page, key.character);
    return vterm_keyboard_unichar(vt, c, VTERM_MOD_NONE);
  }
  for (const ExtendedKey& e : kExtendedKeys)
    if (e.scan == key.scan) return vterm_keyboard_key(vt, e.key, Modifier(e.mod | shift));
  if (auto f = scan::FunctionKeyOf(key.scan))
    return vterm_keyboard_key(vt, static_cast<VTermKey>(VTERM_KEY_FUNCTION(f->number)),
                              Modifier(kFunctionKeyMods[static_cast<int>(f->modifier)]));
  for (int i = 0; i < 26; ++i)
    if (scan::kLetters[i] == key.scan)
      return vterm_keyboard_unichar(vt, static_cast<uint32_t>('a' + i), VTERM_MOD_ALT);
  if (key.scan >= scan::kAlt1 && key.scan < scan::kAlt1 + 9)
    return vterm_keyboard_unichar(vt, static_cast<uint32_t>('1' + key.scan - scan::kAlt1),
                                  VTERM_MOD_ALT);
  if (key.scan == scan::kAlt0) return vterm_keyboard_unichar(vt, '0', VTERM_MOD_ALT);
}

// The PC colour nearest to a terminal colour.
int NearestPcColor(const VTermScreen* screen, VTermColor color, int count) {
  if (VTERM_COLOR_IS_INDEXED(&color) && color.indexed.idx < 16) {
    const int ansi = color.indexed.idx;
    const int pc = terminal::AnsiColor(ansi);  // the swap is its own inverse
    if (pc < count) return pc;
  }
  vterm_screen_convert_color_to_rgb(screen, &color);
  int best = 0;
  long best_distance = LONG_MAX;
  for (int pc = 0; pc < count; ++pc) {
    const terminal::Rgb v = terminal::VgaColor(pc);
    const long dr = v.r - color.rgb.red, dg = v.g - color.rgb.green, db = v.b - color.rgb.blue;
    const long d = dr * dr + dg * dg + db * db;
    if (d < best_distance) best_distance = d, best = pc;
  }
  return best;
}

class Emulator {
 public:
  Emulator(Machine& pc, CodePage page, int master)
      : pc_(pc), page_(page), glyphs_(page, false), master_(master) {
    vt_ = vterm_new(kRows, kColumns);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, &Emulator::Output, this);
    VTermState* state = vterm_obtain_state(vt_);
    vterm_state_set_bold_highbright(state, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    Seed();
    // A terminal's cursor is shown until its program hides it.
    pc_.video.SetCursorShape(6, 7);
    callbacks_.damage = &Emulator::Damage;
    callbacks_.movecursor = &Emulator::MoveCursor;
    callbacks_.settermprop = &Emulator::SetTermProp;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
  }
  ~Emulator() { vterm_free(vt_); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void SendStopKey() { SendKey(vt_, KeyStroke{kStopKey, 0x1B, kCtrl}, page_); }

  void Input(const char* bytes, size_t n) {
    vterm_input_write(vt_, bytes, n);
    vterm_screen_flush_damage(screen_);
  }

  // Keys and, once the program asked for them, clicks. FALSE at a Ctrl-],
  // the reader's own key, which is taken and not sent.
  bool ForwardInput() {
    while (auto key = pc_.keyboard.Take()) {
      if (key->character == kStopKey) return false;
      SendKey(vt_, *key, page_);
    }
    if (mouse_mode_ == VTERM_PROP_MOUSE_NONE) return true;
    const MouseState now = pc_.mouse.Peek();
    const int row = now.y / 8, column = now.x / 8;
    if (now.x != last_mouse_.x || now.y != last_mouse_.y)
      vterm_mouse_move(vt_, row, column, VTERM_MOD_NONE);
    constexpr uint8_t kButtons[] = {kLeftButton, kMiddleButton, kRightButton};
    for (int i = 0; i < 3; ++i) {
      const bool was = last_mouse_.buttons & kButtons[i], is = now.buttons & kButtons[i];
      if (was != is) vterm_mouse_button(vt_, i + 1, is, VTERM_MOD_NONE);
    }
    last_mouse_ = now;
    return true;
  }

 private:
  // The PC screen as it is, written into the emulator: the program starts
  // over what the script drew.
  void Seed() {
    std::string out = "\x1b[H";
    for (int r = 0; r < kRows; ++r) {
      out += "\x1b[" + std::to_string(r + 1) + ";1H";
      for (int c = 0; c < kColumns; ++c) {
        const uint8_t attr = pc_.video.AttrAt(r, c);
        const int fg = terminal::AnsiColor(attr & 0x0F), bg = terminal::AnsiColor((attr >> 4) & 7);
        out += "\x1b[0;38;5;" + std::to_string(fg) + ";48;5;" + std::to_string(bg) +
               (attr & 0x80 ? ";5m" : "m");
        out += glyphs_.Utf8(pc_.video.CharAt(r, c));
      }
    }
    out += "\x1b[0m\x1b[" + std::to_string(pc_.video.CursorRow() + 1) + ";" +
           std::to_string(pc_.video.CursorColumn() + 1) + "H";
    vterm_input_write(vt_, out.data(), out.size());
    vterm_screen_flush_damage(screen_);
    const MouseState m = pc_.mouse.Peek();
    last_mouse_ = m;
  }

  void CopyCell(int row, int column) {
    VTermScreenCell cell{};
    if (!vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell)) return;
    uint8_t ch = ' ';
    const uint32_t cp = cell.chars[0];
    if (cp != 0 && cp != static_cast<uint32_t>(-1)) ch = FromUnicode(page_, cp).value_or('?');
    // The program's default colours are those of the cell, as the PC's
    // teletype output keeps a cell's attribute.
    const uint8_t old = pc_.video.AttrAt(row, column);
    VTermColor fg = cell.fg, bg = cell.bg;
    int f = VTERM_COLOR_IS_DEFAULT_FG(&fg) ? old & 0x0F : NearestPcColor(screen_, fg, 16);
    int b = VTERM_COLOR_IS_DEFAULT_BG(&bg) ? (old >> 4) & 7 : NearestPcColor(screen_, bg, 8);
    if (cell.attrs.reverse) {
      std::swap(f, b);
      b &= 7;
    }
    const uint8_t attr = static_cast<uint8_t>((cell.attrs.blink ? 0x80 : 0) | (b << 4) | f);
    pc_.video.PokeCell(row * kColumns + column, ch, attr);
  }

  static int Damage(VTermRect rect, void* user) {
    auto* self = static_cast<Emulator*>(user);
    for (int r = std::max(rect.start_row, 0); r < std::min(rect.end_row, kRows); ++r)
      for (int c = std::max(rect.start_col, 0); c < std::min(rect.end_col, kColumns); ++c)
        self->CopyCell(r, c);
    return 1;
  }

  static int MoveCursor(VTermPos pos, VTermPos, int, void* user) {
    static_cast<Emulator*>(user)->pc_.video.SetCursorPosition(pos.row, pos.col);
    return 1;
  }

  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<Emulator*>(user);
    if (prop == VTERM_PROP_MOUSE) self->mouse_mode_ = value->number;
    if (prop == VTERM_PROP_CURSORVISIBLE) {
      if (value->boolean)
        self->pc_.video.SetCursorShape(6, 7);
      else
        self->pc_.video.SetCursorShape(0x20, 0);
    }
    return 1;
  }

  // What the emulator answers or encodes goes to the program; a program
  // that reads nothing loses the keys rather than stopping the reader.
  static void Output(const char* s, size_t len, void* user) {
    auto* self = static_cast<Emulator*>(user);
    while (len > 0) {
      const ssize_t n = ::write(self->master_, s, len);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      s += n;
      len -= static_cast<size_t>(n);
    }
  }

  Machine& pc_;
  CodePage page_;
  Glyphs glyphs_;
  int master_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  int mouse_mode_ = VTERM_PROP_MOUSE_NONE;
  MouseState last_mouse_{};
};

// The child's side, after the fork: default signals, an empty mask, the
// program in place of the reader. On failure the errno goes up the pipe.
[[noreturn]] void StartChild(const ProgramCall& call, char* const* argv, char* const* envp,
                             int error_pipe) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int sig : kResetSignals) sigaction(sig, &action, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execve(call.path.c_str(), argv, envp);
  const int err = errno;
  ssize_t ignored = ::write(error_pipe, &err, sizeof err);
  (void)ignored;
  ::_exit(127);
}

// The program's end in the DOS form: 0x8000, how it ended, its exit code.
uint16_t RanStatus(int wait_status) {
  if (WIFEXITED(wait_status))
    return static_cast<uint16_t>(kProgramRan | (WEXITSTATUS(wait_status) & 0xFF));
  return static_cast<uint16_t>(kProgramRan | 0x0100);  // ended by a signal, as by Ctrl-C
}

// Ends a child the reader can no longer wait for (the reader itself is
// ending): its terminal hangs up.
struct ChildGuard {
  pid_t pid;
  int master;
  bool reaped = false;
  ~ChildGuard() {
    if (master >= 0) ::close(master);
    if (!reaped && pid > 0) EndProgram(pid, kReaderEnds);
  }
};

// "Arrêter le programme ?" over the program's screen, in a box: TRUE for O,
// FALSE for N or Esc. The cells under the box are put back.
bool AskStop(Machine& pc) {
  static const std::basic_string<uint8_t> text = Cp850(" Arrêter le programme ?  [O]ui  [N]on ");
  const int width = static_cast<int>(text.size()) + 2, left = (kColumns - width) / 2, top = 10;
  std::vector<uint8_t> saved;
  for (int r = top; r < top + 3; ++r)
    for (int c = left; c < left + width; ++c)
      saved.insert(saved.end(), {pc.video.CharAt(r, c), pc.video.AttrAt(r, c)});
  auto put = [&pc](int r, int c, uint8_t ch) { pc.video.PokeCell(r * kColumns + c, ch, 0x70); };
  for (int c = left; c < left + width; ++c) {
    const bool end = c == left || c == left + width - 1;
    put(top, c, end ? (c == left ? 0xDA : 0xBF) : 0xC4);
    put(top + 1, c, end ? 0xB3 : text[static_cast<size_t>(c - left - 1)]);
    put(top + 2, c, end ? (c == left ? 0xC0 : 0xD9) : 0xC4);
  }
  std::optional<bool> stop;
  while (!stop) {
    pc.Idle();
    while (auto key = pc.keyboard.Take()) {
      const uint8_t c = key->character;
      if (c == 'o' || c == 'O') stop = true;
      if (c == 'n' || c == 'N' || c == 27) stop = false;
      if (stop) break;
    }
  }
  size_t k = 0;
  for (int r = top; r < top + 3; ++r)
    for (int c = left; c < left + width; ++c, k += 2)
      pc.video.PokeCell(r * kColumns + c, saved[k], saved[k + 1]);
  return *stop;
}

bool ReadAll(int master, Emulator& emulator) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n > 0) {
      emulator.Input(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    return false;  // end of file, or EIO: every writer has gone
  }
}

}  // namespace

bool IsProgramFile(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return ::access(path.c_str(), X_OK) == 0;
}

uint16_t DosErrorForStart(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return 2;
    case ENOMEM:
    case E2BIG:
    case EAGAIN:
      return kNotEnoughMemory;
    case ENOEXEC:
    case ELIBBAD:
      return kBadFormat;
    default:
      return 5;  // access denied
  }
}

uint16_t ExecuteProgram(Machine& pc, const ProgramCall& call, CodePage page) {
  // Everything the child needs is built before the fork.
  std::vector<char*> argv;
  for (const std::string& a : call.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env_strings;
  for (const std::string& e : pc.dos.Environment())
    if (e.compare(0, 5, "TERM=") != 0) env_strings.push_back(e);
  env_strings.emplace_back(kTerm);
  std::vector<char*> envp;
  for (std::string& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);

  int error_pipe[2];
  if (::pipe2(error_pipe, O_CLOEXEC) != 0) return DosErrorForStart(errno);
  winsize size{};
  size.ws_row = kRows;
  size.ws_col = kColumns;
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    const int err = errno;
    ::close(error_pipe[0]);
    ::close(error_pipe[1]);
    return DosErrorForStart(err);
  }
  if (pid == 0) {
    ::close(error_pipe[0]);
    StartChild(call, argv.data(), envp.data(), error_pipe[1]);
  }
  ::close(error_pipe[1]);
  ProgramStarted();
  ChildGuard guard{pid, master};
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

  int start_error = 0;
  ssize_t got;
  do got = ::read(error_pipe[0], &start_error, sizeof start_error);
  while (got < 0 && errno == EINTR);
  ::close(error_pipe[0]);
  if (got == static_cast<ssize_t>(sizeof start_error)) {
    int ignored;
    ::waitpid(pid, &ignored, 0);
    guard.reaped = true;
    return DosErrorForStart(start_error);
  }

  const CursorShape shape = pc.video.GetCursorShape();
  Emulator emulator(pc, page, master);
  int wait_status = 0;
  bool open = true;  // the program's terminal still has a writer
  for (;;) {
    if (!emulator.ForwardInput()) {
      // Ctrl-]: the program is stopped on O; on N it gets its Ctrl-].
      if (AskStop(pc)) {
        EndGroup(pid, kUserStops);
        ::waitpid(pid, &wait_status, 0);
        break;
      }
      emulator.SendStopKey();
    }
    if (open) open = ReadAll(master, emulator);
    if (::waitpid(pid, &wait_status, WNOHANG) == pid) break;
    // A program that closed its terminal is waited for tick by tick.
    if (open)
      pc.IdleOrReadable(master);
    else
      pc.IdleForTick();
  }
  guard.reaped = true;
  // What the program wrote just before it ended.
  ReadAll(master, emulator);
  pc.video.SetCursorShape(shape.start, shape.end);
  // A click made for the program is not one for the reader.
  pc.mouse.Read();
  pc.keyboard.Flush();
  return RanStatus(wait_status);
}

}  // namespace platform

// e2e_probe: a tiny full-screen program for the harness's own tests.
//
//   e2e_probe [--alt] [--mouse] [--ready] [--exit N]
//
// Puts its terminal in raw mode, optionally switches to the alternate
// screen (printing "BEFORE" on the primary one first) and enables SGR mouse
// reports, then prints "READY <rows>x<cols>". Every read of its input
// becomes one line "#<n> <bytes>" (ESC as \e, printable ASCII as itself,
// other bytes as \xHH), every SIGWINCH a line "SIZE <rows>x<cols>". A byte
// 04h (Ctrl+D) ends it: it undoes its modes, restores the line settings,
// prints "AFTER" and exits with N (default 0). With --ready, the reader's
// ready mark follows READY and every echo line, written in two halves a
// little apart, as a read may cut it.
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

struct Options {
  bool alt = false;
  bool mouse = false;
  bool ready = false;
  int exit_code = 0;
};

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg(argv[i]);
    if (arg == "--alt") o.alt = true;
    if (arg == "--mouse") o.mouse = true;
    if (arg == "--ready") o.ready = true;
    if (arg == "--exit" && i + 1 < argc) o.exit_code = std::atoi(argv[++i]);
  }
  return o;
}

void Out(std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

std::string Size() {
  winsize ws{};
  ::ioctl(STDIN_FILENO, TIOCGWINSZ, &ws);
  return std::to_string(ws.ws_row) + "x" + std::to_string(ws.ws_col);
}

std::string Escaped(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    if (b == 0x1B) {
      out += "\\e";
    } else if (b > 0x20 && b < 0x7F && b != '\\') {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", b);
      out += hex;
    }
  }
  return out;
}

// The reader's ready mark (platform::terminal::kReadyMark), in two writes.
void MarkReady() {
  constexpr std::string_view kMark = "\x1b_lisezmoi:ready\x1b\\";
  Out(kMark.substr(0, 5));
  ::usleep(20'000);
  Out(kMark.substr(5));
}

// Echoes input chunks and size changes until a Ctrl+D or end of input.
void EchoLoop(int winch_fd, bool ready) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {winch_fd, POLLIN, 0}};
  for (int line = 1;;) {
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents & POLLIN) {
      signalfd_siginfo info;
      if (::read(winch_fd, &info, sizeof info) > 0) Out("SIZE " + Size() + "\r\n");
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buffer[256];
      ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
      if (n <= 0) return;
      std::string_view chunk(buffer, static_cast<size_t>(n));
      if (chunk.find('\x04') != std::string_view::npos) return;
      std::string echo = "#";
      echo += std::to_string(line++);
      echo += ' ';
      echo += Escaped(chunk);
      echo += "\r\n";
      Out(echo);
      if (ready) MarkReady();
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options = ParseOptions(argc, argv);
  sigset_t winch;
  sigemptyset(&winch);
  sigaddset(&winch, SIGWINCH);
  sigprocmask(SIG_BLOCK, &winch, nullptr);
  int winch_fd = ::signalfd(-1, &winch, SFD_CLOEXEC);

  termios saved{};
  bool have_tty = ::tcgetattr(STDIN_FILENO, &saved) == 0;
  if (have_tty) {
    termios raw = saved;
    ::cfmakeraw(&raw);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  if (options.alt) Out("BEFORE\r\n\x1b[?1049h\x1b[H\x1b[2J");
  if (options.mouse) Out("\x1b[?1000h\x1b[?1002h\x1b[?1006h");
  Out("READY " + Size() + "\r\n");
  if (options.ready) MarkReady();

  EchoLoop(winch_fd, options.ready);

  if (options.mouse) Out("\x1b[?1006l\x1b[?1002l\x1b[?1000l");
  if (options.alt) Out("\x1b[?1049l");
  if (have_tty) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  Out("AFTER\r\n");
  return options.exit_code;
}

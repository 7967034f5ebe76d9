/*
 * Wraps the terminal's descriptor: raw mode and back, size, writing and reading. EnterRaw saves
 * the modes it finds, and LeaveRaw, also run by the destructor before the descriptor is closed,
 * puts them back. Reads poll first, so that they do not wait for input and can tell a hang-up from
 * silence.
 */
#include "platform/terminal/tty.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform::terminal {

termios RawModes(const termios& cooked) {
  termios t = cooked;
  // With ICRNL off Enter arrives as CR, and with IXON off Ctrl-S and Ctrl-Q arrive as keys; ISIG,
  // cleared below, does the same for Ctrl-C.
  t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  t.c_oflag &= ~OPOST;
  t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

bool ContainsCursorReport(std::string_view s) {
  for (size_t start = s.find("\x1b["); start != std::string_view::npos;
       start = s.find("\x1b[", start + 1)) {
    size_t i = start + 2;
    auto digits = [&] {
      size_t from = i;
      while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
      return i > from;
    };
    // In ESC [24;80R the digits stop at the semicolon, then at the R: a match. A mouse report such
    // as ESC [<0;5;5M fails at once on the <, and the search moves to the next ESC [.
    if (!digits() || i >= s.size() || s[i] != ';') continue;
    ++i;
    if (digits() && i < s.size() && s[i] == 'R') return true;
  }
  return false;
}

std::unique_ptr<Tty> Tty::Open(std::string* error) {
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = std::string("pas de terminal (/dev/tty) : ") + strerror(errno);
    return nullptr;
  }
  return std::make_unique<Tty>(fd, true);
}

Tty::~Tty() {
  LeaveRaw();
  if (owned_ && fd_ >= 0) close(fd_);
}

bool Tty::EnterRaw(std::string* error) {
  // Saved only the first time: EnterRaw runs again after a resume, and the modes to give back must
  // remain the original ones.
  if (!saved_valid_) {
    if (tcgetattr(fd_, &saved_) != 0) {
      if (error) *error = std::string("terminal inutilisable : ") + strerror(errno);
      return false;
    }
    saved_valid_ = true;
  }
  termios raw = RawModes(saved_);
  while (tcsetattr(fd_, TCSADRAIN, &raw) != 0) {
    if (errno == EINTR) continue;
    if (error) *error = std::string("terminal inutilisable : ") + strerror(errno);
    return false;
  }
  raw_ = true;
  return true;
}

void Tty::LeaveRaw() {
  if (!raw_) return;
  while (tcsetattr(fd_, TCSADRAIN, &saved_) != 0 && errno == EINTR) {
  }
  raw_ = false;
}

TerminalSize Tty::Size() const {
  winsize ws{};
  if (ioctl(fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return {};
  return {ws.ws_col, ws.ws_row, ws.ws_xpixel, ws.ws_ypixel};
}

bool Tty::WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The output queue is full: wait up to 100 ms for room, then try the remaining bytes again.
      pollfd p{fd_, POLLOUT, 0};
      poll(&p, 1, 100);
    } else {
      return false;
    }
  }
  return true;
}

Tty::ReadResult Tty::ReadAvailable(std::string& buffer) {
  ReadResult result = ReadResult::kNothing;
  // Bounded, so that a flood of input cannot hold the program here.
  for (int round = 0; round < 16; ++round) {
    pollfd p{fd_, POLLIN, 0};
    int ready = poll(&p, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    // POLLIN is tested first, so bytes still queued at a hang-up are read before it is reported.
    if (!(p.revents & POLLIN)) return ReadResult::kHangUp;  // POLLHUP, POLLERR, POLLNVAL
    char chunk[4096];
    ssize_t n = read(fd_, chunk, sizeof chunk);
    if (n > 0) {
      buffer.append(chunk, static_cast<size_t>(n));
      result = ReadResult::kData;
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      return ReadResult::kHangUp;
    }
  }
  return result;
}

bool Tty::WaitReadable(int timeout_ms) {
  pollfd p{fd_, POLLIN, 0};
  int ready = poll(&p, 1, timeout_ms);
  // False only for a hang-up or error without input; a timeout also gives true, so the caller must
  // still read and watch its own deadline.
  return !(ready > 0 && !(p.revents & POLLIN));
}

}  // namespace platform::terminal

#include "platform/output/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

// How long a port may refuse every byte before a write counts as failed,
// and how long its last bytes may take to leave when it is closed.
constexpr int kStallMs = 5000;

class SerialOutput final : public OutputStream {
 public:
  explicit SerialOutput(int fd) : fd_(fd) {}
  ~SerialOutput() override {
    if (fd_ >= 0) Close();
  }

  int Write(ByteView bytes) override {
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN) break;
      pollfd p{fd_, POLLOUT, 0};
      if (::poll(&p, 1, kStallMs) <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL))) break;
    }
    return static_cast<int>(done);
  }

  // Waits for the bytes still queued to leave, as long as some keep
  // leaving; a port that stopped sending is emptied rather than waited on.
  bool Close() override {
    bool drained = false;
    int queued = -1, waited = 0;
    while (waited < kStallMs) {
      int now = 0;
      if (::ioctl(fd_, TIOCOUTQ, &now) != 0) break;
      if (now == 0) {
        drained = true;
        break;
      }
      if (now != queued) waited = 0;
      queued = now;
      ::usleep(20'000);
      waited += 20;
    }
    if (!drained) ::tcflush(fd_, TCOFLUSH);
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    return drained && closed;
  }
  void Cancel() override { Close(); }

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<OutputStream> OpenSerialPort(std::string_view path) {
  const std::string name(path);
  // No O_CREAT: a missing port is a failure, never a new file in /dev.
  const int fd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  termios t{};
  // Only a terminal device is a port; a port another program holds is busy.
  if (!::isatty(fd) || ::tcgetattr(fd, &t) != 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return nullptr;
  }
  ::cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cflag &= ~CRTSCTS;
  t.c_iflag &= ~(IXON | IXOFF | IXANY);
  if (::tcsetattr(fd, TCSANOW, &t) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<SerialOutput>(fd);
}

}  // namespace platform

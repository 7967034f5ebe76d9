#pragma once
// The user's terminal device: opening it, raw mode and its undoing, its
// size, and unbuffered reads and writes.
#include <termios.h>

#include <memory>
#include <string>
#include <string_view>

namespace platform::terminal {

struct TerminalSize {
  int columns = 80;
  int rows = 25;
  int pixel_width = 0, pixel_height = 0;  // 0 when the terminal does not say
};

// Raw modes made from the terminal's own: no signal keys (Ctrl-C and
// Ctrl-Z arrive as keys), no echo, no line editing, no flow control, no CR
// to LF translation, no output processing, 8-bit bytes, reads that return
// as soon as one byte is there.
termios RawModes(const termios& cooked);

// True when `input` holds a cursor position report (ESC [ row ; col R).
bool ContainsCursorReport(std::string_view input);

class Tty {
 public:
  // /dev/tty, read-write and close-on-exec, so that redirected standard
  // streams leave the screen alone. nullptr, with a message, without one.
  static std::unique_ptr<Tty> Open(std::string* error);
  Tty(int fd, bool owned) : fd_(fd), owned_(owned) {}
  ~Tty();  // leaves raw mode, closes the device when owned
  Tty(const Tty&) = delete;
  Tty& operator=(const Tty&) = delete;

  int fd() const { return fd_; }

  // Saves the terminal's modes on the first call, then enters raw mode.
  bool EnterRaw(std::string* error);
  // Puts the saved modes back once the output written so far has gone.
  void LeaveRaw();
  bool InRawMode() const { return raw_; }
  const termios& SavedModes() const { return saved_; }

  // 80 x 25 when the terminal does not tell.
  TerminalSize Size() const;

  // Writes every byte, retrying partial and interrupted writes. False when
  // the terminal is gone.
  bool WriteAll(std::string_view bytes);

  enum class ReadResult { kData, kNothing, kHangUp };
  // Appends the input already waiting; never blocks.
  ReadResult ReadAvailable(std::string& buffer);
  // Waits up to timeout_ms for input. False on hang-up.
  bool WaitReadable(int timeout_ms);

 private:
  int fd_;
  bool owned_;
  bool saved_valid_ = false;
  bool raw_ = false;
  termios saved_{};
};

}  // namespace platform::terminal

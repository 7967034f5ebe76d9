#pragma once
// Signals while the terminal is in raw mode. Every signal whose default
// action ends the process (SIGTERM, SIGQUIT, the faults, SIGUSR1, SIGUSR2,
// the timers, the limits, the real-time signals...) puts the terminal back
// and then takes its default action; SIGTSTP puts it back and stops;
// SIGCONT and SIGWINCH wake the input loop through a self-pipe, which
// re-enters raw mode or reloads the size there, outside the handler.
// SIGHUP wakes the loop too, which ends the run as a hang-up does (exit
// status 129, the shell's for SIGHUP), so that the program keeps what it
// must on the way out.
// SIGINT gets the same handler, but only before the program installs its
// break handling and after it removes it: while a document is shown, the
// break handling ignores SIGINT (and SIGPIPE, so that a failed write is an
// error the program reports), and those dispositions win.
#include <signal.h>
#include <termios.h>

#include <string>

namespace platform::terminal {

// Tokens the handlers write into the self-pipe.
inline constexpr char kWakeResized = 'W';
inline constexpr char kWakeResumed = 'C';
inline constexpr char kWakeHangUp = 'H';

// A non-blocking pipe that signal handlers write tokens into, watched by
// the input loop's poll().
class WakePipe {
 public:
  WakePipe();
  ~WakePipe();
  WakePipe(const WakePipe&) = delete;
  WakePipe& operator=(const WakePipe&) = delete;
  bool Valid() const { return read_fd_ >= 0; }
  int ReadFd() const { return read_fd_; }
  int WriteFd() const { return write_fd_; }
  // The tokens written since the last call.
  std::string Take();

 private:
  int read_fd_ = -1, write_fd_ = -1;
};

// Everything a handler needs, prepared before the handlers are installed
// and not changed while they are: handlers may only write() and
// tcsetattr().
struct EmergencyRestore {
  int tty_fd = -1;
  int wake_fd = -1;
  std::string bytes;  // puts the terminal's modes and screen back
  termios cooked{};
};

class TtySignals {
 public:
  TtySignals() = default;
  ~TtySignals() { Uninstall(); }
  TtySignals(const TtySignals&) = delete;
  TtySignals& operator=(const TtySignals&) = delete;

  // Installs the handlers for `restore`, which must stay alive and
  // unchanged until Uninstall(). One terminal at a time: false when
  // another instance has them. Signals found ignored (SIGHUP under nohup)
  // stay ignored.
  bool Install(const EmergencyRestore* restore);
  // Puts the dispositions found back. Idempotent.
  void Uninstall();

 private:
  static constexpr int kMaxSignals = 64;  // the ending signals, real-time ones included
  struct Saved {
    int signal = 0;
    struct sigaction action {};
  };
  Saved saved_[kMaxSignals];
  int saved_count_ = 0;
  bool installed_ = false;
};

}  // namespace platform::terminal

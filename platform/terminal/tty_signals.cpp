#include "platform/terminal/tty_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>

#include "platform/terminal/program_ending.h"

namespace platform::terminal {

namespace {

// The one piece of mutable global state of the terminal: a signal handler
// takes no argument, so the terminal whose handlers are installed is found
// here. Set by Install() before any handler is installed, cleared by
// Uninstall() after they are all removed; the handlers only read it.
std::atomic<const EmergencyRestore*> g_restore{nullptr};
static_assert(std::atomic<const EmergencyRestore*>::is_always_lock_free);

// Every signal whose default action ends the process, but SIGPIPE, which
// the break handling ignores so that a write error is reported as one, and
// SIGHUP, which ends the run through the input loop (OnHangUp). The
// real-time signals end it too; they are added at installation, their range
// being known only then.
constexpr int kEndingSignals[] = {SIGTERM, SIGQUIT, SIGINT,  SIGSEGV, SIGBUS,    SIGFPE,   SIGILL,
                                  SIGABRT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,  SIGXCPU,
                                  SIGXFSZ, SIGSYS,  SIGTRAP, SIGPWR,  SIGIO,     SIGSTKFLT};
// Signals whose ignored disposition is the user's choice (nohup, a
// background job started by a non-interactive shell, a parent that ignores
// its own signals): left alone. SIGTERM and the faults are always handled.
bool KeepIgnored(int sig) {
  return sig != SIGTERM && sig != SIGSEGV && sig != SIGBUS && sig != SIGFPE && sig != SIGILL &&
         sig != SIGABRT;
}

void PutTerminalBack(const EmergencyRestore& r) {
  const char* p = r.bytes.data();
  size_t left = r.bytes.size();
  while (left > 0) {
    ssize_t n = write(r.tty_fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    p += n;
    left -= static_cast<size_t>(n);
  }
  tcsetattr(r.tty_fd, TCSANOW, &r.cooked);
}

void Wake(char token) {
  if (const EmergencyRestore* r = g_restore.load()) {
    ssize_t ignored = write(r->wake_fd, &token, 1);  // a full pipe already wakes the loop
    (void)ignored;
  }
}

// Installed with SA_RESETHAND: the default action is back on entry, and the
// re-raised signal takes it (SA_NODEFER lets it through at once).
void OnEndingSignal(int sig) {
  if (const EmergencyRestore* r = g_restore.load()) PutTerminalBack(*r);
  EndProgramsAfterTheReader();
  raise(sig);
}

void OnStopSignal(int);

void SetHandler(int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

// Stops the way the default action would, with the terminal put back
// first; once continued, asks the loop to enter raw mode again. In an
// orphaned process group the kernel drops the stop and raise() returns at
// once: the loop then re-enters raw mode just the same.
void OnStopSignal(int) {
  const int saved_errno = errno;
  if (const EmergencyRestore* r = g_restore.load()) PutTerminalBack(*r);
  SetHandler(SIGTSTP, SIG_DFL, 0);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);
  SetHandler(SIGTSTP, OnStopSignal, SA_RESTART);
  Wake(kWakeResumed);
  errno = saved_errno;
}

void OnResume(int) {
  const int saved_errno = errno;
  Wake(kWakeResumed);
  errno = saved_errno;
}

void OnHangUp(int) {
  const int saved_errno = errno;
  Wake(kWakeHangUp);
  errno = saved_errno;
}

void OnResize(int) {
  const int saved_errno = errno;
  Wake(kWakeResized);
  errno = saved_errno;
}

}  // namespace

WakePipe::WakePipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) read_fd_ = fds[0], write_fd_ = fds[1];
}

WakePipe::~WakePipe() {
  if (read_fd_ >= 0) close(read_fd_);
  if (write_fd_ >= 0) close(write_fd_);
}

std::string WakePipe::Take() {
  std::string tokens;
  char chunk[64];
  for (;;) {
    ssize_t n = read(read_fd_, chunk, sizeof chunk);
    if (n > 0) {
      tokens.append(chunk, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return tokens;
  }
}

bool TtySignals::Install(const EmergencyRestore* restore) {
  if (installed_) return true;
  const EmergencyRestore* expected = nullptr;
  if (!g_restore.compare_exchange_strong(expected, restore)) return false;
  auto install = [&](int sig, void (*handler)(int), int flags) {
    struct sigaction old {};
    sigaction(sig, nullptr, &old);
    if (old.sa_handler == SIG_IGN && KeepIgnored(sig)) return;
    if (saved_count_ == kMaxSignals) return;
    saved_[saved_count_++] = {sig, old};
    SetHandler(sig, handler, flags);
  };
  for (int sig : kEndingSignals) install(sig, OnEndingSignal, SA_RESETHAND | SA_NODEFER);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
    install(sig, OnEndingSignal, SA_RESETHAND | SA_NODEFER);
  install(SIGTSTP, OnStopSignal, SA_RESTART);
  install(SIGCONT, OnResume, SA_RESTART);
  install(SIGWINCH, OnResize, SA_RESTART);
  install(SIGHUP, OnHangUp, SA_RESTART);
  installed_ = true;
  return true;
}

void TtySignals::Uninstall() {
  if (!installed_) return;
  for (int i = saved_count_ - 1; i >= 0; --i)
    sigaction(saved_[i].signal, &saved_[i].action, nullptr);
  saved_count_ = 0;
  g_restore.store(nullptr);
  installed_ = false;
}

}  // namespace platform::terminal

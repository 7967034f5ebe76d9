#include "platform/terminal/program_ending.h"

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace platform {

namespace {

// Reaps the reader's children of the group that have ended, then tells
// whether a process of it remains.
bool GroupRemains(pid_t group) {
  while (::waitpid(-group, nullptr, WNOHANG) > 0) {
  }
  return ::kill(-group, 0) == 0 || errno == EPERM;
}

void SleepMs(int ms) {
  timespec t{ms / 1000, (ms % 1000) * 1'000'000L};
  while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

// Set once a program has started: only then may the reader have
// descendants to end.
std::atomic<bool> g_started{false};

// The process group of each child of `parent`, read from /proc.
std::vector<pid_t> ChildGroups(pid_t parent = ::getpid()) {
  std::vector<pid_t> groups;
  DIR* proc = ::opendir("/proc");
  if (!proc) return groups;
  const pid_t own_group = ::getpgid(parent);
  while (const dirent* e = ::readdir(proc)) {
    if (e->d_name[0] < '1' || e->d_name[0] > '9') continue;
    const std::string path = std::string("/proc/") + e->d_name + "/stat";
    FILE* f = std::fopen(path.c_str(), "re");
    if (!f) continue;
    char line[512];
    const bool read = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    if (!read) continue;
    // "pid (name) state ppid pgrp ...": the name may hold anything but
    // ends at the last parenthesis.
    const std::string text(line);
    const size_t close = text.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    long ppid = 0, pgrp = 0;
    if (std::sscanf(text.c_str() + close + 1, " %c %ld %ld", &state, &ppid, &pgrp) != 3) continue;
    if (ppid == parent && pgrp > 0 && pgrp != own_group) groups.push_back(static_cast<pid_t>(pgrp));
  }
  ::closedir(proc);
  return groups;
}

// Ends the groups `groups` by `steps`, and with them the groups of every
// child the reader has or adopts meanwhile, all at once: each step's signal
// goes to every group that remains.
void EndGroups(std::vector<pid_t> groups, bool children, std::initializer_list<EndingStep> steps) {
  constexpr int kLookMs = 20;
  auto remaining = [&] {
    if (children)
      for (pid_t g : ChildGroups())
        if (std::find(groups.begin(), groups.end(), g) == groups.end()) groups.push_back(g);
    std::erase_if(groups, [](pid_t g) { return g <= 1 || !GroupRemains(g); });
    return !groups.empty();
  };
  for (const EndingStep& step : steps) {
    if (!remaining()) return;
    for (pid_t g : groups) ::kill(-g, step.signal);
    for (int waited = 0; waited < step.wait_ms && remaining(); waited += kLookMs) SleepMs(kLookMs);
  }
  // Killed: what is left ends at once; the reader's children are reaped.
  for (int waited = 0; waited < 1000 && remaining(); waited += kLookMs) SleepMs(kLookMs);
}

}  // namespace

void BecomeSubreaper() {
#if defined(__linux__)
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
#endif
}

void ProgramStarted() { g_started = true; }

void EndProgramsAfterTheReader() {
  if (!g_started.load()) return;
  const pid_t reader = ::getpid();
  // The reader waits, in its handler, until the watcher has found its
  // children: once the reader has gone they are no longer its own.
  int found[2];
  if (::pipe(found) != 0) return;
  if (::fork() != 0) {
    ::close(found[1]);
    char done;
    while (::read(found[0], &done, 1) < 0 && errno == EINTR) {
    }
    ::close(found[0]);
    return;
  }
  // The watcher, in the reader's group, which its programs' signals spare.
  // Made in a signal handler, it may meet a lock the reader held: it ends
  // itself after 3 s whatever happens.
  ::close(found[0]);
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGALRM, &action, nullptr);
  ::alarm(3);
  const std::vector<pid_t> groups = ChildGroups(reader);
  ::close(found[1]);
  EndGroups(groups, false, kReaderEnds);
  ::_exit(0);
}

void EndGroup(pid_t group, std::initializer_list<EndingStep> steps) {
  EndGroups({group}, false, steps);
}

void EndProgram(pid_t group, std::initializer_list<EndingStep> steps) {
  EndGroups({group}, true, steps);
}

void EndChildren(std::initializer_list<EndingStep> steps) { EndGroups({}, true, steps); }

}  // namespace platform

#pragma once
// Ending the programs a document started: a program runs in a process
// group of its own (its pseudo-terminal's session), and the reader is a
// child subreaper, so that what a program leaves behind, even in a group
// of its own, becomes the reader's child. Each is asked to end by a signal,
// then by harder ones while any of it remains.
#include <signal.h>
#include <sys/types.h>

#include <initializer_list>

namespace platform {

struct EndingStep {
  int signal;
  int wait_ms;  // how long the processes have to end before the next step
};

// SIGHUP, SIGTERM half a second later, SIGKILL a second after that: the
// reader's end, whatever ends it.
inline constexpr std::initializer_list<EndingStep> kReaderEnds = {
    {SIGHUP, 500}, {SIGTERM, 1000}, {SIGKILL, 0}};
// SIGTERM, SIGKILL a second later: the user stopping a program (Ctrl-]).
inline constexpr std::initializer_list<EndingStep> kUserStops = {{SIGTERM, 1000}, {SIGKILL, 0}};

// Makes the reader the parent of its descendants orphaned (Linux); nothing
// elsewhere.
void BecomeSubreaper();

// Ends the process group `group` by `steps`, each sent only while a
// process of it remains; the reader's children among them are reaped.
void EndGroup(pid_t group, std::initializer_list<EndingStep> steps);

// The same for a program as the reader ends: its group and the groups of
// every child the reader has or adopts meanwhile, all at once.
void EndProgram(pid_t group, std::initializer_list<EndingStep> steps);

// Ends, by `steps`, the groups of every child the reader has (those it
// adopted), all at once: none remains after.
void EndChildren(std::initializer_list<EndingStep> steps);

// Marks that a program has started, so that the reader may have
// descendants to end.
void ProgramStarted();

// For a signal that ends the reader at once: a watcher process of its own
// ends the reader's programs by kReaderEnds after the reader has gone.
// Nothing when no program ever started. Made for the signal's handler.
void EndProgramsAfterTheReader();

}  // namespace platform

#pragma once
// What presents the virtual PC and feeds it input: the terminal for people,
// the headless backend for tests. One place (the program's entry or a test)
// chooses it.
#include <cstdint>

#include "platform/clock.h"
#include "platform/video.h"

namespace platform {

class Machine;

class Backend {
 public:
  virtual ~Backend() = default;

  virtual const Clock& GetClock() const = 0;
  // The adapter the display answers as, and the video mode it starts in.
  virtual AdapterKind Adapter() const = 0;
  virtual uint8_t InitialMode() const { return 3; }

  // Moves waiting input into the machine. With wait set and no input
  // pending, first presents the screen, then sleeps until input arrives or
  // the clock reaches deadline_ns.
  virtual void Pump(Machine& machine, bool wait, int64_t deadline_ns) = 0;
  // Presents the screen now, whatever the frame rate cap says.
  virtual void Flush(Machine& machine) = 0;
  // A wait of a program that runs meanwhile (its terminal is `fd`): as a
  // waiting Pump, but it also ends as soon as `fd` is readable. This one,
  // for a backend whose clock is not the real one, waits for `fd` a short
  // real time and lets its own clock reach the deadline; input stays for
  // the reader, not for the program.
  virtual void PumpWatching(Machine& machine, int fd, int64_t deadline_ns);
};

}  // namespace platform

#pragma once
// What presents the virtual PC and feeds it input: the terminal for people,
// the headless backend for tests. One place (the program's entry or a test)
// chooses it.
// It names the machine's parts it hands over and includes none of them:
// the PC (platform/pc/) and its backends all build on this interface.
#include <cstdint>

namespace platform {

class Clock;
class Machine;
enum class AdapterKind : uint8_t;

// A block of PC cells, 0-based, its last row and column included.
struct ScreenArea {
  int top = 0, left = 0, bottom = 0, right = 0;
  bool Contains(int row, int column) const {
    return row >= top && row <= bottom && column >= left && column <= right;
  }
  bool operator==(const ScreenArea&) const = default;
};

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
  // waiting Pump, but it also ends as soon as `fd` is readable.
  virtual void PumpWatching(Machine& machine, int fd, int64_t deadline_ns) = 0;
  // A delay to the clock time until_ns, the program reading no input
  // meanwhile: a backend that knows nothing can arrive before then may
  // pass the whole delay at once and return TRUE; FALSE leaves it to a
  // waiting Pump a tick at a time.
  virtual bool PassDelay(Machine& /*machine*/, int64_t /*until_ns*/) { return false; }

  // What the user acts on, told by the program's screen layer as it draws
  // it on the machine's screen, so that a backend showing only part of the
  // PC screen keeps it in sight (platform/pc/screen_focus.h): a box opened
  // over the screen (a prompt, a message, a list, a pop-up, a script's
  // box), and the page's selected button (nullptr: none is).
  virtual void BoxOpened(const Machine& machine, const ScreenArea& box) = 0;
  virtual void ButtonSelected(const Machine& machine, const ScreenArea* button) = 0;
  // A chapter was drawn in place of the page: the view goes back to where
  // a chapter opens, even from where the user moved it by hand.
  virtual void PageOpened(const Machine& machine) = 0;
};

}  // namespace platform

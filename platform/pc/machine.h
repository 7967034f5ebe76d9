#pragma once
// The small virtual PC the system runs on: display, keyboard, mouse driver,
// timer and DOS, presented and fed by one backend.
#include "platform/backend.h"
#include "platform/pc/break_handlers.h"
#include "platform/pc/dos.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mouse_driver.h"
#include "platform/pc/print_output.h"
#include "platform/pc/timer.h"
#include "platform/pc/video.h"

namespace platform {

class Machine {
 public:
  explicit Machine(Backend& backend, bool mouse_installed = true);

  Video video;
  Keyboard keyboard;
  MouseDriver mouse;
  Timer timer;
  Dos dos;
  BreakHandlers breaks;

  // A backend's mouse event: the pointer on a text cell (1-based), the
  // buttons held, and the shift flags held with them.
  void MouseEvent(int column, int row, uint8_t buttons, uint8_t shift = 0);

  // A non-waiting poll: takes in what input has arrived, never sleeps.
  void Poll();
  // A loop waiting for input found none: present the screen and sleep until
  // input arrives, or until the next timer tick when the loop has read the
  // tick counter since the last wait (a wait with a time limit). A wait
  // for input alone costs no wake-up.
  void Idle();
  // A loop waiting for timer ticks only (a delay): the same sleep, but the
  // program is not reading input meanwhile.
  void IdleForTick();
  // The same, in a delay that lasts until the counter reaches `count`
  // (above FFFFh: it never does): the backend may pass it in one step.
  void IdleForTicks(int count);
  // A delay: one sleep until the clock reaches deadline_ns, or input
  // arrives. With reading_input set the program reads input meanwhile (as
  // in Idle), else not (as in IdleForTick).
  void IdleUntil(int64_t deadline_ns, bool reading_input);
  // TRUE during Idle, FALSE during IdleForTick: a scripted backend hands
  // keys over only while the program reads them.
  bool WaitingForInput() const { return waiting_for_input_; }
  // Changes whenever the program has waited for input or taken a key: two
  // equal values mean nothing was read in between.
  uint64_t InputReads() const { return input_waits_ + keyboard.Taken(); }
  // Presents the screen now.
  void Flush();
  // A wait while a program runs on the terminal `fd`: sleeps until input,
  // output of the program on `fd`, or the next timer tick.
  void IdleOrReadable(int fd);

  Backend& backend() { return backend_; }

  // The printer, the serial ports and files as print outputs, once set:
  // this system's (MachineOutput in platform/output/ sets them on first
  // use), or others put in their place.
  OutputDevices* OutputDevicesSet() { return output_.get(); }
  void SetOutputDevices(std::unique_ptr<OutputDevices> devices) { output_ = std::move(devices); }

 private:
  Backend& backend_;
  std::unique_ptr<OutputDevices> output_;
  bool waiting_for_input_ = true;
  uint64_t input_waits_ = 0;
};

}  // namespace platform

#pragma once
// The small virtual PC the system runs on: display, keyboard, mouse driver,
// timer and DOS, presented and fed by one backend.
#include "platform/backend.h"
#include "platform/break_handlers.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/timer.h"
#include "platform/video.h"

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
  // A waiting loop found nothing to do: present the screen and sleep until
  // input arrives or the next timer tick is due.
  void Idle();
  // Presents the screen now.
  void Flush();

  Backend& backend() { return backend_; }

 private:
  Backend& backend_;
};

}  // namespace platform

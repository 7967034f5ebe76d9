#pragma once
// The input and screen modules of one viewer, built in their set-up order
// over one machine.
#include "platform/pc/machine.h"
#include "screen/boxes.h"
#include "screen/mouse.h"
#include "screen/text_screen.h"
#include "screen/ticker.h"
#include "screen/waits.h"

namespace screen {

struct Devices {
  explicit Devices(platform::Machine& machine)
      : pc(machine),
        mouse(machine),
        ticker(machine),
        text_screen(machine, mouse),
        boxes(machine, text_screen, mouse),
        waits(machine, text_screen, boxes, mouse, ticker) {}

  platform::Machine& pc;
  Mouse mouse;
  Ticker ticker;
  TextScreen text_screen;
  Boxes boxes;
  Waits waits;
};

}  // namespace screen

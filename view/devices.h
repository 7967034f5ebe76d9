#pragma once
// The input and screen modules of one viewer, built in their set-up order
// over one machine.
#include "platform/machine.h"
#include "view/fonction.h"
#include "view/grafik.h"
#include "view/qvideo.h"
#include "view/souris.h"
#include "view/ticker.h"

namespace view {

struct Devices {
  explicit Devices(platform::Machine& machine)
      : pc(machine),
        souris(machine),
        ticker(machine),
        qvideo(machine, souris),
        grafik(machine, qvideo, souris),
        fonction(machine, qvideo, grafik, souris, ticker) {}

  platform::Machine& pc;
  Souris souris;
  Ticker ticker;
  Qvideo qvideo;
  Grafik grafik;
  Fonction fonction;
};

}  // namespace view

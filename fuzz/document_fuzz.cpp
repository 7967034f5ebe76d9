// Fuzz target: any bytes as the reader's own file, the whole reader on the
// headless machine. It opens the document, shows its first chapter, opens
// chapters from the keyword index, pages, scrolls sideways, follows
// buttons, opens the information box, goes back and quits. Nothing may
// crash, write outside a buffer, or loop without reading input.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/memory_file.h"
#include "platform/headless/headless_backend.h"
#include "platform/machine.h"
#include "startup/program.h"

namespace {

constexpr uint8_t kEnter = 13, kEsc = 27;
constexpr uint8_t kDown = 0x50, kPageDown = 0x51, kEnd = 0x4F, kRight = 0x4D, kHome = 0x47;
constexpr uint8_t kCtrlPageDown = 0x76, kAltI = 0x17, kAltX = 0x2D, kCtrlHome = 0x77;
// More waits than any run of this script needs: a reader past it is
// looping without reading its input.
constexpr int kMostWaits = 200'000;

void Script(platform::HeadlessBackend& b) {
  for (int k = 0; k < 6; ++k) {
    b.Extended(kCtrlPageDown);
    for (int i = 0; i < k; ++i) b.Extended(kDown);
    b.Char(kEnter);
    b.Char('\t').Char(kEnter).Extended(kPageDown).Extended(kEnd);
    b.Extended(kRight).Extended(kRight).Extended(kHome);
    b.Extended(kAltI).Char('n').Char(kEsc);
    b.Click(40, 12).Click(2, 25).Char(kEsc);
  }
  b.Extended(kCtrlHome).Char('\t').Char('\t').Char(kEnter).Char(kEsc);
  b.Extended(kAltX).Char('o');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::MemoryFile file("document");
  if (!file.Write(data, size)) return 0;
  platform::HeadlessBackend backend;
  backend.SetStallLimitMs(2'000);
  int waits = 0;
  backend.SetWaitObserver([&waits](const platform::Machine&) {
    if (++waits > kMostWaits) std::abort();
  });
  platform::Machine pc(backend);
  pc.dos.SetProgramPath(file.Path());
  Script(backend);
  try {
    startup::RunProgram(pc, {});
  } catch (const platform::ScriptExhausted&) {
    // The script ran out with the reader still waiting: a prompt or a box
    // the script did not answer. Not a fault.
  }
  return 0;
}

#pragma once
// The whole reader on the headless machine for a target: the document in a
// memory file, the environment its own (programs denied, printing to
// memory), a bound on the waits so that a reader looping without reading
// its input is a finding rather than a hang.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/memory_file.h"
#include "fuzz/memory_output.h"
#include "platform/headless/headless_backend.h"
#include "platform/pc/machine.h"
#include "startup/program.h"

namespace fuzz {

// More waits than any script of a target needs.
inline constexpr int kMostWaits = 20'000;

// Runs the reader on `document` with the keys `script` puts in the backend.
template <class Script>
void RunReader(MemoryFile& file, const uint8_t* document, size_t size, Script script) {
  if (!file.Write(document, size)) return;
  platform::HeadlessBackend backend;
  backend.SetStallLimitMs(2'000);
  int waits = 0;
  backend.SetWaitObserver([&waits](const platform::Machine&) {
    if (++waits <= kMostWaits) return;
    std::fprintf(stderr, "the reader waited %d times for this input: it loops\n", waits);
    std::abort();
  });
  platform::Machine pc(backend);
  pc.dos.SetProgramPath(file.Path());
  pc.dos.SetEnvironment({"LISEZMOI_TRUST=deny"});
  pc.SetOutputDevices(std::make_unique<MemoryOutputDevices>());
  script(backend);
  try {
    startup::RunProgram(pc, {});
  } catch (const platform::ScriptExhausted&) {
    // The keys ran out with the reader still waiting: a prompt or a box
    // they did not answer. Not a fault.
  }
}

}  // namespace fuzz

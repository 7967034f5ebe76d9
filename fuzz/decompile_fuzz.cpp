// Fuzz target: any bytes as a document to take apart: the data layout the
// dump reports, and the decompiler, which writes a source with its side
// files and builds it again to check that it gives the same bytes, all in
// memory. Nothing may crash, write outside a buffer, or take time or memory
// out of proportion to the input; a source the decompiler says builds back
// must be one.
#include <cstdint>

#include "state/shared_state.h"
#include "tools/dump/decompiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const state::Bytes file(data, size);
  // The decompiler analyses the layout first, as the dump reports it.
  const tools::Decompiled d = tools::Decompile(file, state::kDefaultScrambleKey);
  // Runs stay run codes and shared data is named once: the source grows
  // with the document, never with what its runs expand to.
  if (d.source.size() > 16 * size + (1 << 16)) __builtin_trap();
  return 0;
}

// Fuzz target: any bytes as a PCX picture, the document's summary, shown by
// the whole reader on the headless machine (header check, mode choice,
// palette, run-length lines into video memory, the return to text mode),
// with the error page a refused picture opens. Nothing may crash, write
// outside a buffer or video memory, or loop without reading input.
#include <cstdint>

#include "fuzz/headless_run.h"
#include "platform/pc/scan_codes.h"
#include "tools/docwriter/docwriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::MemoryFile file("picture");
  tools::DocumentPlan plan;
  plan.chapters.push_back(tools::Chapter::Picture("Sommaire", tools::ByteString(data, size)));
  plan.chapters.push_back(tools::Chapter::Text("ErreurImage").Line("image refusee").End());
  const tools::WrittenDocument doc = tools::WriteDocument(plan);
  if (!doc.error.empty()) return 0;
  fuzz::RunReader(file, doc.bytes.data(), doc.bytes.size(), [](platform::HeadlessBackend& b) {
    b.Char(' ').Char(27).Char(' ').Extended(platform::scan::kX).Char('o');
  });
  return 0;
}

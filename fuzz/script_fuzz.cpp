// Fuzz target: any bytes as the lines of a script chapter (one line per
// "\n"), the document's summary, run by the whole reader on the headless
// machine with programs denied and printing going to memory. Beside it, a
// text chapter and a pop-up its commands may name (BOUTON Cible, CHARGE
// Note, IMPRIME Cible...). Nothing may crash, write outside a buffer, run
// a program or loop without reading input.
#include <cstdint>
#include <string_view>

#include "fuzz/headless_run.h"
#include "platform/pc/scan_codes.h"
#include "tools/docwriter/docwriter.h"

namespace {

constexpr size_t kMostLines = 64;

tools::DocumentPlan Plan(std::string_view script) {
  tools::DocumentPlan plan;
  tools::Chapter summary = tools::Chapter::Text("Sommaire", state::kKindScript);
  for (size_t n = 0; n < kMostLines && !script.empty(); ++n) {
    const size_t end = script.find('\n');
    std::string_view line = script.substr(0, end);
    script = end == std::string_view::npos ? std::string_view() : script.substr(end + 1);
    // A NUL ends a stored line: the writer's line may not hold one.
    std::basic_string<uint8_t> bytes(line.begin(), line.end());
    for (uint8_t& b : bytes) b = b == 0 ? ' ' : b;
    summary.Line(bytes.substr(0, 255));
  }
  plan.chapters.push_back(summary.End());
  plan.chapters.push_back(tools::Chapter::Text("Cible").Line("une [Note] et [Sommaire]").End());
  plan.chapters.push_back(tools::Chapter::Text("Note", state::kKindPopup).Line("une note").End());
  return plan;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::MemoryFile file("script");
  const tools::WrittenDocument doc =
      tools::WriteDocument(Plan({reinterpret_cast<const char*>(data), size}));
  if (!doc.error.empty()) return 0;
  fuzz::RunReader(file, doc.bytes.data(), doc.bytes.size(), [](platform::HeadlessBackend& b) {
    b.Char(' ').Char(13).Char(27).Char(' ').Char(27).Char(27);
    b.Extended(platform::scan::kX).Char('o');
  });
  return 0;
}

// Fuzz target: any bytes as the lines of a text chapter (one per "\n"),
// printed with its page layout and extracted, by the whole reader on the
// headless machine, to outputs in memory. The first two bytes choose
// whether the chapter may be printed and its opening button marker. Nothing may crash, write
// outside a buffer, or loop without reading input.
#include <cstdint>
#include <string_view>

#include "fuzz/headless_run.h"
#include "platform/pc/scan_codes.h"
#include "tools/docwriter/docwriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static fuzz::MemoryFile file("print");
  tools::Chapter page = tools::Chapter::Text("Sommaire");
  page.record.Printable = data[0] % 4 != 0;
  if (data[1] > 0x20) page.record.ButtonOpen = data[1];
  std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
  for (int n = 0; n < 300 && !text.empty(); ++n) {
    const size_t end = text.find('\n');
    std::basic_string<uint8_t> line(text.begin(), text.begin() + std::min(end, text.size()));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    for (uint8_t& b : line) b = b == 0 ? ' ' : b;  // a NUL ends a stored line
    page.Line(line.substr(0, 255));
  }
  tools::DocumentPlan plan;
  plan.chapters.push_back(page.End());
  const tools::WrittenDocument doc = tools::WriteDocument(plan);
  if (!doc.error.empty()) return 0;
  fuzz::RunReader(file, doc.bytes.data(), doc.bytes.size(), [](platform::HeadlessBackend& b) {
    b.Extended(0x19).Char('i');                              // Alt-P to the printer
    b.Extended(0x12).Char('d').Type("sortie.txt").Char(13);  // Alt-E to a file
    b.Extended(platform::scan::kPgDn).Extended(platform::scan::kP).Char('i');
    b.Char(27).Extended(platform::scan::kX).Char('o');
  });
  return 0;
}

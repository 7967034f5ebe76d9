// How decompiling grows with the document: documents of N records that all
// share one chapter's data, and of N lines of long runs, each taken apart
// by the decompiler (which builds the source again to check it). Each row
// gives the document's bytes, the source's, the time and the time per
// record or line: flat when the work is in proportion to the document.
//   decompile_bench [LARGEST]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/docwriter/docwriter.h"
#include "tools/dump/decompiler.h"

namespace {

using tools::ByteString;
using tools::Chapter;
using tools::DocumentPlan;

DocumentPlan SharedData(int records) {
  DocumentPlan plan;
  plan.chapters.push_back(Chapter::Text("Sommaire").Line("  le texte commun").End());
  const uint32_t data = 59 + 66 * static_cast<uint32_t>(records + 1);
  for (int i = 0; i < records; ++i) {
    Chapter c = Chapter::Text("Part " + std::to_string(i));
    c.position = data;
    plan.chapters.push_back(std::move(c));
  }
  return plan;
}

DocumentPlan LongRuns(int lines) {
  ByteString runs;
  for (int i = 0; i < 70; ++i) runs += ByteString{state::kRunEscape, 255, 'x'};
  Chapter summary = Chapter::Text("Sommaire");
  for (int i = 0; i < lines; ++i) summary.Line(runs);
  DocumentPlan plan;
  plan.chapters.push_back(summary.End());
  return plan;
}

void Row(const char* what, int n, const DocumentPlan& plan) {
  const tools::WrittenDocument doc = tools::WriteDocument(plan);
  if (!doc.error.empty()) {
    std::fprintf(stderr, "%s\n", doc.error.c_str());
    std::exit(1);
  }
  const auto start = std::chrono::steady_clock::now();
  const tools::Decompiled d = tools::Decompile(doc.bytes, plan.key);
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%-12s %7d %11zu %11zu %9.3f s %8.2f us each%s\n", what, n, doc.bytes.size(),
              d.source.size(), s, s * 1e6 / n, d.error.empty() ? "" : "  (refused)");
}

}  // namespace

int main(int argc, char** argv) {
  const int largest = argc > 1 ? std::atoi(argv[1]) : 65'000;
  std::printf("%-12s %7s %11s %11s %11s\n", "document", "n", "bytes", "source", "time");
  for (int n = 1000; n <= largest; n *= 4) Row("shared data", n, SharedData(n));
  Row("shared data", largest, SharedData(largest));
  for (int n = 100; n <= largest / 10; n *= 4) Row("long runs", n, LongRuns(n));
  return 0;
}

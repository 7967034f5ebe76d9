// The keyword index over a directory of 65,000 chapters: the time to open
// it (window and first 15 records read from the file) and to page through
// it end to end with PgDn, each record read as its row scrolls in. Figures
// only; nothing asserts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/pc/scan_codes.h"
#include "tests/lists/index_modules.h"
#include "tools/docwriter/docwriter.h"

namespace {

constexpr uint32_t kChapters = 65'000;
constexpr uint32_t kPageSteps = 29;
constexpr uint8_t kPgDn = platform::scan::kPgDn, kEsc = 27;

struct Document {
  Document() {
    path = (std::filesystem::temp_directory_path() / "lisezmoi-index-bench.doc").string();
    tools::DocumentPlan plan;
    plan.chapters.reserve(kChapters);
    char name[24];
    for (uint32_t i = 1; i <= kChapters; ++i) {
      std::snprintf(name, sizeof name, "Chapitre %05u", static_cast<unsigned>(i));
      tools::Chapter c = tools::Chapter::Text(name);
      c.Line(name).End();
      plan.chapters.push_back(std::move(c));
    }
    if (std::string error = tools::SaveDocument(path, plan); !error.empty())
      std::fprintf(stderr, "%s\n", error.c_str());
  }
  ~Document() { std::filesystem::remove(path); }
  std::string path;
};

// The index and what it stands on, with the benchmark's document open.
struct Rig : lists::IndexModules {
  explicit Rig(const std::string& path) { open = Open(path); }
  bool open = false;
};

Document& TheDocument() {
  static Document document;  // built once for both benchmarks
  return document;
}

void IndexOpen(benchmark::State& state) {
  Rig rig(TheDocument().path);
  if (!rig.open || rig.lookup.RecordCount() != kChapters) {
    state.SkipWithError("the document does not open with its 65,000 chapters");
    return;
  }
  uint32_t position = 0;
  for (auto _ : state) {
    rig.backend.Char(kEsc);  // open, draw, read the first page, leave
    benchmark::DoNotOptimize(rig.index.KeywordIndex(position));
  }
}

void IndexPageToEnd(benchmark::State& state) {
  Rig rig(TheDocument().path);
  if (!rig.open || rig.lookup.RecordCount() != kChapters) {
    state.SkipWithError("the document does not open with its 65,000 chapters");
    return;
  }
  const uint32_t presses = (kChapters - 1 + kPageSteps - 1) / kPageSteps;
  uint32_t position = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (uint32_t k = 0; k < presses; ++k) rig.backend.Extended(kPgDn);
    rig.backend.Char(kEsc);
    state.ResumeTiming();
    rig.index.KeywordIndex(position);
    if (rig.window.Current() != kChapters) {
      state.SkipWithError("PgDn did not reach the last entry");
      return;
    }
  }
  state.counters["PgDn"] = presses;
  state.counters["per_PgDn"] = benchmark::Counter(
      presses, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(kChapters - 15),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(IndexOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(IndexPageToEnd)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

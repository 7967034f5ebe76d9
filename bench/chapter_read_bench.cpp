// Chapter read throughput: one chapter of more than 50 MB read into the line
// list, against `wc -l` over the same bytes. Figures only; nothing asserts.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "document/chapter_lookup.h"
#include "document/container.h"
#include "document/line_store.h"
#include "platform/pc/dos.h"
#include "tools/docwriter/docwriter.h"

namespace {

// Chapter generation stops at the first line that reaches this size, so the body can exceed it by
// part of a line.
constexpr size_t kChapterBytes = 52 * 1000 * 1000;

// Stands in for the screen the lookup reports to, so no drawing enters the timing; only a message
// box leaves a trace, on stderr.
struct QuietUi : document::ReaderUi {
  void ShowLineNumber(uint32_t) override {}
  void MessageBox(char, state::Bytes) override { std::fputs("the chapter did not fit\n", stderr); }
  void SaveScreen() override {}
  void RestoreScreen() override {}
};

// Text lines of 20 to 120 bytes, accented letters and colour codes among
// them, as a long document would hold.
tools::Chapter BigChapter() {
  tools::Chapter c = tools::Chapter::Text("Grand");
  // The spare 256 bytes take the line that crosses the limit, so the body need not be reallocated
  // while it grows.
  c.body.reserve(kChapterBytes + 256);
  std::string line;
  for (uint32_t n = 0; c.body.size() < kChapterBytes; ++n) {
    // 0x0D starts a two-byte colour code and 0x1E is its attribute.
    line.assign(
        "\x0D\x1E"
        "Ligne ");
    line += std::to_string(n);
    line += " : le lecteur pr\x82sente le chapitre ";
    line.append((n * 7919) % 70, static_cast<char>('a' + n % 26));
    c.Line(line);
  }
  return c.End();
}

struct Fixture {
  Fixture() {
    path = (std::filesystem::temp_directory_path() / "lisezmoi-read-bench.doc").string();
    tools::DocumentPlan plan;
    plan.chapters.push_back(BigChapter());
    chapter_bytes = plan.chapters[0].body.size();
    if (std::string error = tools::SaveDocument(path, plan); !error.empty())
      std::fprintf(stderr, "%s\n", error.c_str());
  }
  ~Fixture() { std::filesystem::remove(path); }
  std::string path;
  size_t chapter_bytes = 0;
};

Fixture& Document() {
  static Fixture fixture;  // built once for both benchmarks
  return fixture;
}

void SetThroughput(benchmark::State& state, size_t bytes) {
  // The library wants the total over all iterations here, but the counter below takes one
  // iteration's megabytes and its flag does the multiplying.
  state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
  state.counters["MB/s"] = benchmark::Counter(static_cast<double>(bytes) / 1e6,
                                              benchmark::Counter::kIsIterationInvariantRate);
}

void ReadChapter(benchmark::State& state) {
  Fixture& doc = Document();
  platform::Dos dos;
  state::MemvVars vars;
  QuietUi ui;
  if (!document::OpenDocument(dos, doc.path, vars.Document)) {
    state.SkipWithError("the document does not open");
    return;
  }
  document::ChapterLookup lookup(dos, vars.Document, vars.Page, ui);
  uint32_t position = 0;
  lookup.FindChapter("Grand", false, position);
  for (auto _ : state) {
    // Each pass starts from an empty list, so freeing the previous pass's lines is timed too; the
    // last load stays for the counters below.
    document::ReleaseLines(vars.Page);
    lookup.LoadChapter(position);
    benchmark::DoNotOptimize(vars.Page.View.LineCount);
  }
  state.counters["lines"] = vars.Page.View.LineCount;
  state.counters["node MB"] = static_cast<double>(vars.Page.Heap.InUse()) / 1e6;
  document::ReleaseLines(vars.Page);
  dos.Close(vars.Document.handle);
  SetThroughput(state, doc.chapter_bytes);
}

void WcLines(benchmark::State& state) {
  Fixture& doc = Document();
  std::string command = "wc -l < '" + doc.path + "' > /dev/null";
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("wc -l failed");
    // The work happens in a child process, which this process's CPU time would miss, so wall time
    // is handed over, shell start included.
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  SetThroughput(state, doc.chapter_bytes);
}

BENCHMARK(ReadChapter)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(WcLines)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

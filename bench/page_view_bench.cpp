// The page view on a chapter of 1,000,000 lines: the time to open it and to
// reach its end, and the bytes a terminal receives for one line of
// scrolling and for one page. Prints figures; asserts nothing.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/pc/codepage.h"
#include "platform/headless/headless_backend.h"
#include "platform/pc/machine.h"
#include "platform/pc/scan_codes.h"
#include "platform/terminal/ansi_writer.h"
#include "startup/program.h"
#include "tools/docwriter/docwriter.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

}  // namespace

int main() {
  constexpr int kLines = 1'000'000;
  tools::Chapter page = tools::Chapter::Text("Sommaire");
  page.Tag("BRO");
  // A million lines are built and saved before the clock starts, so only the program's own work on
  // the finished file is timed.
  for (int i = 1; i <= kLines; ++i)
    page.Line("Ligne " + std::to_string(i) +
              " d'un tr\x82s long chapitre, avec un [bouton] de temps en temps");
  page.End();
  tools::DocumentPlan plan;
  plan.chapters = {page};
  const std::string path = "/tmp/lisezmoi_page_bench_" + std::to_string(::getpid());
  if (std::string error = tools::SaveDocument(path, plan); !error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }

  platform::HeadlessBackend backend;
  platform::Machine pc(backend);
  pc.dos.SetProgramPath(path);
  platform::Glyphs glyphs(platform::CodePage::k850, false);
  platform::terminal::AnsiWriter writer(glyphs, {});

  struct Mark {
    Clock::time_point at;
    size_t bytes;
  };
  std::vector<Mark> marks;
  // The frame is encoded before the clock is read, so the time up to a mark includes encoding that
  // mark's own frame. The one writer serves all the marks in turn.
  auto mark = [&](const platform::Machine& m) {
    std::string frame;
    writer.Frame(m.video, frame);
    marks.push_back({Clock::now(), frame.size()});
  };
  // The keys and marks are queued here and take effect only once RunProgram runs. The first mark
  // comes before any key, so it sees the opening screen.
  backend.Inspect(mark).Extended(platform::scan::kDown).Inspect(mark);  // Down: to the last row
  backend.Extended(platform::scan::kDown).Inspect(mark);                // Down at the last row
  backend.Extended(platform::scan::kPgDn).Inspect(mark);                // PgDn
  backend.Extended(platform::scan::kEnd).Inspect(mark);                 // End
  backend.Extended(platform::scan::kX).Char('o');

  // Started after the whole script is queued, so the open time runs from the call of RunProgram to
  // the end of the first mark.
  const Clock::time_point start = Clock::now();
  int code = startup::RunProgram(pc, {});
  ::unlink(path.c_str());
  // The figures below index up to marks[4], so a run that stopped early must end here.
  if (code != 0 || marks.size() != 5) {
    std::fprintf(stderr, "unexpected run: code %d, %zu marks\n", code, marks.size());
    return 1;
  }
  std::printf("chapter of %d lines\n", kLines);
  std::printf("  open (read and first screen): %8.1f ms\n", Ms(start, marks[0].at));
  // From the mark after PgDn to the mark after End: the jump to the bottom plus the encoding of
  // one frame.
  std::printf("  End (GoBottom):               %8.1f ms\n", Ms(marks[3].at, marks[4].at));
  std::printf("  bytes for the first screen:   %8zu\n", marks[0].bytes);
  // marks[1] is not printed; it only brings the cursor to the last row, so that the next Down is
  // the one measured.
  std::printf("  bytes for Down at last row:   %8zu\n", marks[2].bytes);
  std::printf("  bytes for PgDn:               %8zu\n", marks[3].bytes);
  return 0;
}

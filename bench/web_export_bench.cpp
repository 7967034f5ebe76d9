// The web edition's export beside the listing of the same chapter: a
// chapter of 1,000,000 varied lines (with colour codes and buttons) listed
// by `lisezmoi-dump FILE CHAPTER` and exported by `lisezmoi-dump --html`,
// each the best of a few runs, then the demo when its reader is given.
//   web_export_bench [READER_WITH_DEMO] [--lines N] [--runs N] [--keep DIR]
// --keep leaves the big chapter's site in DIR, for bench/web_page.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "tools/docwriter/docwriter.h"
#include "tools/dump/chapter_dump.h"
#include "tools/web/site_export.h"
#include "varied_text.h"

namespace {

namespace fs = std::filesystem;

double Best(int runs, const std::function<int()>& run) {
  double best = 1e9;
  for (int k = 0; k < runs; ++k) {
    const auto start = std::chrono::steady_clock::now();
    if (run() != 0) {
      std::fprintf(stderr, "a run failed\n");
      std::exit(1);
    }
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

uintmax_t FolderBytes(const fs::path& dir) {
  uintmax_t n = 0;
  for (const auto& f : fs::directory_iterator(dir)) n += f.file_size();
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  std::string demo, keep;
  int lines = 1'000'000, runs = 3;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--lines" && i + 1 < argc)
      lines = std::atoi(argv[++i]);
    else if (a == "--runs" && i + 1 < argc)
      runs = std::atoi(argv[++i]);
    else if (a == "--keep" && i + 1 < argc)
      keep = argv[++i];
    else
      demo = a;
  }
  const fs::path work =
      fs::temp_directory_path() / ("web_export_bench." + std::to_string(::getpid()));
  fs::create_directories(work);
  const std::string document = (work / "big").string();

  bench::Rng rng;
  tools::Chapter summary = tools::Chapter::Text("Sommaire");
  for (int k = 0; k < lines; ++k) summary.Line(bench::VariedLine(rng, "  ", true));
  tools::DocumentPlan plan;
  plan.chapters.push_back(summary.End());
  if (std::string e = tools::SaveDocument(document, plan); !e.empty()) {
    std::fprintf(stderr, "%s\n", e.c_str());
    return 1;
  }

  std::ofstream null("/dev/null");
  std::ostringstream err;
  const double list = Best(runs, [&] { return tools::RunDump({document, "Sommaire"}, null, err); });
  const double site = Best(runs, [&] {
    return web::ExportSite(document, state::kDefaultScrambleKey, (work / "site").string(), true,
                           null, err);
  });
  std::printf("%-44s best of %d\n", "", runs);
  std::printf("%-44s %8.3f s\n",
              ("listing a chapter of " + std::to_string(lines) + " lines").c_str(), list);
  std::printf("%-44s %8.3f s  (%.2fx the listing; %ju MB of pages)\n", "exporting it as a site",
              site, site / list, FolderBytes(work / "site") >> 20);
  if (!demo.empty()) {
    const double d = Best(runs, [&] {
      return web::ExportSite(demo, state::kDefaultScrambleKey, (work / "demo").string(), true, null,
                             err);
    });
    std::printf("%-44s %8.3f s\n", "exporting the demo", d);
  }
  if (!keep.empty()) {
    fs::remove_all(keep);
    fs::rename(work / "site", keep);
  }
  fs::remove_all(work);
  return 0;
}

// How long the authoring commands take on a large document: a source of
// 10,000 chapters and about 100 MB, in ten included files, built by
// lisezmoi-build, then taken apart again by lisezmoi-dump --decompile (which
// also builds its source once more to check that it gives back the file).
// Both run in this process through the commands' own entry points.
//   authoring_bench [CHAPTERS] [BYTES_PER_CHAPTER]
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/authoring/build_command.h"
#include "tools/dump/chapter_dump.h"

namespace {

namespace fs = std::filesystem;

// One chapter's text: French lines with accents, a colour, a button to the
// next chapter, and now and then a rule that the build compresses.
std::string Chapter(int n, int chapters, size_t bytes) {
  std::string out = ":: Chapitre " + std::to_string(n) + "\n@title  Chapitre " + std::to_string(n) +
                    " \n@keybar\n@next Chapitre " + std::to_string((n + 1) % chapters) + "\n";
  for (int line = 0; out.size() < bytes; ++line) {
    if (line % 20 == 0)
      out += "  ══════════════════════════════════════════════════════════\n";
    else if (line % 7 == 0)
      out += "  Voir le [chapitre suivant|Chapitre " + std::to_string((n + 1) % chapters) +
             "], ou le {yellow on blue}sommaire{1F}.\n";
    else
      out += "  Ligne " + std::to_string(line) +
             " : un texte à lire, déjà écrit, où l'on passe d'été en hiver.\n";
  }
  return out;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

int Fail(const std::string& what, const std::string& err) {
  std::fprintf(stderr, "%s failed:\n%s", what.c_str(), err.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const int chapters = argc > 1 ? std::atoi(argv[1]) : 10'000;
  const size_t per_chapter = argc > 2 ? static_cast<size_t>(std::atol(argv[2])) : 10'000;
  const int files = 10;
  fs::path dir = fs::temp_directory_path() /
                 ("lisezmoi_authoring_bench." +
                  std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  fs::create_directories(dir);

  uintmax_t source_bytes = 0;
  {
    std::ofstream main(dir / "main.lzm");
    main << ":: Sommaire\n  Le [premier chapitre|Chapitre 0].\n";
    for (int f = 0; f < files; ++f) {
      std::string name = "part" + std::to_string(f) + ".lzm";
      main << "@include " << name << "\n";
      std::ofstream part(dir / name);
      for (int n = f * chapters / files; n < (f + 1) * chapters / files; ++n)
        part << Chapter(n, chapters, per_chapter);
    }
  }
  for (const auto& e : fs::directory_iterator(dir)) source_bytes += e.file_size();

  tools::CommandEnvironment env;
  std::ostringstream out, err;
  auto start = std::chrono::steady_clock::now();
  if (tools::RunBuild({"--bare", (dir / "main.lzm").string(), "-o", (dir / "doc").string()}, out,
                      err, env) != 0)
    return Fail("lisezmoi-build", err.str());
  double build = Seconds(start);
  uintmax_t doc_bytes = fs::file_size(dir / "doc");

  start = std::chrono::steady_clock::now();
  if (tools::RunDump({"--decompile", (dir / "src").string(), (dir / "doc").string()}, out, err) !=
      0)
    return Fail("lisezmoi-dump --decompile", err.str());
  double decompile = Seconds(start);

  std::printf("source: %d chapters, %.1f MB in %d included files\n", chapters + 1,
              source_bytes / 1e6, files);
  std::printf("document: %.1f MB\n", doc_bytes / 1e6);
  std::printf("lisezmoi-build              %6.2f s  (%.0f MB/s of source)\n", build,
              source_bytes / 1e6 / build);
  std::printf("lisezmoi-dump --decompile   %6.2f s  (%.0f MB/s of document, its check included)\n",
              decompile, doc_bytes / 1e6 / decompile);
  fs::remove_all(dir);
  return 0;
}

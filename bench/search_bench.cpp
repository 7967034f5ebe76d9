// Whole-document search throughput: a document of about 100 MB (chapters of
// varied French lines with accents, colour codes and buttons), searched for
// a few words in MB/s, beside `LC_ALL=C grep -c -i` on the same lines
// unscrambled, one per line. Figures only; nothing asserts.
//
//   search_bench            # 5 runs of each, the median printed
//   search_bench --runs 9
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/container.h"
#include "platform/pc/dos.h"
#include "search/document_search.h"
#include "tools/docwriter/docwriter.h"
#include "varied_text.h"

// Passed to posix_spawnp so that the child inherits this process's environment; POSIX leaves its
// declaration to the program.
extern char** environ;

namespace {

constexpr size_t kDocumentBytes = 100 * 1000 * 1000;
constexpr size_t kChapterBytes = 250 * 1000;

using bench::Rng;

struct Files {
  std::string document, text;
  size_t bytes = 0;
};

Files Write() {
  const auto dir = std::filesystem::temp_directory_path();
  Files f{(dir / "lisezmoi-search-bench.doc").string(),
          (dir / "lisezmoi-search-bench.txt").string()};
  tools::DocumentPlan plan;
  std::ofstream text(f.text, std::ios::binary);
  Rng rng;
  size_t total = 0;
  // The total is tested once per chapter, so the last chapter is always completed. With bodies of
  // at least 250,000 bytes, 100,000,000 is reached in at most 400 chapters.
  for (int n = 1; total < kDocumentBytes; ++n) {
    std::string name = "C";
    name += std::to_string(n);
    // The first chapter takes the name that the buttons written by VariedLine carry, "[Sommaire]";
    // the others are C2, C3 and so on.
    tools::Chapter c = tools::Chapter::Text(n == 1 ? "Sommaire" : name);
    // The loop may add one more line when the body is just under the limit; the 256 spare bytes
    // leave room for it, since VariedLine returns at most 119 bytes here.
    c.body.reserve(kChapterBytes + 256);
    while (c.body.size() < kChapterBytes) {
      // One line goes to both files, so the search and grep work on the same text.
      const std::string line = bench::VariedLine(rng, {}, /*buttons=*/true);
      c.Line(line);
      text << line << '\n';
    }
    total += c.body.size();
    plan.chapters.push_back(c.End());
  }
  const std::string error = tools::SaveDocument(f.document, plan);
  if (!error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
  f.bytes = std::filesystem::file_size(f.document);
  // The text stream is flushed and closed as it goes out of scope here, before main takes the
  // file's size or grep reads it.
  return f;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  // Needs at least one value. For an even count this is the upper of the two middle values: index
  // 2 of 4.
  return v[v.size() / 2];
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// One run of grep; its count from its output.
double TimeGrep(const std::string& word, const std::string& path, long& count) {
  int out[2];
  if (::pipe(out) != 0) std::exit(1);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  // env sets the C locale for grep alone. Its start, like grep's, is part of the time measured.
  std::vector<std::string> args = {"env", "LC_ALL=C", "grep", "-c", "-i", word, path};
  std::vector<char*> argv;
  // The pointers lead into the strings of args, which must not change or go away before the spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, "env", &actions, nullptr, argv.data(), environ) != 0) std::exit(1);
  ::close(out[1]);
  std::string got;
  char buffer[64];
  // read reports the end only when no write end of the pipe is left open, which is why the parent
  // closes its own just after the spawn.
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) got.append(buffer, n);
  int status = 0;
  ::waitpid(pid, &status, 0);
  const double s = Seconds(start);
  ::close(out[0]);
  posix_spawn_file_actions_destroy(&actions);
  count = std::atol(got.c_str());
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  // A value that is not a number reads as 0 and is raised to 1, so Median never gets an empty
  // vector.
  if (argc == 3 && std::strcmp(argv[1], "--runs") == 0) runs = std::max(1, std::atoi(argv[2]));
  const Files files = Write();

  platform::Dos dos;
  state::MemvVars vars;
  vars.Document.ProgramPath.Assign(files.document);
  if (!document::OpenDocument(dos, files.document, vars.Document)) return 1;
  search::DocumentSearch search(dos, vars.Document);

  const double mb = static_cast<double>(files.bytes) / 1e6;
  std::printf("document %.1f MB, text for grep %.1f MB, %d runs each, medians\n\n", mb,
              static_cast<double>(std::filesystem::file_size(files.text)) / 1e6, runs);
  std::printf("%-14s %12s %10s %10s %12s %10s %10s %7s\n", "word", "lisezmoi s", "MB/s", "lines",
              "grep s", "MB/s", "lines", "ratio");
  // The text holds the second and third words only with accents, so grep counts 0 for them. The
  // last word is not in the word list at all, so it times a full pass without a match.
  for (const char* word : {"chapitre", "bibliotheque", "Francois", "introuvable"}) {
    std::vector<double> ours, theirs;
    size_t lines = 0;
    long grep_lines = 0;
    // With runs at 5 this makes six passes and keeps five.
    for (int k = 0; k <= runs; ++k) {  // the first run of each warms the caches
      const auto start = std::chrono::steady_clock::now();
      // Open and Close are inside the timing, as grep's time covers its whole process.
      search.Open();
      lines = search.Find(state::AsBytes(word), 0, 0).size();
      search.Close();
      const double s = Seconds(start);
      const double g = TimeGrep(word, files.text, grep_lines);
      if (k == 0) continue;
      ours.push_back(s);
      theirs.push_back(g);
    }
    const double s = Median(ours), g = Median(theirs);
    // Both rates divide the same document size, so g / s is also the ratio of the speeds: 0.1 s
    // for grep against 0.2 s here gives 0.50.
    std::printf("%-14s %12.3f %10.0f %10zu %12.3f %10.0f %10ld %7.2f\n", word, s, mb / s, lines, g,
                mb / g, grep_lines, g / s);
  }
  std::printf(
      "\nratio: grep's time over lisezmoi's (above 0.5: at least half grep's speed).\n"
      "lisezmoi's lines also count accented spellings (\"bibliotheque\" finds "
      "\"biblioth\xC3\xA8que\"); grep's do not.\n");
  std::filesystem::remove(files.document);
  std::filesystem::remove(files.text);
  return 0;
}

// The floor under a chapter's first load: the bytes of a 54 MB text read,
// in a fresh process, into memory the process has just asked for, and
// nothing done with them, beside `wc -l` on the same file. Any reader that
// keeps the text in memory pays at least this. Prints a table of
// min / median / max over several runs; asserts nothing.
//
//   read_floor [--runs N] [--pause MS] [FILE]
//
// With --pause each way is timed MS milliseconds after the last process
// ended, as bench/compare's load is: memory a process has just given back
// is had again faster than memory left alone for a while.
//
// Without FILE it writes the varied lines bench/compare reads (1,000,000
// of them) to a temporary file. Each way of reading runs in a process of
// its own, which times only its reading:
//   reused buffer   one buffer read into again and again (wc's way, with
//                   its 16 KiB, and with the reader's 128 KiB)
//   new memory      each block read straight into fresh memory, 4 KiB pages
//   new, huge pages the same, the memory asked for as 2 MiB pages
//   buffer + copy   read into a buffer, copied on into fresh memory of huge
//                   pages (the reader's way: a block, then its lines)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "varied_text.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// The reader's block, and the 16 KiB that `wc` reads at a time.
constexpr size_t kBlock = 128 * 1024;
constexpr size_t kSmallBlock = 16 * 1024;
constexpr size_t kHuge = 2 * 1024 * 1024;

double MsSince(Clock::time_point a) {
  return std::chrono::duration<double, std::milli>(Clock::now() - a).count();
}

// `size` bytes of fresh memory on a 2 MiB boundary, asked for as huge pages
// or kept to small ones.
uint8_t* FreshMemory(size_t size, bool huge) {
  const size_t mapped = size + kHuge;
  void* p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  auto* at = static_cast<uint8_t*>(p);
  at += (kHuge - reinterpret_cast<uintptr_t>(at) % kHuge) % kHuge;
  ::madvise(at, size, huge ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
  return at;
}

// One way of reading, in this process: prints the milliseconds it took.
int ReadOnce(std::string_view how, const char* path) {
  const int fd = ::open(path, O_RDONLY);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return 1;
  const auto size = static_cast<size_t>(st.st_size);
  const Clock::time_point start = Clock::now();
  size_t total = 0;
  const size_t block = how.ends_with("16") ? kSmallBlock : kBlock;
  // The buffer starts on a page boundary, as the file's blocks do: the
  // system's copy runs several times slower into a buffer a few bytes past
  // the boundary (malloc's), which would measure that and not the floor.
  uint8_t* const buffer = FreshMemory(block, false);
  if (!buffer) return 1;
  if (how.starts_with("reused")) {
    for (ssize_t n; (n = ::read(fd, buffer, block)) > 0;) total += static_cast<size_t>(n);
  } else if (how.starts_with("copy")) {
    uint8_t* to = FreshMemory(size, true);
    if (!to) return 1;
    for (ssize_t n; (n = ::read(fd, buffer, block)) > 0;) {
      std::memcpy(to + total, buffer, static_cast<size_t>(n));
      total += static_cast<size_t>(n);
    }
  } else {
    uint8_t* to = FreshMemory(size, how == "huge");
    if (!to) return 1;
    for (ssize_t n; (n = ::read(fd, to + total, std::min(kBlock, size - total))) > 0;)
      total += static_cast<size_t>(n);
  }
  const double ms = MsSince(start);
  std::printf("%.3f %zu\n", ms, total);
  std::fflush(stdout);
  ::_exit(total == size ? 0 : 1);  // the memory goes with the process
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Way {
  const char* name;
  const char* arg;
  std::vector<double> rates;  // MB/s
};

// Milliseconds a fresh process of this program reports for `how`.
double TimeIn(const std::string& self, const char* how, const std::string& path) {
  const std::string cmd = "'" + self + "' --once " + how + " '" + path + "'";
  FILE* f = ::popen(cmd.c_str(), "r");
  double ms = -1;
  if (!f || std::fscanf(f, "%lf", &ms) != 1) ms = -1;
  if (f) ::pclose(f);
  return ms;
}

std::string WriteText(const fs::path& path) {
  std::ofstream out(path, std::ios::binary);
  bench::Rng rng;
  char head[16];
  for (int n = 1; n <= 1'000'000; ++n) {
    std::snprintf(head, sizeof head, "%07d ", n);
    out << bench::VariedLine(rng, head) << '\n';
  }
  return path.string();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string_view(argv[1]) == "--once") return ReadOnce(argv[2], argv[3]);
  int runs = 7;
  int pause_ms = 0;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--runs" && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
    else if (std::string_view(argv[i]) == "--pause" && i + 1 < argc)
      pause_ms = std::max(0, std::atoi(argv[++i]));
    else
      path = argv[i];
  }
  const bool generated = path.empty();
  if (generated) path = WriteText(fs::temp_directory_path() / "lisezmoi-read-floor.txt");
  const double mb = static_cast<double>(fs::file_size(path)) / 1e6;
  const std::string self = fs::canonical("/proc/self/exe");
  Way ways[] = {{"reused 128 KiB buffer", "reused", {}},
                {"reused 16 KiB buffer", "reused16", {}},
                {"new memory, 4 KiB pages", "small", {}},
                {"new memory, huge pages", "huge", {}},
                {"128 KiB buffer + copy into huge pages", "copy", {}},
                {"16 KiB buffer + copy into huge pages", "copy16", {}}};
  std::vector<double> wc;
  const std::string wc_cmd = "wc -l < '" + path + "' > /dev/null";
  for (int r = 0; r < runs; ++r) {
    for (Way& w : ways) {
      ::usleep(static_cast<useconds_t>(pause_ms) * 1000);
      if (const double ms = TimeIn(self, w.arg, path); ms > 0) w.rates.push_back(mb / (ms / 1e3));
    }
    ::usleep(static_cast<useconds_t>(pause_ms) * 1000);
    const Clock::time_point a = Clock::now();
    if (std::system(wc_cmd.c_str()) == 0) wc.push_back(mb / (MsSince(a) / 1e3));
  }
  const double anchor = wc.empty() ? 0 : Median(wc);
  std::printf("%.1f MB, %d runs, fresh processes, %d ms apart\n\n", mb, runs, pause_ms);
  std::printf("| Reading | MB/s (min / median / max) | times `wc -l` |\n|---|---|---|\n");
  auto row = [&](const char* name, const std::vector<double>& v) {
    if (v.empty()) return (void)std::printf("| %s | failed | - |\n", name);
    std::printf("| %s | %.0f / %.0f / %.0f | %.2f |\n", name, *std::min_element(v.begin(), v.end()),
                Median(v), *std::max_element(v.begin(), v.end()),
                anchor > 0 ? Median(v) / anchor : 0.0);
  };
  for (const Way& w : ways) row(w.name, w.rates);
  row("`wc -l`, the whole process", wc);
  if (generated) fs::remove(path);
  return 0;
}

// The reader beside the tools people would use instead, in one pseudo-
// terminal harness: the same texts, runs interleaved, figures as min /
// median / max, and the ratio of the medians. Prints a table; asserts
// nothing.
//
//   compare [--runs N] [--lisezmoi PATH] [--work DIR]
//
// The texts are generated here: varied French lines of 20 to 120 bytes
// with accents and some colour codes, chapters of 20,000 lines (about 1 MB),
// 1,000,000 lines (about 54 MB) and 5,000,000 lines (about 270 MB), and one
// of 400 lines; the last line of the 1,000,000 ends with a word no other
// line holds, for the search. The reader reads them from a document; `wc`
// reads the same lines as bytes, `less` and `grep` the same lines as UTF-8
// text (colour codes left out, as the reader does not show them).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "document/chapter_lookup.h"
#include "document/container.h"
#include "document/line_store.h"
#include "platform/pc/codepage.h"
#include "platform/pc/dos.h"
#include "tools/docwriter/docwriter.h"
#include "varied_text.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double MsBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// ---------------------------------------------------------------- texts

constexpr int kBigLines = 1'000'000;
constexpr int kSmallLines = 400;
constexpr std::string_view kBigTitle = "Grand chapitre de mesure";
// Words of the big chapter's last line alone, for the search: one with a
// letter rare in French text, one of common letters only.
constexpr std::string_view kRareWord = "zygomatique";
constexpr std::string_view kCommonWord = "paratonnerre";
// The reader pauses about 0.3 s after showing a chapter and then forgets
// the keys typed meanwhile: a key is sent only after this much quiet.
constexpr int kPauseQuiet = 450;
// The chapters' window shows 21 lines.
constexpr std::string_view kOurLastRow = "0000021 ";

using bench::Rng;

// Line `n` (from 1): its number in 7 digits, then words.
std::string VariedLine(int n, Rng& rng) {
  char head[16];
  std::snprintf(head, sizeof head, "%07d ", n);
  return bench::VariedLine(rng, head);
}

// What the line shows: colour codes left out, code page 850 to UTF-8.
std::string Shown(const std::string& line) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    const auto c = static_cast<uint8_t>(line[i]);
    if (c == 0x0D) {
      ++i;
      continue;
    }
    platform::AppendUtf8(out, platform::ToUnicode(platform::CodePage::k850, c));
  }
  return out;
}

// One chapter as a document, as UTF-8 text and, when asked, as raw lines.
struct Text {
  std::string doc, txt, raw;
  size_t bytes = 0;        // the chapter's lines and their ends
  std::string last_shown;  // the start of its last line on screen
};

struct Texts {
  Text big;    // 1M lines, the counters, the title and the searched word
  Text mid;    // 20,000 lines, as the big one
  Text huge;   // 5M lines, as the big one
  Text small;  // 400 lines, no counter
};

std::string WriteDoc(const std::string& path, tools::Chapter chapter) {
  tools::DocumentPlan plan;
  plan.chapters.push_back(std::move(chapter));
  return tools::SaveDocument(path, plan);
}

// `count` varied lines as a summary chapter named `name` in `dir`; with
// `counters` set it shows its title and line counters, with `last_word`
// its last line ends with that word.
bool MakeText(const fs::path& dir, const std::string& name, int count, bool counters, bool raw_too,
              std::string_view last_word, Text& t) {
  t.doc = dir / (name + ".doc");
  t.txt = dir / (name + ".txt");
  if (raw_too) t.raw = dir / (name + ".raw");
  tools::Chapter c = tools::Chapter::Text("Sommaire");
  if (counters) {
    c.record.CounterRow = 24;
    c.record.CounterColumn = 60;
    c.record.CounterAttr = 0x1F;
    c.record.TitleRow = 2;
    c.record.TitleColumn = 4;
    c.record.TitleAttr = 0x1F;
    c.Tag("TIT", kBigTitle);
  }
  c.body.reserve(static_cast<size_t>(count) * 60 + 256);
  {
    std::ofstream raw, txt(t.txt, std::ios::binary);
    if (raw_too) raw.open(t.raw, std::ios::binary);
    Rng rng;
    for (int n = 1; n <= count; ++n) {
      std::string line = VariedLine(n, rng);
      if (n == count && !last_word.empty()) (line += ' ') += last_word;
      c.Line(line);
      if (raw) raw << line << '\n';
      std::string shown = Shown(line);
      txt << shown << '\n';
      t.bytes += line.size() + 1;
      if (n == count) t.last_shown = shown.substr(0, 20);
    }
  }
  c.End();
  if (std::string e = WriteDoc(t.doc, std::move(c)); !e.empty()) {
    std::fprintf(stderr, "%s\n", e.c_str());
    return false;
  }
  return true;
}

bool MakeTexts(const fs::path& dir, Texts& t) {
  fs::create_directories(dir);
  const std::string last_words = std::string(kRareWord) + " " + std::string(kCommonWord);
  return MakeText(dir, "big", kBigLines, true, true, last_words, t.big) &&
         MakeText(dir, "mid", 20'000, true, false, {}, t.mid) &&
         MakeText(dir, "huge", 5'000'000, true, false, {}, t.huge) &&
         MakeText(dir, "small", kSmallLines, false, false, {}, t.small);
}

// ---------------------------------------------------------------- pty

// A program on an 80 x 25 pseudo-terminal, its output fed to an emulator.
class Pty {
 public:
  Pty() {
    vt_ = vterm_new(25, 80);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
    vterm_output_set_callback(vt_, &Pty::OnOutput, this);
  }
  ~Pty() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
    vterm_free(vt_);
  }

  bool Start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env) {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    start_ = mark_ = Clock::now();
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      // The usual terminal of 256 colours that does not say it takes
      // direct colour: the reader sends the PC's far colours as its
      // palette's entries.
      ::setenv("TERM", "xterm-256color", 1);
      ::unsetenv("COLORTERM");
      ::unsetenv("LISEZMOI_COLOURS");
      ::setenv("LANG", "C.UTF-8", 1);
      ::setenv("LC_ALL", "C.UTF-8", 1);
      ::unsetenv("LESS");
      ::setenv("LESSHISTFILE", "-", 1);
      for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      ::execvp(args[0], args.data());
      ::_exit(127);
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    return true;
  }

  // Reads until `done` holds and nothing more has come for `quiet_ms`;
  // returns the time of the last byte, from the start (or false on a
  // timeout).
  bool Settle(const std::function<bool()>& done, int quiet_ms, double& last_ms,
              int timeout_ms = 20'000) {
    const Clock::time_point limit = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      const Clock::time_point now = Clock::now();
      if (now > limit) return false;
      const bool ok = done();
      int wait = quiet_ms;
      if (ok) {
        const double quiet = MsBetween(std::max(last_output_, mark_), now);
        if (quiet >= quiet_ms) break;
        wait = quiet_ms - static_cast<int>(quiet);
      }
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, std::max(wait, 1)) > 0) {
        if (!ReadSome()) return false;
      }
    }
    last_ms = MsBetween(start_, last_output_);
    return true;
  }

  // Reads until `done` holds; `ms` is the time of the byte that made it
  // hold, from the last Send (or the start).
  bool Until(const std::function<bool()>& done, double& ms, int timeout_ms = 20'000) {
    const Clock::time_point limit = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
      const Clock::time_point now = Clock::now();
      if (now > limit) return false;
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 50) > 0 && !ReadSome()) return false;
    }
    ms = MsBetween(mark_, last_output_);
    return true;
  }

  void Send(std::string_view bytes) {
    mark_ = Clock::now();
    (void)!::write(master_, bytes.data(), bytes.size());
  }
  double SinceSend() const { return MsBetween(mark_, last_output_); }

  std::string Screen() const {
    std::string out;
    for (int r = 0; r < 25; ++r) {
      char buf[1024];
      VTermRect rect{r, r + 1, 0, 80};
      size_t n = vterm_screen_get_text(screen_, buf, sizeof buf, rect);
      out.append(buf, n);
      out += '\n';
    }
    return out;
  }
  bool Shows(std::string_view text) const { return Screen().find(text) != std::string::npos; }

  size_t bytes = 0;  // what the program has written
  int pid() const { return pid_; }

 private:
  static void OnOutput(const char* s, size_t len, void* user) {
    auto* self = static_cast<Pty*>(user);
    (void)!::write(self->master_, s, len);  // answers to the program's queries
  }
  bool ReadSome() {
    char buf[65536];
    ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) return n < 0 && errno == EAGAIN;
    bytes += static_cast<size_t>(n);
    last_output_ = Clock::now();
    vterm_input_write(vt_, buf, static_cast<size_t>(n));
    return true;
  }

  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int master_ = -1;
  int pid_ = -1;
  Clock::time_point start_, mark_, last_output_ = Clock::now();
};

// ------------------------------------------------------------- figures

struct Figure {
  std::vector<double> ours, anchor;
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string Spread(const std::vector<double>& v, const char* unit, int decimals) {
  if (v.empty()) return "-";
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.*f / %.*f / %.*f %s", decimals,
                *std::min_element(v.begin(), v.end()), decimals, Median(v), decimals,
                *std::max_element(v.begin(), v.end()), unit);
  return buf;
}

long StatusField(int pid, const char* field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  const size_t n = std::strlen(field);
  while (std::getline(in, line))
    if (line.compare(0, n, field) == 0 && line[n] == ':') return std::stol(line.substr(n + 1));
  return -1;
}

long Wakeups(int pid) {
  return StatusField(pid, "voluntary_ctxt_switches") +
         StatusField(pid, "nonvoluntary_ctxt_switches");
}

// Both programs wait for a key meanwhile.
double WakeupsInOneSecond(int pid) {
  const long before = Wakeups(pid);
  ::usleep(1'000'000);
  return static_cast<double>(Wakeups(pid) - before);
}

struct Bench {
  std::string lisezmoi;
  std::string self;
  Texts t;
  std::map<std::string, Figure> figures;
  bool failed = false;

  void Fail(const char* what, const Pty& pty) {
    std::fprintf(stderr, "no settled screen: %s\n%s\n", what, pty.Screen().c_str());
    failed = true;
  }

  std::map<std::string, std::string> Doc(const std::string& path) const {
    return {{"LISEZMOI_DOCUMENT", path}};
  }

  // The reader's whole first screen: the title and the counters are
  // written last.
  std::function<bool()> BigReady(const Pty& p) const {
    return [&p] { return p.Shows(kBigTitle) && p.Shows("0000001 "); };
  }

  void LoadRate() {
    // A fresh process reads the chapter, timing only the read.
    const std::string cmd = "'" + self + "' --load '" + t.big.doc + "'";
    FILE* f = ::popen(cmd.c_str(), "r");
    double ms = 0;
    if (!f || std::fscanf(f, "%lf", &ms) != 1) failed = true;
    if (f) ::pclose(f);
    if (ms > 0) figures["load"].ours.push_back(t.big.bytes / 1e6 / (ms / 1e3));
    const Clock::time_point a = Clock::now();
    const std::string wc = "wc -l < '" + t.big.raw + "' > /dev/null";
    if (std::system(wc.c_str()) != 0) failed = true;
    figures["load"].anchor.push_back(t.big.bytes / 1e6 / (MsBetween(a, Clock::now()) / 1e3));
  }

  // The last line on screen is what both programs show last; less writes
  // its prompt later, once it has gone through the file.
  void BigStart() {
    double ms = 0;
    const std::string last = t.big.last_shown;
    {
      Pty p;
      p.Start({lisezmoi}, Doc(t.big.doc));
      if (!p.Settle(BigReady(p), kPauseQuiet, ms)) return Fail("lisezmoi, large chapter", p);
      figures["start"].ours.push_back(ms);
      figures["peak"].ours.push_back(StatusField(p.pid(), "VmHWM") * 1024.0 / t.big.bytes);
      // End, the screen settled on the last line.
      p.Send("\x1b[F");
      if (!p.Settle([&] { return p.Shows(last); }, 150, ms)) return Fail("lisezmoi, End", p);
      figures["end"].ours.push_back(p.SinceSend());
    }
    {
      Pty p;
      p.Start({"less", "+G", t.big.txt}, {});
      if (!p.Settle([&] { return p.Shows(last); }, 150, ms)) return Fail("less +G", p);
      figures["start"].anchor.push_back(ms);
    }
    {
      Pty p;
      p.Start({"less", "-N", "+G", t.big.txt}, {});
      if (!p.Settle([&] { return p.Shows(last); }, 150, ms)) return Fail("less -N +G", p);
      figures["start -N"].anchor.push_back(ms);
    }
    {
      Pty p;
      p.Start({"less", t.big.txt}, {});
      if (!p.Settle([&] { return p.Shows("0000001 "); }, 150, ms)) return Fail("less", p);
      p.Send("G");
      if (!p.Settle([&] { return p.Shows(last); }, 150, ms)) return Fail("less G", p);
      figures["end"].anchor.push_back(p.SinceSend());
    }
  }

  // Start to the first screen of text, the window's last row written, and
  // less's first screen, on the three chapter sizes.
  void FirstScreens() {
    const std::pair<const char*, const Text*> sizes[] = {
        {"first 1", &t.mid}, {"first 50", &t.big}, {"first 250", &t.huge}};
    for (const auto& [key, text] : sizes) {
      double ms = 0;
      {
        Pty p;
        p.Start({lisezmoi}, Doc(text->doc));
        if (!p.Until([&] { return p.Shows("0000001 ") && p.Shows(kOurLastRow); }, ms))
          return Fail("lisezmoi, first screen", p);
        figures[key].ours.push_back(ms);
      }
      {
        Pty p;
        p.Start({"less", text->txt}, {});
        // less wraps long lines: its first screen is whole once its prompt,
        // the file's name, is written.
        const std::string name = fs::path(text->txt).filename();
        if (!p.Until([&] { return p.Shows("0000001 ") && p.Shows(name); }, ms))
          return Fail("less, first screen", p);
        figures[key].anchor.push_back(ms);
      }
    }
  }

  // Ctrl-F, a word of the big chapter's last line, Enter: to the list of
  // results. grep counts the lines that hold it, ignoring case.
  void Search(const char* key, std::string_view word) {
    double ms = 0;
    {
      Pty p;
      p.Start({lisezmoi}, Doc(t.big.doc));
      if (!p.Settle(BigReady(p), kPauseQuiet, ms)) return Fail("lisezmoi, large chapter", p);
      p.Send("\x06");
      if (!p.Settle([&] { return p.Shows("Rechercher ?"); }, 100, ms))
        return Fail("lisezmoi, search box", p);
      p.Send(word);
      if (!p.Settle([&] { return p.Shows(word); }, 100, ms))
        return Fail("lisezmoi, search word", p);
      p.Send("\r");
      if (!p.Until([&] { return p.Shows("Recherche ") && p.Shows("Sommaire"); }, ms))
        return Fail("lisezmoi, search list", p);
      figures[key].ours.push_back(ms);
    }
    const Clock::time_point a = Clock::now();
    const std::string grep =
        "LC_ALL=C.UTF-8 grep -c -i -F '" + std::string(word) + "' '" + t.big.txt + "' > /dev/null";
    if (std::system(grep.c_str()) != 0) failed = true;
    figures[key].anchor.push_back(MsBetween(a, Clock::now()));
  }

  void Demo() {
    double ms = 0;
    {
      Pty p;
      p.Start({lisezmoi}, {});
      if (!p.Settle([&] { return p.Shows(" Introduction ") && p.Shows("1/    10"); }, kPauseQuiet,
                    ms))
        return Fail("lisezmoi, demo", p);
      figures["demo"].ours.push_back(ms);
      figures["wake"].ours.push_back(WakeupsInOneSecond(p.pid()));
    }
    {
      Pty p;
      p.Start({"less", t.small.txt}, {});
      if (!p.Settle([&] { return p.Shows("0000001 "); }, 150, ms)) return Fail("less, small", p);
      figures["demo"].anchor.push_back(ms);
      figures["wake"].anchor.push_back(WakeupsInOneSecond(p.pid()));
    }
  }

  // Bytes: the first screen, one Down with the cursor on the bottom row,
  // one PgDn, over the 400 varied lines.
  void Bytes() {
    double ms = 0;
    auto down_at_bottom = [&](Pty& p, std::string_view down, const char* what) {
      // Enough Downs to put the cursor on the bottom row, one at a time.
      for (int i = 0; i < 30; ++i) {
        p.Send(down);
        if (!p.Settle([] { return true; }, 30, ms)) return Fail(what, p), false;
      }
      return true;
    };
    {
      Pty p;
      p.Start({lisezmoi}, Doc(t.small.doc));
      if (!p.Settle([&] { return p.Shows("0000001 "); }, kPauseQuiet, ms))
        return Fail("lisezmoi, small", p);
      figures["first bytes"].ours.push_back(static_cast<double>(p.bytes));
      if (!down_at_bottom(p, "\x1b[B", "lisezmoi, Down")) return;
      size_t before = p.bytes;
      p.Send("\x1b[B");
      p.Settle([] { return true; }, 100, ms);
      figures["down bytes"].ours.push_back(static_cast<double>(p.bytes - before));
      before = p.bytes;
      p.Send("\x1b[6~");
      p.Settle([] { return true; }, 100, ms);
      figures["pgdn bytes"].ours.push_back(static_cast<double>(p.bytes - before));
    }
    {
      Pty p;
      p.Start({"less", t.small.txt}, {});
      if (!p.Settle([&] { return p.Shows("0000001 "); }, 150, ms)) return Fail("less, small", p);
      figures["first bytes"].anchor.push_back(static_cast<double>(p.bytes));
      size_t before = p.bytes;
      p.Send("j");
      p.Settle([] { return true; }, 100, ms);
      figures["down bytes"].anchor.push_back(static_cast<double>(p.bytes - before));
      before = p.bytes;
      p.Send(" ");
      p.Settle([] { return true; }, 100, ms);
      figures["pgdn bytes"].anchor.push_back(static_cast<double>(p.bytes - before));
    }
  }

  void Row(const char* what, const char* key, const char* anchor, const char* unit, int dec,
           bool higher_better, const char* goal) {
    const Figure& f = figures[key];
    const double a = Median(f.anchor), o = Median(f.ours);
    std::string ratio = "-";
    if (a > 0 && o >= 0) {
      char buf[32];
      std::snprintf(buf, sizeof buf, higher_better ? "%.2f" : "%.2fx", o / a);
      ratio = buf;
    }
    std::printf("| %s | %s | %s %s | %s | %s |\n", what, Spread(f.ours, unit, dec).c_str(), anchor,
                Spread(f.anchor, unit, dec).c_str(), ratio.c_str(), goal);
  }

  void Print() {
    std::printf(
        "| Figure | lisezmoi (min / median / max) | anchor (min / median / max) | ratio |"
        " goal |\n|---|---|---|---|---|\n");
    Row("1M-line chapter: start to the complete first screen with its line count", "start",
        "`less +G`", "ms", 1, false, "<= 2x");
    Row("  the same, against a pager counting lines", "start -N", "`less -N +G`", "ms", 1, false,
        "-");
    Row("start to the first screen of text, 20,000-line chapter (1 MB)", "first 1", "`less`", "ms",
        1, false, "<= 1.2x");
    Row("the same, 1,000,000 lines (50 MB)", "first 50", "`less`", "ms", 1, false, "<= 1.2x");
    Row("the same, 5,000,000 lines (250 MB)", "first 250", "`less`", "ms", 1, false, "<= 1.2x");
    Row("first load of a 50 MB chapter, fresh process", "load", "`wc -l`", "MB/s", 0, true,
        ">= 0.5");
    Row("built-in demo: start to the complete screen", "demo", "less, small file", "ms", 1, false,
        "<= 1.0x");
    Row("search of a word found only on the last line of a 50 MB chapter: Enter to the list",
        "search", "`grep -c -i -F`", "ms", 1, false, "<= 1.0x");
    Row("  the same, a word of common letters only", "search common", "`grep -c -i -F`", "ms", 1,
        false, "<= 1.0x");
    Row("End in that chapter, the screen settled", "end", "less `G`", "ms", 1, false, "<= 2x");
    Row("bytes for one Down at the bottom, varied text", "down bytes", "less `j`", "B", 0, false,
        "<= 1.0x");
    Row("bytes for one PgDn, varied text", "pgdn bytes", "less space", "B", 0, false, "<= 1.0x");
    Row("bytes for the first screen", "first bytes", "less", "B", 0, false, "<= 1.2x");
    Row("wake-ups per second while waiting for a key", "wake", "less", "/s", 1, false, "0");
    Row("peak memory for the 50 MB chapter, times the text", "peak", "-", "x", 2, false,
        "<= 1.25x");
    PrintFirstScreens();
  }

  // The first screen's time by the chapter's size, medians, beside the
  // 1 MB chapter's.
  void PrintFirstScreens() {
    const std::pair<const char*, const char*> sizes[] = {
        {"1 MB", "first 1"}, {"50 MB", "first 50"}, {"250 MB", "first 250"}};
    const double base = Median(figures["first 1"].ours);
    std::printf(
        "\n| Chapter | lisezmoi, first screen | times the 1 MB figure | less |\n"
        "|---|---|---|---|\n");
    for (const auto& [size, key] : sizes) {
      const double o = Median(figures[key].ours);
      std::printf("| %s | %.1f ms | %.2fx | %.1f ms |\n", size, o, base > 0 ? o / base : 0.0,
                  Median(figures[key].anchor));
    }
  }
};

// The chapter read alone, in this fresh process: prints milliseconds.
struct QuietUi : document::ReaderUi {
  void ShowLineNumber(uint32_t) override {}
  void MessageBox(char, state::Bytes) override { std::fputs("the chapter did not fit\n", stderr); }
  void SaveScreen() override {}
  void RestoreScreen() override {}
};

int LoadOnce(const std::string& path) {
  platform::Dos dos;
  static state::MemvVars vars;
  QuietUi ui;
  if (!document::OpenDocument(dos, path, vars.Document)) return 1;
  document::ChapterLookup lookup(dos, vars.Document, vars.Page, ui);
  uint32_t position = 0;
  if (!lookup.FindChapter("Sommaire", false, position)) return 1;
  const Clock::time_point a = Clock::now();
  lookup.LoadChapter(position);
  const double ms = MsBetween(a, Clock::now());
  std::printf("%.3f %u\n", ms, vars.Page.View.LineCount);
  std::fflush(stdout);
  ::_exit(0);  // the lines go with the process, as the reader's would at exit
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--load") return LoadOnce(argv[2]);
  Bench b;
  b.self = fs::canonical("/proc/self/exe");
  int runs = 5;
  bool keep = false;  // a folder named by the caller is left in place
  fs::path work = fs::temp_directory_path() / ("lisezmoi-compare-" + std::to_string(::getpid()));
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view opt = argv[i];
    if (opt == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    if (opt == "--lisezmoi") b.lisezmoi = argv[i + 1];
    if (opt == "--work") work = argv[i + 1], keep = true;
  }
  if (b.lisezmoi.empty()) {
    std::fprintf(stderr, "usage: compare --lisezmoi PATH [--runs N] [--work DIR]\n");
    return 2;
  }
  std::fprintf(stderr, "generating the texts in %s\n", work.c_str());
  if (!MakeTexts(work, b.t)) return 1;
  std::fprintf(stderr, "%d runs, %.1f MB, %d lines\n", runs, b.t.big.bytes / 1e6, kBigLines);
  for (int r = 0; r < runs && !b.failed; ++r) {
    std::fprintf(stderr, "run %d\n", r + 1);
    b.LoadRate();
    b.BigStart();
    b.FirstScreens();
    b.Search("search", kRareWord);
    b.Search("search common", kCommonWord);
    b.Demo();
    b.Bytes();
  }
  b.figures["start -N"].ours = b.figures["start"].ours;
  b.Print();
  if (!keep) fs::remove_all(work);
  return b.failed ? 1 : 0;
}

// The colours the real reader sends, over TERM, COLORTERM, the terminal's
// answer to the version query and LISEZMOI_COLOURS: for every cell of the
// quit prompt over a page with its key bar, and of the box that asks to let
// a script run a program. The PC colour of each cell is read first from a
// run in exact VGA colours, where each of the 16 has its own RGB value.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/vterm_session.h"
#include "tools/docwriter/docwriter.h"

namespace e2e {
namespace {

constexpr const char* kReader = LISEZMOI_BINARY;
constexpr char kXtermVersion[] = "\x1bP>|XTerm(379)\x1b\\";

constexpr std::array<std::array<uint8_t, 3>, 16> kVga = {{{0x00, 0x00, 0x00},
                                                          {0x00, 0x00, 0xAA},
                                                          {0x00, 0xAA, 0x00},
                                                          {0x00, 0xAA, 0xAA},
                                                          {0xAA, 0x00, 0x00},
                                                          {0xAA, 0x00, 0xAA},
                                                          {0xAA, 0x55, 0x00},
                                                          {0xAA, 0xAA, 0xAA},
                                                          {0x55, 0x55, 0x55},
                                                          {0x55, 0x55, 0xFF},
                                                          {0x55, 0xFF, 0x55},
                                                          {0x55, 0xFF, 0xFF},
                                                          {0xFF, 0x55, 0x55},
                                                          {0xFF, 0x55, 0xFF},
                                                          {0xFF, 0xFF, 0x55},
                                                          {0xFF, 0xFF, 0xFF}}};

enum class Expected { kTrueColor, k256, k16, k8 };

struct Case {
  const char* term;
  const char* colorterm;  // nullptr: unset
  bool xterm_answers;     // the version answer of an xterm is sent
  const char* colours;    // LISEZMOI_COLOURS, nullptr: unset
  Expected expected;
};

// The rule: the PC's colours where the terminal can (exact with COLORTERM;
// otherwise, on a terminal of 256 colours by its entry or by naming itself
// an xterm, the palette's nearest entries for the PC colours far from
// xterm's 16), the terminal's 16 (8 and bold where its entry says 8) with
// LISEZMOI_COLOURS=terminal or on a terminal of 8 colours that says nothing.
const Case kCases[] = {
    {"xterm-256color", nullptr, false, nullptr, Expected::k256},
    {"xterm", nullptr, true, nullptr, Expected::k256},
    {"xterm-256color", "truecolor", false, nullptr, Expected::kTrueColor},
    {"xterm", nullptr, false, nullptr, Expected::k8},
    {"xterm-256color", nullptr, false, "terminal", Expected::k16},
    {"xterm", nullptr, true, "terminal", Expected::k8},
    {"xterm-256color", "truecolor", false, "terminal", Expected::k16},
    {"xterm", nullptr, false, "terminal", Expected::k8},
};

// PC blue 1, green 2, cyan 3, red 4, magenta 5, brown 6 in ANSI order.
int Ansi(int pc) {
  static constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsiOfPc[pc & 7] + (pc & 8);
}

// The 256-colour entries sent for the PC colours xterm's 16 show far off:
// brown, light grey, dark grey, light red, light magenta.
std::optional<int> Far256(int pc) {
  static constexpr int kFar[16] = {0, 0, 0, 0, 0, 0, 130, 248, 240, 0, 0, 0, 203, 207, 0, 0};
  return kFar[pc] ? std::optional<int>(kFar[pc]) : std::nullopt;
}

struct Shown {
  Color color;
  bool bold = false;
};

Shown ExpectedColor(int pc, bool background, Expected e) {
  switch (e) {
    case Expected::kTrueColor:
      return {Color::Rgb(kVga[pc][0], kVga[pc][1], kVga[pc][2])};
    case Expected::k256:
      if (auto far = Far256(pc)) return {Color::Indexed(static_cast<uint8_t>(*far))};
      return {Color::Indexed(static_cast<uint8_t>(Ansi(pc)))};
    case Expected::k16:
      return {Color::Indexed(static_cast<uint8_t>(Ansi(pc)))};
    case Expected::k8:
      return {Color::Indexed(static_cast<uint8_t>(Ansi(pc & 7))), !background && pc >= 8};
  }
  return {};
}

std::string Document() {
  tools::DocumentPlan plan;
  tools::Chapter summary = tools::Chapter::Text("Sommaire");
  summary.Tag("BRO").Line("le sommaire, sur sa page");
  summary.End();
  tools::Chapter script = tools::Chapter::Text("Script", 'E');
  script.Line("CLS 31").Line("*echo bonjour").Line("PAUSE").End();
  plan.chapters = {summary, script};
  const std::string path = (std::filesystem::path(testing::TempDir()) /
                            ("lisezmoi_colours." + std::to_string(::getpid())))
                               .string();
  EXPECT_EQ(tools::SaveDocument(path, plan), "");
  return path;
}

EnvOverrides Env(const std::string& doc, const Case& c) {
  EnvOverrides env;
  for (const char* name : {"LISEZMOI_CODEPAGE", "LISEZMOI_ESC_DELAY", "LISEZMOI_SCRAMBLE_KEY",
                           "LISEZMOI_PICTURES", "TMUX", "STY"})
    env.emplace(name, std::nullopt);
  env.emplace("LISEZMOI_READY_MARK", "1");
  env.emplace("LISEZMOI_DOCUMENT", doc);
  env.emplace("LISEZMOI_TRUST", "ask");
  env.emplace("XDG_STATE_HOME", (std::filesystem::path(testing::TempDir()) /
                                 ("colours-state." + std::to_string(::getpid())))
                                    .string());
  env.emplace("TERM", c.term);
  env["COLORTERM"] = c.colorterm ? std::optional<std::string>(c.colorterm) : std::nullopt;
  env["LISEZMOI_COLOURS"] = c.colours ? std::optional<std::string>(c.colours) : std::nullopt;
  return env;
}

// The two screens of one run: the quit prompt over the summary, and the
// box asking to let the script run its program.
struct Screens {
  std::vector<CellInfo> quit, consent;
};

std::vector<CellInfo> Cells(const VtermSession& s) {
  std::vector<CellInfo> cells;
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) cells.push_back(s.Cell(r, c));
  return cells;
}

testing::AssertionResult RunReader(const std::string& doc, const Case& c, Screens& screens) {
  for (const char* chapter : {"Sommaire", "Script"}) {
    VtermSession s;
    if (auto r = s.Start(kReader, {chapter}, Env(doc, c)); !r) return r;
    const bool quit = std::string_view(chapter) == "Sommaire";
    const char* first = quit ? "le sommaire" : "Le permettre";
    if (auto r = s.WaitForReady(first); !r) return r;
    if (c.xterm_answers) {
      s.SendBytes(kXtermVersion);
      if (auto r = s.WaitForReady(first); !r) return r;
    }
    if (quit) {
      s.SendUnichar('x', VTERM_MOD_ALT);
      if (auto r = s.WaitForReady("Voulez-vous quitter ?"); !r) return r;
      screens.quit = Cells(s);
      s.SendText("o");
      if (s.WaitForExit() != ExitStatus::Code(0)) return testing::AssertionFailure() << "no exit 0";
    } else {
      screens.consent = Cells(s);  // the session's end stops the reader
    }
  }
  return testing::AssertionSuccess();
}

int PcColorOf(const Color& c) {
  for (int i = 0; i < 16; ++i)
    if (c == Color::Rgb(kVga[i][0], kVga[i][1], kVga[i][2])) return i;
  return -1;
}

void ExpectColours(const std::vector<CellInfo>& truth, const std::vector<CellInfo>& got, Expected e,
                   const std::string& what) {
  ASSERT_EQ(truth.size(), got.size());
  int wrong = 0;
  for (size_t i = 0; i < got.size() && wrong < 5; ++i) {
    const int fg = PcColorOf(truth[i].fg), bg = PcColorOf(truth[i].bg);
    ASSERT_GE(fg, 0) << what << ": cell " << i << " of the exact run is no VGA colour";
    ASSERT_GE(bg, 0) << what << ": cell " << i << " of the exact run is no VGA colour";
    const Shown want_fg = ExpectedColor(fg, false, e), want_bg = ExpectedColor(bg, true, e);
    const bool right =
        got[i].fg == want_fg.color && got[i].bg == want_bg.color && got[i].bold == want_fg.bold;
    if (!right) {
      ++wrong;
      ADD_FAILURE() << what << ": row " << i / 80 + 1 << " column " << i % 80 + 1 << " ("
                    << got[i].text << ") PC colours " << fg << " on " << bg << ": got " << got[i].fg
                    << " on " << got[i].bg << (got[i].bold ? " bold" : "") << ", want "
                    << want_fg.color << " on " << want_bg.color << (want_fg.bold ? " bold" : "");
    }
  }
}

TEST(ReaderColours, EveryCellOfTheQuitPromptKeyBarAndConsentBoxFollowsTheRule) {
  const std::string doc = Document();
  Screens truth;
  ASSERT_TRUE(
      RunReader(doc, {"xterm-256color", "truecolor", false, nullptr, Expected::kTrueColor}, truth));
  // The quit prompt is white on light grey, the key bar's labels too.
  EXPECT_EQ(PcColorOf(truth.quit[12 * 80 + 30].bg), 7) << "the prompt is on light grey";
  for (const Case& c : kCases) {
    const std::string what = std::string("TERM=") + c.term +
                             " COLORTERM=" + (c.colorterm ? c.colorterm : "(unset)") +
                             (c.xterm_answers ? " xterm's version answer" : " no answer") +
                             " LISEZMOI_COLOURS=" + (c.colours ? c.colours : "(unset)");
    Screens got;
    ASSERT_TRUE(RunReader(doc, c, got)) << what;
    ExpectColours(truth.quit, got.quit, c.expected, what + ", quit prompt and key bar");
    ExpectColours(truth.consent, got.consent, c.expected, what + ", consent box");
  }
  ::unlink(doc.c_str());
}

}  // namespace
}  // namespace e2e

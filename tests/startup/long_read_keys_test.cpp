// Keys typed while a chapter of many blocks is still being read, past the
// pause that follows its first screen: the reader answers them on the lines
// read so far (End and the count once the chapter is in), and the screen is
// the one the same keys give on the chapter read whole; keys typed during
// the pause go with its flush.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/chapter_reader.h"
#include "tests/startup/reader_fixture.h"

namespace startup {
namespace {

using namespace scan_codes;  // NOLINT: the key names read as in a script

constexpr int kLongLines = 250'000;
// Each poll between two blocks stands for this much reading: the chapter's
// read lasts well past the pause (about 330 ms).
constexpr int kBlockMs = 50;

tools::Chapter LongChapter(std::string_view name) {
  tools::Chapter c = tools::Chapter::Text(name);
  c.record.CounterRow = 24;
  c.record.CounterColumn = 60;
  c.Line("ligne 1 [Fin] [Note]");
  for (int i = 2; i <= kLongLines; ++i) c.Line("ligne " + std::to_string(i));
  c.End();
  EXPECT_GT(c.body.size() / document::kBlockSize, 20u)
      << "the read must outlast the pause and the keys typed after it";
  return c;
}

using Keys = std::function<void(platform::HeadlessBackend&)>;

// The summary's button opens the long chapter (or, with `first` set, the
// long chapter is the summary the reader opens with); `typed_at` ms after
// that the keys come, while the read goes on when `block_ms` is set, else
// once it is done. The screen once the reader waits again, and in
// `typed_busy` how many keys came while the reader worked.
std::string ScreenAfter(int block_ms, int typed_at, const Keys& keys, int* typed_busy = nullptr,
                        bool first = false) {
  std::vector<tools::Chapter> chapters;
  if (first) {
    chapters.push_back(LongChapter("Sommaire"));
  } else {
    chapters.push_back(Page("Sommaire", {"[Long]"}));
    chapters.push_back(LongChapter("Long"));
  }
  chapters.push_back(Page("Fin", {"fin du voyage"}));
  chapters.push_back(Page("Note", {"une note"}, state::kKindPopup));
  ReaderFixture r(std::move(chapters));
  if (first) {
    r.backend.SetPollCostMs(block_ms);
  } else {
    r.backend.Inspect(
        [&r, block_ms](const platform::Machine&) { r.backend.SetPollCostMs(block_ms); });
    r.backend.Char('\r');
  }
  r.backend.Pause(typed_at);
  keys(r.backend);
  std::string screen;
  r.backend.Inspect([&](const platform::Machine& m) {
    screen = platform::ScreenText(m);
    r.backend.SetPollCostMs(0);  // the quit prompt's keys at its waits
  });
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  if (typed_busy) *typed_busy = r.backend.KeysTypedWhileBusy();
  return screen;
}

const Keys kDownPgDnEnd = [](platform::HeadlessBackend& b) {
  b.Extended(scan_codes::kDownKey).Extended(scan_codes::kPgDnKey).Extended(scan_codes::kEndKey);
};

TEST(LongReadKeys, KeysTypedAfterThePauseAreAnsweredAsOnTheChapterReadWhole) {
  const struct {
    const char* name;
    Keys keys;
    int count;
    std::string shows;  // on the final screen
  } cases[] = {
      {"Down, PgDn, End", kDownPgDnEnd, 3, "ligne 250000"},
      {"Down, PgDn", [](platform::HeadlessBackend& b) { b.Extended(kDownKey).Extended(kPgDnKey); },
       2, "ligne 23 "},
      {"Down, PgDn, End, Esc",
       [](platform::HeadlessBackend& b) {
         b.Extended(kDownKey).Extended(kPgDnKey).Extended(kEndKey).Char(27);
       },
       4, "[Long]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int typed_busy = 0;
    const std::string during = ScreenAfter(kBlockMs, 500, c.keys, &typed_busy);
    EXPECT_EQ(typed_busy, c.count);
    EXPECT_NE(during.find(c.shows), std::string::npos) << during;
    EXPECT_EQ(during, ScreenAfter(0, 500, c.keys));
  }
}

// The keys are answered while the rest is read: the quit prompt, opened
// after them, shows over the page they made while the counter still gives
// the running count (End alone waits for the whole count). N puts the page
// back, the read goes on, and the screen ends as on the chapter read whole.
TEST(LongReadKeys, KeysTypedDuringTheReadAreAnsweredBeforeItEnds) {
  const struct {
    const char* name;
    Keys keys;
    std::string prompt_shows;  // over the page at the quit prompt
    bool count_at_prompt;      // the long chapter's whole count is known then
  } cases[] = {
      {"Down", [](platform::HeadlessBackend& b) { b.Extended(kDownKey); }, "│ligne 2 ", false},
      {"Down, PgDn", [](platform::HeadlessBackend& b) { b.Extended(kDownKey).Extended(kPgDnKey); },
       "│ligne 23 ", false},
      {"PgDn, PgUp", [](platform::HeadlessBackend& b) { b.Extended(kPgDnKey).Extended(kPgUpKey); },
       "│ligne 1 [Fin]", false},
      {"Enter on the button seen", [](platform::HeadlessBackend& b) { b.Char('\r'); },
       "fin du voyage", false},
      {"Esc", [](platform::HeadlessBackend& b) { b.Char(27); }, "[Long]", false},
      // The page under a pop-up is read whole before the pop-up opens over
      // it: it comes back whole. (The pauses keep the keys after each
      // chapter change from its flush.)
      {"Tab, Enter on a pop-up's button, Esc",
       [](platform::HeadlessBackend& b) { b.Char('\t').Char('\r').Pause(500).Char(27).Pause(500); },
       "│ligne 1 [Fin] [Note]", true},
      {"End", [](platform::HeadlessBackend& b) { b.Extended(kEndKey); }, "ligne 250000", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string prompt;
    const auto then_prompt = [&](platform::HeadlessBackend& b) {
      c.keys(b);
      b.Extended(kAltX).Inspect(
          [&prompt](const platform::Machine& m) { prompt = platform::ScreenText(m); });
      b.Char('n');
    };
    int typed_busy = 0;
    const std::string during = ScreenAfter(kBlockMs, 500, then_prompt, &typed_busy);
    EXPECT_GE(typed_busy, 1);
    EXPECT_NE(prompt.find("Voulez-vous quitter ?"), std::string::npos) << prompt;
    EXPECT_NE(prompt.find(c.prompt_shows), std::string::npos) << prompt;
    EXPECT_EQ(prompt.find("/250000") != std::string::npos, c.count_at_prompt) << prompt;
    EXPECT_EQ(during, ScreenAfter(0, 500, then_prompt)) << during;
  }
}

TEST(LongReadKeys, KeysTypedDuringThePauseGoWithItsFlush) {
  int typed_busy = 0;
  const std::string during = ScreenAfter(kBlockMs, 100, kDownPgDnEnd, &typed_busy);
  EXPECT_EQ(typed_busy, 3);
  EXPECT_NE(during.find("ligne 1 "), std::string::npos) << during;
  EXPECT_EQ(during, ScreenAfter(0, 100, [](platform::HeadlessBackend&) {}));
}

// No flush follows the chapter the reader opens with: the keys typed
// during its pause are answered too, as when it is read whole.
TEST(LongReadKeys, KeysTypedDuringTheFirstChaptersPauseAreAnswered) {
  int typed_busy = 0;
  const std::string during = ScreenAfter(kBlockMs, 100, kDownPgDnEnd, &typed_busy, true);
  EXPECT_EQ(typed_busy, 3);
  EXPECT_NE(during.find("ligne 250000"), std::string::npos) << during;
  EXPECT_EQ(during, ScreenAfter(0, 100, kDownPgDnEnd, nullptr, true));
}

}  // namespace
}  // namespace startup

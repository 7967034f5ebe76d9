// The history on the whole reader: its 50 entries, going back to the exact
// place, the summary when nothing is left or an entry no longer resolves,
// and the history list.
#include <gtest/gtest.h>

#include "tests/lists/list_helpers.h"

namespace lists {
namespace {

using startup::Page;
using startup::ReaderFixture;

std::string LinkName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "C%02d", i);
  return name;
}

// The line of a chapter with one button to chapter i.
std::string LinkTo(int i) {
  std::string line(1, '[');
  line += LinkName(i);
  line += ']';
  return line;
}

// "Introduction" (the first chapter shown) links to C01, C01 to C02 ... up
// to C`n`, which links nowhere; the summary is apart.
std::vector<tools::Chapter> Chain(int n) {
  std::vector<tools::Chapter> chapters = {Page("Sommaire", {"le sommaire"}),
                                          Page("Introduction", {LinkTo(1)})};
  for (int i = 1; i <= n; ++i)
    chapters.push_back(Page(LinkName(i), {i < n ? LinkTo(i + 1) : "fin"}));
  return chapters;
}

TEST(History, FiftyOneLinksKeepFiftyEntriesWalkedBackInReverse) {
  ReaderFixture r(Chain(51));
  for (int i = 0; i < 51; ++i) r.backend.Char('\r');  // the first button is selected on arrival
  std::vector<std::string> tops(51);
  for (std::string& top : tops) {
    r.backend.Char(27);
    r.Keep(top, kTop, kLeft, 11);
  }
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  for (int k = 1; k <= 50; ++k)  // C50 (which links to C51) down to C01
    EXPECT_EQ(tops[k - 1], LinkTo(52 - k) + "      ") << "back " << k;
  EXPECT_EQ(tops[50], "le sommaire") << "Introduction fell off: the 51st back shows the summary";
}

TEST(History, BackRestoresLineSelectedButtonAndHorizontalOffset) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 80; ++i) lines.push_back("ligne " + std::to_string(i) + " [Cible]");
  ReaderFixture r({Page("Sommaire", lines), Page("Cible", {"la cible"})});
  std::string top, target;
  uint8_t first = 0, third = 0;
  for (int i = 0; i < 39; ++i) r.backend.Extended(kDownKey);  // line 40 on top
  for (int i = 0; i < 3; ++i) r.backend.Extended(kRightKey);  // three cells to the right
  r.backend.Char(9).Char(9);                                  // the window's third button
  r.backend.Char('\r');
  r.Keep(target, kTop, kLeft, 8);
  r.backend.Char(27);
  r.Keep(top, kTop, kLeft, 5);
  r.KeepAttr(first, kTop, kLeft + 10 - 3);  // the "C" of the buttons, shifted by the offset
  r.KeepAttr(third, kTop + 2, kLeft + 10 - 3);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(target, "la cible");
  EXPECT_EQ(top, "ne 40");
  EXPECT_EQ(third, 0x70) << "the third button is selected again";
  EXPECT_EQ(first, 0x1F);
}

TEST(History, EntryThatNoLongerResolvesShowsTheSummaryAndIsConsumed) {
  // Back from B looks "A" up through B's alias, which names no chapter.
  ReaderFixture r({Page("Sommaire", {"[A]"}), Page("A", {"[B]"}),
                   Tagged("B", {{"AL1", "A==Absent"}}, {"page B"})});
  std::string message, after, after_second;
  r.backend.Char('\r').Char('\r').Char(27);
  r.Keep(message, 12);
  r.backend.Char(' ');
  r.Keep(after, kTop, kLeft, 3);
  r.backend.Char(27);  // the summary's own entry
  r.Keep(after_second, kTop, kLeft, 3);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_NE(message.find("Absent               n'est pas un chapitre défini"), std::string::npos)
      << message;
  EXPECT_EQ(after, "[A]");
  EXPECT_EQ(after_second, "[A]");
}

// Sommaire -> A -> B -> C: three entries (Sommaire, A, B) while C is shown.
std::vector<tools::Chapter> ThreeDeep() {
  return {Page("Sommaire", {"[A]"}), Page("A", {"[B]"}), Page("B", {"[C]"}), Page("C", {"page C"})};
}

struct Choice {
  const char* what;
  int downs;                           // Down presses before Enter
  std::string page;                    // what the window shows afterwards
  std::vector<std::string> remaining;  // the list opened again, oldest first
};

void PrintTo(const Choice& c, std::ostream* os) { *os << c.what; }

class HistoryListChoice : public ::testing::TestWithParam<Choice> {};

TEST_P(HistoryListChoice, GoesBackToTheEntryAndDropsThoseAboveIt) {
  const Choice& c = GetParam();
  ReaderFixture r(ThreeDeep());
  r.backend.Char('\r').Char('\r').Char('\r');
  std::string title;
  std::vector<std::string> rows_before, rows_after;
  r.backend.Extended(kCtrlPgUp);
  r.Keep(title, 5, 31, 24);
  KeepEntries(r, rows_before);
  for (int i = 0; i < c.downs; ++i) r.backend.Extended(kDownKey);
  r.backend.Char('\r');
  std::string page;
  r.Keep(page, kTop, kLeft, 6);
  r.backend.Extended(kCtrlPgUp);  // with no entry left the list does not open
  KeepEntries(r, rows_after);
  r.backend.Char(27);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);

  EXPECT_EQ(title, "       Historique       ");
  ASSERT_EQ(rows_before.size(), 15u);
  EXPECT_EQ(rows_before[0], Padded("Sommaire"));
  EXPECT_EQ(rows_before[1], Padded("A"));
  EXPECT_EQ(rows_before[2], Padded("B"));
  EXPECT_EQ(rows_before[3], Padded(""));
  EXPECT_EQ(page, c.page);
  ASSERT_EQ(rows_after.size(), 15u);
  if (c.remaining.empty()) {
    EXPECT_NE(rows_after[0], Padded("Sommaire")) << "no list over the page";
  } else {
    for (size_t k = 0; k < 4; ++k)
      EXPECT_EQ(rows_after[k], Padded(k < c.remaining.size() ? c.remaining[k] : ""));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, HistoryListChoice,
    ::testing::Values(Choice{"MostRecent", 2, "[C]   ", {"Sommaire", "A"}},
                      Choice{"Middle", 1, "[B]   ", {"Sommaire"}},
                      Choice{"Oldest", 0, "[A]   ", {}},
                      Choice{"DownStopsAtTheLast", 5, "[C]   ", {"Sommaire", "A"}}),
    [](const ::testing::TestParamInfo<Choice>& info) { return std::string(info.param.what); });

TEST(HistoryList, EscChangesNothing) {
  ReaderFixture r(ThreeDeep());
  std::string page, back;
  r.backend.Char('\r').Char('\r').Char('\r');
  r.backend.Extended(kCtrlPgUp).Extended(kDownKey).Char(27);
  r.Keep(page, kTop, kLeft, 6);
  r.backend.Char(27);  // back: B, the most recent entry
  r.Keep(back, kTop, kLeft, 6);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(page, "page C");
  EXPECT_EQ(back, "[C]   ");
}

TEST(HistoryList, F12AndAltPgUpOpenIt) {
  ReaderFixture r(ThreeDeep());
  std::vector<std::string> by_f12, by_alt_pgup;
  r.backend.Char('\r').Char('\r');
  r.backend.Extended(kF12);
  KeepEntries(r, by_f12);
  r.backend.Char(27).Extended(kAltPgUp, platform::kAlt);
  KeepEntries(r, by_alt_pgup);
  r.backend.Char(27);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  ASSERT_EQ(by_f12.size(), 15u);
  EXPECT_EQ(by_f12[0], Padded("Sommaire"));
  EXPECT_EQ(by_alt_pgup, by_f12);
}

TEST(HistoryList, EndAndPgUpOverFiftyEntries) {
  ReaderFixture r(Chain(51));
  for (int i = 0; i < 51; ++i) r.backend.Char('\r');  // entries C01 ... C50
  std::vector<std::string> at_end, after_pgup;
  r.backend.Extended(kCtrlPgUp).Extended(kEndKey);
  KeepEntries(r, at_end);
  r.backend.Extended(kPgUpKey);
  KeepEntries(r, after_pgup);
  r.backend.Char('\r');  // entry 21: back to C21
  std::string page;
  r.Keep(page, kTop, kLeft, 5);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  ASSERT_EQ(at_end.size(), 15u);
  EXPECT_EQ(at_end[0], Padded(LinkName(50)));
  for (int k = 1; k < 15; ++k) EXPECT_EQ(at_end[k], Padded("")) << "row " << 6 + k;
  ASSERT_EQ(after_pgup.size(), 15u);
  for (int k = 0; k < 15; ++k)
    EXPECT_EQ(after_pgup[k], Padded(LinkName(21 + k))) << "row " << 6 + k;
  EXPECT_EQ(page, LinkTo(22));
}

TEST(HistoryList, CtrlHomeEmptiesTheHistory) {
  ReaderFixture r(ThreeDeep());
  Screen before, after;
  std::string said;
  r.backend.Char('\r').Char('\r').Extended(kCtrlHome);  // to B, then the summary
  KeepScreen(r, before);
  r.backend.Extended(kCtrlPgUp);  // says the history is empty, until a key
  r.Keep(said, 12, 1, 80);
  r.backend.Char(' ');
  KeepScreen(r, after);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_NE(said.find(" L'historique est vide : aucune page à revoir "), std::string::npos) << said;
  EXPECT_TRUE(before == after) << "the page is as it was once the box is gone";
}

}  // namespace
}  // namespace lists

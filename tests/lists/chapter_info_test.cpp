// The chapter information box on the whole reader: its layout and values,
// the question for a chapter with a NOT tag and every way of answering it.
#include <gtest/gtest.h>

#include <functional>

#include "tests/lists/list_helpers.h"

namespace lists {
namespace {

using startup::Page;
using startup::ReaderFixture;

// The keys and callbacks are queued first and play only inside Run, so rows and attrs are filled
// while the box is open and every check has to come after Run. The two screen copies, taken before
// opening and after closing, show that each cell and attribute is put back.
TEST(ChapterInfoBox, LayoutWithoutQuestionAndTheScreenComesBack) {
  std::vector<std::string> lines(1234, "x");
  // The title is 59 T's and a Z, 60 characters for the 60 cells of columns 14 to 73; the Z shows
  // that the last one is not cut off.
  tools::Chapter page = Tagged(
      "Sommaire",
      {{"TIT", std::string(59, 'T') + "Z"}, {"AUT", "Jean Auteur"}, {"DAT", "12/05/1994"}}, lines);
  page.record.Printable = 0;
  ReaderFixture r({page});
  Screen before, after;
  std::vector<std::string> rows;
  std::vector<uint8_t> attrs;
  KeepScreen(r, before);
  r.backend.Extended(kAltI);
  r.backend.Inspect([&](const platform::Machine& m) {
    // Each span covers columns 3 to 76: both borders and the 72 cells between them.
    for (int row = 10; row <= 14; ++row) rows.push_back(platform::ScreenSpan(m, row, 3, 74));
    // These cells are in the same order as the want table below, so change the two together.
    // Column 22 of row 13 is a blank left of 1234, which starts in column 24: the number's padding
    // carries the value's attribute too. The last cell lies just outside the border.
    for (auto [row, column] : std::vector<std::pair<int, int>>{{11, 5},
                                                               {11, 14},
                                                               {11, 73},
                                                               {12, 5},
                                                               {12, 14},
                                                               {12, 55},
                                                               {12, 64},
                                                               {13, 5},
                                                               {13, 22},
                                                               {13, 29},
                                                               {13, 40},
                                                               {10, 3},
                                                               {14, 76},
                                                               {15, 77}})
      attrs.push_back(platform::ScreenAttr(m, row, column));
  });
  r.backend.Char('x');  // any key closes the box
  KeepScreen(r, after);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);

  ASSERT_EQ(rows.size(), 5u);
  std::string top_line;
  for (int i = 0; i < 72; ++i) top_line += "─";
  EXPECT_EQ(rows[0], "┌" + top_line + "┐");
  EXPECT_EQ(rows[1], "│ Titre  : " + std::string(59, 'T') + "Z  │") << "the title fills 14 to 73";
  EXPECT_EQ(rows[2], "│ Auteur : Jean Auteur" + std::string(30, ' ') + "Date :   12/05/1994  │");
  EXPECT_EQ(rows[3], "│ Nombre de lignes   1234 Imprimable Non" + std::string(33, ' ') + "│")
      << "no question without a NOT tag";
  const uint8_t want[] = {0x70, 0x7F, 0x7F, 0x70, 0x7F, 0x70, 0x7F,
                          0x70, 0x7F, 0x70, 0x7F, 0x7F, 0x70, 0x07};
  // An element of want is one byte, so sizeof is also its count. Stopping here on a mismatch keeps
  // the loop inside the table.
  ASSERT_EQ(attrs.size(), sizeof want);
  for (size_t i = 0; i < attrs.size(); ++i) EXPECT_EQ(attrs[i], want[i]) << "cell " << i;
  EXPECT_TRUE(before == after);
}

// How the user answers the question, and whether the note chapter opens.
struct Answer {
  // This also ends the test's name, so it must be unique and made of characters GoogleTest accepts
  // there.
  const char* what;
  // Called while the script is being built: it queues the answer for later and cannot look at the
  // screen.
  std::function<void(platform::HeadlessBackend&)> give;
  std::string note;  // the NOT tag
  bool opens;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's bytes.
void PrintTo(const Answer& a, std::ostream* os) { *os << a.what; }

class ChapterInfoAnswer : public ::testing::TestWithParam<Answer> {};

TEST_P(ChapterInfoAnswer, OpensTheNoteChapterOnlyForO) {
  const Answer& a = GetParam();
  ReaderFixture r({Tagged("Sommaire", {{"TIT", "Avec note"}, {"NOT", a.note}}, {"le sommaire"}),
                   Page("Note", {"la note"})});
  std::string question, page, message;
  r.backend.Extended(kAltI);
  r.Keep(question, 13, 45, 29);
  a.give(r.backend);
  // Eleven cells hold "le sommaire" whole; "la note" is followed by four blanks.
  r.Keep(page, kTop, kLeft, 11);
  r.Keep(message, 12);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(question, "Infos supplémentaires [O]/[N]");
  EXPECT_EQ(page, a.opens ? "la note    " : "le sommaire");
  EXPECT_EQ(message.find("n'est pas"), std::string::npos) << "the lookup is silent";
}

// The question starts in column 45, which puts its O at 45 + 23 = 68 and its N at 45 + 27 = 72,
// the columns clicked here. The right click lands on row 5, above the box, and counts as a
// refusal.
INSTANTIATE_TEST_SUITE_P(
    Ways, ChapterInfoAnswer,
    ::testing::Values(Answer{"LowerO", [](auto& b) { b.Char('o'); }, "Note", true},
                      Answer{"UpperO", [](auto& b) { b.Char('O'); }, "Note", true},
                      Answer{"ClickOnO", [](auto& b) { b.Click(68, 13); }, "Note", true},
                      Answer{"KeyN", [](auto& b) { b.Char('n'); }, "Note", false},
                      Answer{"ClickOnN", [](auto& b) { b.Click(72, 13); }, "Note", false},
                      Answer{"RightClick", [](auto& b) { b.Click(20, 5, platform::kRightButton); },
                             "Note", false},
                      Answer{"OtherKey", [](auto& b) { b.Char('x'); }, "Note", false},
                      Answer{"ONamingNoChapterStays", [](auto& b) { b.Char('o'); }, "Absent",
                             false}),
    [](const ::testing::TestParamInfo<Answer>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace lists

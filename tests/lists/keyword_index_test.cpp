// The keyword index on the whole reader: its window, moving through it by
// key and by the list bar, choosing, leaving; and the index on its own for
// what the reader cannot show (an empty directory, the position it gives).
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/lists/index_modules.h"
#include "tests/lists/list_helpers.h"

namespace lists {
namespace {

using startup::Page;
using startup::ReaderFixture;

// Takes the 1-based row and column the tests use, while video memory counts from 0. It gives the
// raw character code, which suits the marker and frame cells.
uint8_t CharAt(const platform::Machine& m, int row, int column) {
  return m.video.CharAt(row - 1, column - 1);
}

// The window is read between Ctrl-PgDn and Esc, as the callback runs when the script reaches it;
// the comparisons wait until Run has returned.
TEST(KeywordIndex, WindowFrameTitleFooterAndMarker) {
  ReaderFixture r(Numbered(10));
  r.backend.Extended(kCtrlPgDn);
  std::string title, entry;
  std::basic_string<uint8_t> footer;
  std::vector<std::pair<std::pair<int, int>, uint8_t>> attrs;
  std::vector<uint8_t> chars;
  r.backend.Inspect([&](const platform::Machine& m) {
    title = platform::ScreenSpan(m, 5, 31, 24);
    entry = EntryCells(m, 6);
    // The footer is kept as unsigned bytes so that codes above 0x7F, such as 0xC4, compare equal
    // to the table.
    for (int c = 31; c <= 54; ++c) footer += CharAt(m, 21, c);
    // In order: the four corners, a cell of each side, both ends of the title and footer bars,
    // then the marker, first and last name cells and fill of row 6. The last three cells are
    // outside the frame. want_attr and want_char follow this order, so a cell added here needs its
    // value at the same place there.
    for (auto [row, column] : std::vector<std::pair<int, int>>{{4, 30},
                                                               {4, 55},
                                                               {22, 30},
                                                               {22, 55},
                                                               {10, 30},
                                                               {10, 55},
                                                               {5, 31},
                                                               {5, 54},
                                                               {21, 31},
                                                               {21, 54},
                                                               {6, 31},
                                                               {6, 32},
                                                               {6, 51},
                                                               {6, 52},
                                                               {23, 31},
                                                               {23, 56},
                                                               {5, 56}}) {
      attrs.push_back({{row, column}, platform::ScreenAttr(m, row, column)});
      chars.push_back(CharAt(m, row, column));
    }
  });
  r.backend.Char(27);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);

  EXPECT_EQ(title, "  Mots-Clés répertoriés ");
  // Byte i belongs to column 31 + i, which fixes where the list bar can be clicked: 0x1E is byte
  // 9, so column 40, and 0x19 is byte 13, so column 44. Moving a symbol means changing the columns
  // in ListBarClicksMoveChooseAndLeave.
  const uint8_t expected_footer[] = {' ', ' ',  ' ', '[',  'E',  's',  'c', ']',
                                     ' ', 0x1E, ' ', 0x18, ' ',  0x19, ' ', 0x1F,
                                     ' ', '[',  '<', 0xC4, 0xD9, ']',  ' ', ' '};
  EXPECT_EQ(footer, std::basic_string<uint8_t>(expected_footer, sizeof expected_footer));
  EXPECT_EQ(entry, Padded("K001"));
  // Corners and sides: top-left light, bottom-right dark; the bars white on
  // black; the marker and the box fill bright, the entry cells black on grey.
  const uint8_t want_attr[] = {0x7F, 0x7F, 0x70, 0x70, 0x7F, 0x70, 0x0F, 0x0F, 0x0F,
                               0x0F, 0x7F, 0x70, 0x70, 0x7F, 0x07, 0x07, 0x07};
  const uint8_t want_char[] = {0xDA, 0xBF, 0xC0, 0xD9, 0xB3, 0xB3, ' ',
                               ' ',  ' ',  ' ',  0x10, 'K',  ' ',  ' '};
  for (size_t i = 0; i < attrs.size(); ++i)
    EXPECT_EQ(attrs[i].second, want_attr[i])
        << "row " << attrs[i].first.first << " column " << attrs[i].first.second;
  // want_char stops after 14 cells: the three outside the frame are checked for their attribute
  // only.
  for (size_t i = 0; i < sizeof want_char; ++i)
    EXPECT_EQ(chars[i], want_char[i])
        << "row " << attrs[i].first.first << " column " << attrs[i].first.second;
}

// A walk through the index: after the keys, the window shows consecutive
// entries from `first` (blank past the last one) with the marker on
// `marker_row`; Enter then opens the entry on the marker's row.
struct Walk {
  const char* what;
  // Chapters in the document, counting Sommaire, which is the last entry.
  int count;
  std::vector<uint8_t> keys;  // extended scan codes
  // Number, from 1, of the entry on the first list row.
  int first;
  // A screen row from 6 to 20, not an offset into the list.
  int marker_row;
};

void PrintTo(const Walk& w, std::ostream* os) { *os << w.what; }

// The parentheses select the constructor that takes a count and a value; braces would mean a list
// of two elements.
std::vector<uint8_t> Repeat(uint8_t key, int n) { return std::vector<uint8_t>(n, key); }
// Takes its first argument by value, so the keys of b are appended to a copy and the caller's
// vector is left alone.
std::vector<uint8_t> Then(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class KeywordIndexWalk : public ::testing::TestWithParam<Walk> {};

// Rows and markers are read before Enter, since choosing closes the list. The page opened
// afterwards proves that the marker drawn and the entry really chosen agree.
TEST_P(KeywordIndexWalk, ShowsTheRightEntriesAndOpensTheMarkedOne) {
  const Walk& w = GetParam();
  ReaderFixture r(Numbered(w.count));
  r.backend.Extended(kCtrlPgDn);
  for (uint8_t key : w.keys) r.backend.Extended(key);
  std::vector<std::string> rows;
  std::vector<uint8_t> markers;
  r.backend.Inspect([&](const platform::Machine& m) {
    for (int row = kListFirstRow; row <= kListLastRow; ++row) {
      rows.push_back(EntryCells(m, row));
      markers.push_back(CharAt(m, row, 31));
    }
  });
  r.backend.Char('\r');
  std::string opened;
  // Fourteen cells are enough for the longest first line, "page Sommaire", which has 13
  // characters.
  r.Keep(opened, kTop, kLeft, 14);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);

  ASSERT_EQ(rows.size(), 15u);
  for (int k = 0; k < 15; ++k) {
    // Rows past the last entry must be blank: with first and count both 100, row 6 holds Sommaire
    // and the other 14 rows hold nothing.
    const int entry = w.first + k;
    EXPECT_EQ(rows[k], Padded(entry <= w.count ? EntryName(entry, w.count) : ""))
        << "row " << kListFirstRow + k;
    EXPECT_EQ(markers[k], kListFirstRow + k == w.marker_row ? 0x10 : ' ')
        << "row " << kListFirstRow + k;
  }
  // Turns the marker's screen row back into an entry number: first 16 with the marker on row 20
  // gives 16 + 20 - 6 = 30.
  const int current = w.first + w.marker_row - kListFirstRow;
  std::string page = "page " + EntryName(current, w.count);
  page.resize(14, ' ');
  EXPECT_EQ(opened, page);
}

// PgDn and PgUp move the mark by 29 entries, and the window scrolls only as far as needed. From
// entry 1, two PgDn reach 30 and then 59 on row 20, with 45 at the top; PgUp goes to 30, which is
// above 45 and so becomes the top row. With 40 entries the second PgDn stops at 40, leaving 26 on
// top. End is different: it puts the last entry on the first row with blanks below.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeywordIndexWalk,
    ::testing::Values(
        Walk{"TenChaptersDownStopsAtTheLast", 10, Repeat(kDownKey, 12), 1, 15},
        Walk{"PgDnFromTheTopGoes29Entries", 100, {kPgDnKey}, 16, 20},
        Walk{"PgUpScrollsEntriesInAtTheTop", 100, {kPgDnKey, kPgDnKey, kPgUpKey}, 30, 6},
        Walk{"PgDnStopsAtTheLastEntry", 40, {kPgDnKey, kPgDnKey}, 26, 20},
        Walk{"DownPastTheLastRowScrolls", 100, Repeat(kDownKey, 15), 2, 20},
        Walk{"UpAndPgUpAtTheTopDoNothing", 100, {kUpKey, kPgUpKey}, 1, 6},
        Walk{"EndShowsOnlyTheLastEntry", 100, {kEndKey}, 100, 6},
        Walk{"UpFromEndScrollsThePreviousIn", 100, {kEndKey, kUpKey}, 99, 6},
        Walk{"DownAfterEndStopsAtTheLast", 100,
             Then({kEndKey, kUpKey, kUpKey}, Repeat(kDownKey, 3)), 98, 8},
        Walk{"PgUpFromEnd", 100, {kEndKey, kPgUpKey}, 71, 6},
        Walk{"HomeAfterEndRedrawsTheFirstPage", 100, {kEndKey, kHomeKey}, 1, 6}),
    [](const ::testing::TestParamInfo<Walk>& info) { return std::string(info.param.what); });

TEST(KeywordIndex, TypedLettersMoveTheMarkAndBackspaceTakesOneBack) {
  ReaderFixture r(Numbered(40));  // K001 ... K039, then Sommaire
  std::string typed, back, refused, sommaire, emptied, opened;
  // Finds the row by its marker, because typing may scroll the list as well as move the mark. The
  // string is captured by reference and filled during Run, so it must live until then; it stays
  // empty if no row is marked.
  auto keep_marked = [&](std::string& out) {
    r.backend.Inspect([&out](const platform::Machine& m) {
      for (int row = kListFirstRow; row <= kListLastRow; ++row)
        if (CharAt(m, row, 31) == 0x10) out = EntryCells(m, row).substr(0, 8);
    });
  };
  r.backend.Extended(kCtrlPgDn);
  for (char c : std::string("k025")) r.backend.Char(c);  // any case, off the rows shown
  keep_marked(typed);
  r.backend.Char(8);  // "k02": K020
  keep_marked(back);
  r.backend.Char('x');  // no name begins "k02x": dropped
  keep_marked(refused);
  // The refused x was not stored, so three Backspaces empty "k02" and S starts a new search. Had
  // the x been kept, a "k" would remain in front of the S.
  r.backend.Char(8).Char(8).Char(8).Char('S');
  keep_marked(sommaire);
  r.backend.Char(8).Char(8);  // nothing typed: the first entry, and one more changes nothing
  keep_marked(emptied);
  // "k03" marks K030, the first of the names that begin so, and Enter opens the marked entry
  // without any arrow key.
  r.backend.Char('k').Char('0').Char('3').Char('\r');
  r.Keep(opened, kTop, kLeft, 9);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(typed, "K025    ");
  EXPECT_EQ(back, "K020    ");
  EXPECT_EQ(refused, "K020    ");
  EXPECT_EQ(sommaire, "Sommaire");
  EXPECT_EQ(emptied, "K001    ");
  EXPECT_EQ(opened, "page K030");
}

// A terminal too short for the whole list follows the marked row: the
// list tells it as the part of its box that keys act on.
TEST(KeywordIndex, TheMarkedRowIsWhatMustShowOfTheList) {
  ReaderFixture r(Numbered(30));
  r.backend.Extended(kCtrlPgDn);
  std::vector<platform::FocusTarget> seen;
  auto look = [&] {
    r.backend.Inspect(
        [&](const platform::Machine& m) { seen.push_back(r.backend.Focus().Current(m.video)); });
  };
  for (int i = 0; i < 12; ++i) r.backend.Extended(kDownKey);
  look();
  for (int i = 0; i < 5; ++i) r.backend.Extended(kDownKey);  // the list scrolls under the mark
  look();
  r.backend.Char(27);
  look();
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  const platform::ScreenArea list{3, 29, 21, 54};
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].need, (platform::ScreenArea{17, 30, 17, 53}));
  EXPECT_EQ(seen[0].want, list);
  EXPECT_EQ(seen[1].need, (platform::ScreenArea{19, 30, 19, 53}));
  EXPECT_EQ(seen[1].want, list);
  EXPECT_EQ(seen[2].want, (platform::ScreenArea{0, 0, 0, 0})) << "the list gone, its rows too";
}

TEST(KeywordIndex, EscLeavesTheScreenExactlyAsItWas) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 40; ++i) lines.push_back("ligne " + std::to_string(i) + " [K001]");
  std::vector<tools::Chapter> chapters = Numbered(30);
  // Replacing the last chapter keeps the name Sommaire, so the directory still has the same 30
  // names and the [K001] buttons still have a target.
  chapters.back() = Tagged("Sommaire", {{"BRO", ""}}, lines);  // the bottom bar shown too
  // A frame that ends above the list's bottom: the page's redrawing of its
  // window after the list does not cover all of the list.
  chapters.back().record.FrameBottom = 14;
  ReaderFixture r(chapters);
  Screen before, after;
  r.backend.Extended(kPgDnKey).Char(9);  // somewhere down the page, a button selected
  KeepScreen(r, before);
  // Scrolls and redraws the list in several ways before leaving, so that what is restored must be
  // the page underneath and not an earlier state of the list.
  r.backend.Extended(kCtrlPgDn).Extended(kPgDnKey).Extended(kEndKey).Extended(kUpKey).Char(27);
  KeepScreen(r, after);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_TRUE(before == after) << "every cell and attribute comes back";
}

TEST(KeywordIndex, ListBarClicksMoveChooseAndLeave) {
  ReaderFixture r(Numbered(100));
  std::string after_moves, opened, after_esc, after_right;
  uint8_t marker = 0;
  r.backend.Extended(kCtrlPgDn);
  // Click takes the column first and then the row, the reverse of Keep. Row 21 is the footer, and
  // the columns are those of its symbols.
  r.backend.Click(44, 21).Click(44, 21);  // Down twice: entry 3
  r.backend.Click(46, 21);                // PgDn: entry 32, on the last row
  r.backend.Click(40, 21);                // PgUp: entry 3, scrolled in at the top
  r.backend.Click(42, 21);                // Up: entry 2
  // Row 6 is the right one to read: PgDn left entries 18 to 32 on show, PgUp to entry 3 made it
  // the top row, and Up scrolled entry 2 in above it.
  r.Keep(after_moves, 6, 32, 4);
  r.backend.Inspect([&](const platform::Machine& m) { marker = CharAt(m, 6, 31); });
  r.backend.Click(50, 21);  // Enter
  r.Keep(opened, kTop, kLeft, 9);
  r.backend.Extended(kCtrlPgDn).Click(36, 21);  // [Esc]
  r.Keep(after_esc, kTop, kLeft, 9);
  // This click is outside the window, whose frame spans columns 30 to 55: the right button leaves
  // the list wherever it is pressed here, and the page stays.
  r.backend.Extended(kCtrlPgDn).Click(10, 10, platform::kRightButton);
  r.Keep(after_right, kTop, kLeft, 9);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(after_moves, "K002");
  EXPECT_EQ(marker, 0x10);
  EXPECT_EQ(opened, "page K002");
  EXPECT_EQ(after_esc, "page K002");
  EXPECT_EQ(after_right, "page K002");
}

TEST(KeywordIndex, F11AndAltPgDnOpenItAndTheWheelMovesInIt) {
  ReaderFixture r(Numbered(10));
  std::string by_f11, opened, by_alt_pgdn;
  r.backend.Extended(kF11);
  r.Keep(by_f11, 5, 32, 22);
  // The wheel moves the mark itself: 1 + 3 x 3 = 10, the last entry, then 10 - 3 = 7.
  r.backend.Wheel(3).Wheel(-1).Char('\r');  // three lines a notch: entry 10, then 7
  r.Keep(opened, kTop, kLeft, 9);
  r.backend.Extended(kAltPgDn, platform::kAlt);
  r.Keep(by_alt_pgdn, 5, 32, 22);
  r.backend.Char(27);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(by_f11, " Mots-Clés répertoriés");
  EXPECT_EQ(opened, "page K007");
  EXPECT_EQ(by_alt_pgdn, " Mots-Clés répertoriés");
}

// The second chapter's name is the first 19 characters of the third's. A name cut by one character
// anywhere between list and lookup would open "dix-neuf" instead of "vingt".
TEST(KeywordIndex, TwentyCharacterNameIsShownAndOpenedWhole) {
  const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
  ReaderFixture r({Page("Sommaire", {"le sommaire"}), Page(twenty.substr(0, 19), {"dix-neuf"}),
                   Page(twenty, {"vingt"})});
  std::string shown, opened;
  r.backend.Extended(kCtrlPgDn);
  // Row 7 is the second entry, as the shorter name sorts just before the longer one.
  r.Keep(shown, 7, 32, 20);
  r.backend.Extended(kDownKey).Char('\r');
  r.Keep(opened, kTop, kLeft, 5);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(shown, twenty);
  EXPECT_EQ(opened, "vingt");
}

// The alias belongs to the chapter on show and is applied to the name chosen in the index, so even
// an entry taken from the directory can fail to resolve.
TEST(KeywordIndex, EntryThatAnAliasSendsNowhereLeavesThePage) {
  ReaderFixture r({Tagged("Sommaire", {{"AL1", "K001==Absent"}}, {"le sommaire"}),
                   Page("K001", {"page K001"})});
  std::string page, message;
  r.backend.Extended(kCtrlPgDn).Char('\r');  // K001, which the alias turns into Absent
  r.Keep(page, kTop, kLeft, 11);
  r.Keep(message, 12);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(page, "le sommaire");
  EXPECT_EQ(message.find("n'est pas"), std::string::npos) << "the lookup is silent";
}

// The index over a headless machine without the rest of the reader, on a
// document of these chapters.
struct IndexRig : IndexModules {
  std::string path;
  // The document as the writer laid it out; its directory gives the positions that the index's
  // answers are compared with.
  tools::WrittenDocument written;

  // The file must be saved before Open reads it. Its name holds the process id, so test processes
  // running side by side do not share it; two rigs alive at once in one process would.
  explicit IndexRig(std::vector<tools::Chapter> chapters) {
    path = std::string(::testing::TempDir()) + "/index" + std::to_string(::getpid());
    tools::DocumentPlan plan;
    plan.chapters = std::move(chapters);
    written = tools::WriteDocument(plan);
    EXPECT_EQ(tools::SaveDocument(path, plan), "");
    EXPECT_TRUE(Open(path));
  }
  ~IndexRig() { ::unlink(path.c_str()); }
};

TEST(KeywordIndex, EmptyDirectoryIgnoresEnterAndEscGivesPositionZero) {
  IndexRig rig({});
  ASSERT_EQ(rig.lookup.RecordCount(), 0u);
  std::string title_after_enter, first_row;
  rig.backend.Extended(kEndKey).Extended(kDownKey).Char('\r');
  rig.backend.Inspect([&](const platform::Machine& m) {
    title_after_enter = platform::ScreenSpan(m, 5, 32, 10);
    first_row = EntryCells(m, 6);
  });
  rig.backend.Char(27);
  uint32_t position = 1234;
  EXPECT_FALSE(rig.index.KeywordIndex(position));
  EXPECT_EQ(position, 0u);
  EXPECT_EQ(title_after_enter, " Mots-Clés") << "Enter left the index open";
  EXPECT_EQ(first_row, Padded(""));
  EXPECT_FALSE(rig.vars.Input.ListMode);
}

TEST(KeywordIndex, EnterGivesThePositionOfTheChosenChapter) {
  IndexRig rig({Page("Sommaire", {"s"}), Page("Alpha", {"a"}), Page("Beta", {"b"})});
  rig.backend.Extended(kDownKey).Char('\r');  // the directory is sorted: Alpha, Beta, Sommaire
  uint32_t position = 0;
  EXPECT_TRUE(rig.index.KeywordIndex(position));
  EXPECT_TRUE(rig.index.ChapterFound());
  ASSERT_EQ(rig.written.directory.size(), 3u);
  EXPECT_EQ(rig.written.directory[1].ChapterName.Str(), Padded("Beta"));
  EXPECT_EQ(position, rig.written.directory[1].ChapterPosition);
  EXPECT_EQ(rig.vars.Page.FoundRecord.ChapterName.Str(), Padded("Beta"));
}

}  // namespace
}  // namespace lists

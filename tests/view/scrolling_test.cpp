#include <gtest/gtest.h>

#include "tests/view/view_fixture.h"

namespace view {
namespace {

class Paging : public ::testing::Test, public ViewFixture {
 protected:
  // A chapter of n lines "Ligne k", with a button on the lines listed.
  void LoadNumbered(int n, std::vector<int> with_button = {}) {
    std::vector<std::string> lines;
    for (int k = 1; k <= n; ++k) {
      std::string l = "Ligne " + std::to_string(k);
      for (int b : with_button)
        if (b == k) l += " [B" + std::to_string(k) + "]";
      lines.push_back(l);
    }
    Load(lines);
  }
  std::string Top() const { return Screen(vars.Page.Window.Top, vars.Page.Window.Left, 9); }
  std::string Bottom() const { return Screen(vars.Page.Window.Bottom, vars.Page.Window.Left, 9); }
};

// One Down takes the cursor over the visible lines to the last row, then
// scrolls by one line; Up does the same towards the first row.
TEST_F(Paging, DownWalksToTheLastRowThenScrollsOneLine) {
  LoadNumbered(50);
  Press(Request::kScrollDown);
  EXPECT_EQ(vars.Page.View.CursorRow, vars.Page.Window.Bottom);
  EXPECT_EQ(vars.Page.View.StartLine, 2u);
  EXPECT_EQ(vars.Page.View.CurrentLineNumber, 22u);
  EXPECT_EQ(Top(), "Ligne 2  ");
  EXPECT_EQ(Bottom(), "Ligne 22 ");
  Press(Request::kScrollDown);
  EXPECT_EQ(Top(), "Ligne 3  ");
  Press(Request::kScrollUp);
  EXPECT_EQ(vars.Page.View.CursorRow, vars.Page.Window.Top);
  EXPECT_EQ(vars.Page.View.StartLine, 2u);
  EXPECT_EQ(vars.Page.View.CurrentLineNumber, 2u);
  EXPECT_EQ(Top(), "Ligne 2  ");
}

// A frame far below the screen shows nothing, but moving through its
// lines keeps the same model as on the screen: no step before the first
// line, none past the last.
TEST_F(Paging, AFrameBelowTheScreenScrollsLikeAnyOther) {
  Frame(300, 1, 310, 80);
  LoadNumbered(30);
  Press(Request::kScrollDown);
  Press(Request::kScrollDown);
  EXPECT_EQ(vars.Page.View.CursorRow, vars.Page.Window.Bottom);
  EXPECT_EQ(vars.Page.View.StartLine, 3u);
  for (int k = 0; k < 4; ++k) Press(Request::kScrollUp);
  EXPECT_EQ(vars.Page.View.StartLine, 1u);
  EXPECT_EQ(vars.Page.View.CurrentLineNumber, 1u);
  EXPECT_EQ(vars.Page.View.CursorRow, vars.Page.Window.Top);
  Press(Request::kBottom);
  Press(Request::kPageUp);
  Press(Request::kTop);
  EXPECT_EQ(vars.Page.View.StartLine, 1u);
}

TEST_F(Paging, ShortChapterNeverScrolls) {
  LoadNumbered(5);
  for (int k = 0; k < 10; ++k) Press(Request::kScrollDown);
  EXPECT_EQ(vars.Page.View.StartLine, 1u);
  EXPECT_EQ(vars.Page.View.CurrentLineNumber, 5u);
  Press(Request::kBottom);
  EXPECT_EQ(Top(), "Ligne 1  ");
  Press(Request::kScrollUp);
  Press(Request::kTop);
  Press(Request::kScrollUp);
  EXPECT_EQ(vars.Page.View.CurrentLineNumber, 1u);
}

TEST_F(Paging, PageDownNearTheEndStopsAtTheLastLine) {
  LoadNumbered(50);
  Press(Request::kPageDown);
  EXPECT_EQ(vars.Page.View.StartLine, 22u);
  EXPECT_EQ(Bottom(), "Ligne 42 ");
  Press(Request::kPageDown);
  EXPECT_EQ(Bottom(), "Ligne 50 ") << "moved by fewer than a window";
  EXPECT_EQ(vars.Page.View.StartLine, 30u);
  Press(Request::kPageDown);
  EXPECT_EQ(vars.Page.View.StartLine, 30u);
  Press(Request::kPageUp);
  Press(Request::kPageUp);
  EXPECT_EQ(Top(), "Ligne 1  ");
}

TEST_F(Paging, EndShowsTheLastLineOnTheLastRowAndHomeComesBack) {
  LoadNumbered(100, {95});
  Press(Request::kBottom);
  EXPECT_EQ(Bottom(), "Ligne 100");
  EXPECT_EQ(vars.Page.View.StartLine, 80u);
  EXPECT_EQ(vars.Page.View.SelectedRow, 16) << "the first button in the window is selected";
  Press(Request::kTop);
  EXPECT_EQ(Top(), "Ligne 1  ");
  EXPECT_EQ(vars.Page.View.CursorRow, vars.Page.Window.Top);
  EXPECT_EQ(vars.Page.View.SelectedRow, 0);
}

// End reaches, in one step, the view that Down pressed until nothing moves
// reaches: from the top, from the middle of a scrolled window, in a chapter
// shorter than the window, one line longer, or already at its end.
TEST_F(Paging, EndLandsWhereDownsStop) {
  struct Case {
    int lines, downs, ups;
  };
  for (const Case c : {Case{5, 0, 0}, Case{21, 0, 0}, Case{22, 0, 0}, Case{23, 1, 0},
                       Case{50, 0, 0}, Case{50, 3, 5}, Case{300, 40, 30}, Case{300, 400, 0}}) {
    SCOPED_TRACE(::testing::Message()
                 << c.lines << " lines, " << c.downs << " Down, " << c.ups << " Up");
    struct View {
      uint32_t start, current;
      int row;
      std::string top, bottom;
      bool operator==(const View&) const = default;
    };
    auto reach = [&](bool end) {
      LoadNumbered(c.lines, {c.lines / 2});
      for (int k = 0; k < c.downs; ++k) Press(Request::kScrollDown);
      for (int k = 0; k < c.ups; ++k) Press(Request::kScrollUp);
      if (end) {
        Press(Request::kBottom);
      } else {
        for (int k = 0; k < c.lines; ++k) Press(Request::kScrollDown);
      }
      return View{vars.Page.View.StartLine, vars.Page.View.CurrentLineNumber,
                  vars.Page.View.CursorRow, Top(), Bottom()};
    };
    const View walked = reach(false);
    const View ended = reach(true);
    EXPECT_TRUE(walked == ended) << "End: line " << ended.current << " on row " << ended.row
                                 << ", top " << ended.start << "; Down: line " << walked.current
                                 << " on row " << walked.row << ", top " << walked.start;
    EXPECT_EQ(vars.Page.View.StartLineRef->Text(),
              state::AsBytes("Ligne " + std::to_string(vars.Page.View.StartLine)).substr(0, 9));
  }
}

TEST_F(Paging, ScrollingKeepsASelectionInTheWindowAndDropsItAtTheTop) {
  LoadNumbered(40, {2, 30});
  buttons.SelectButton(false);
  ASSERT_EQ(vars.Page.View.SelectedRow, 2);
  Press(Request::kScrollDown);  // to the last row, and one line of scrolling
  EXPECT_EQ(vars.Page.View.SelectedRow, 1) << "kept, one row higher";
  EXPECT_EQ(vars.Page.View.TargetName.Str(), "B2");
  Press(Request::kScrollDown);
  EXPECT_EQ(vars.Page.View.TargetName.Str(), "")
      << "dropped when it leaves row 1; no other button in view";
  for (int k = 0; k < 8; ++k) Press(Request::kScrollDown);
  EXPECT_EQ(vars.Page.View.TargetName.Str(), "B30") << "the button coming into view is selected";
}

// The counter group (line, "/", count, printable mark) at row 24, column
// 60 of the frame: a number of more than six digits moves the group left by
// the cells it needs, the mark stays, and nothing right of it is written.
TEST_F(Paging, TheCounterGroupMovesLeftForLongNumbers) {
  state::ChapterDescriptor& c = vars.Page.CurrentChapter;
  c.CounterRow = 24, c.CounterColumn = 60, c.CounterAttr = 0x1B, c.Printable = 1;
  struct Case {
    uint32_t count;
    int from;           // where the group starts
    const char* first;  // at line 1, the mark included
    const char* last;   // at the last line, without the mark
  } cases[] = {
      {999999, 60, "     1/999999 ×", "999999/999999"},
      {1000000, 58, "      1/1000000 ×", "1000000/1000000"},
      {4000000000u, 52, "         1/4000000000 ×", "4000000000/4000000000"},
  };
  for (const Case& k : cases) {
    LoadNumbered(3);
    vars.Page.View.LineCount = k.count;
    const std::string left = Screen(24, 1, k.from - 1), right = Screen(24, 75, 6);
    furniture.ShowCounters(1, k.count);
    EXPECT_EQ(Screen(24, k.from, 75 - k.from), k.first) << k.count;
    furniture.ShowLineNumber(k.count);
    EXPECT_EQ(Screen(24, k.from, 73 - k.from), k.last) << k.count;
    EXPECT_EQ(Screen(24, 73, 2), " ×");
    EXPECT_EQ(Screen(24, 1, k.from - 1), left) << k.count;
    EXPECT_EQ(Screen(24, 75, 6), right) << k.count;
  }
}

TEST_F(Paging, RightStopsAtCell132AndLeftAtZero) {
  Load({std::string(132, 'a') + "zz"});
  for (int k = 0; k < 100; ++k) Press(Request::kScrollRight);
  EXPECT_EQ(vars.Page.View.HorizontalOffset, 132 - 78);
  EXPECT_EQ(Screen(3, 79, 1), "a");
  for (int k = 0; k < 100; ++k) Press(Request::kScrollLeft);
  EXPECT_EQ(vars.Page.View.HorizontalOffset, 0);
}

}  // namespace
}  // namespace view

// Showing a chapter read from a document: a chapter of many blocks is
// drawn from its first lines, then read to its end.
#include "view/chapter_show.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "document/chapter_reader.h"
#include "document/container.h"
#include "tests/view/view_fixture.h"
#include "tools/docwriter/docwriter.h"
#include "view/screen_reader_ui.h"

namespace view {
namespace {

struct ShownDocument : ViewFixture {
  explicit ShownDocument(tools::Chapter chapter)
      : path(::testing::TempDir() + "/chapter_show." + std::to_string(::getpid()) + ".doc") {
    tools::DocumentPlan plan;
    plan.chapters.push_back(std::move(chapter));
    EXPECT_EQ(tools::SaveDocument(path, plan), "");
    EXPECT_TRUE(document::OpenDocument(pc.dos, path, vars.Document));
  }
  ~ShownDocument() {
    document::ReleaseLines(vars.Page);
    if (vars.Document.IsOpen()) pc.dos.Close(vars.Document.handle);
    std::remove(path.c_str());
  }
  void Show(std::string_view name) {
    uint32_t position = 0;
    ASSERT_TRUE(lookup.FindChapter(name, false, position));
    vars.Page.View.ToTop();
    show.ShowChapter(position);
  }

  std::string path;
  ScreenReaderUi ui{furniture};
  document::ChapterLookup lookup{pc.dos, vars.Document, vars.Page, ui};
  ChapterShow show{d, vars.Page, vars.Request, furniture, image, lookup};
};

tools::Chapter LongChapter(int lines) {
  tools::Chapter c = tools::Chapter::Text("Long");
  c.record.CounterRow = 24;
  c.record.CounterColumn = 60;
  for (int i = 1; i <= lines; ++i) c.Line("ligne " + std::to_string(i));
  return c.End();
}

// Memory that runs out once the first screen is drawn says so in its box
// over that screen, and the window then ends empty, as it does when memory
// runs out before anything is drawn.
TEST(ChapterShow, MemoryRunningOutAfterTheFirstScreenEndsWithAnEmptyWindow) {
  ShownDocument doc(LongChapter(30'000));
  doc.vars.Page.Heap.Limit = 2 * document::kBlockSize;
  std::string first_row, box;
  doc.backend.Inspect([&](const platform::Machine& m) {
    first_row = platform::ScreenSpan(m, 3, 2, 8);
    box = platform::ScreenText(m);
  });
  doc.backend.Char('\r');
  doc.Show("Long");
  EXPECT_EQ(first_row, "ligne 1 ");
  EXPECT_NE(box.find("Pas assez de mémoire !"), std::string::npos);
  EXPECT_EQ(doc.vars.Page.View.FirstLine, nullptr);
  EXPECT_EQ(doc.vars.Page.View.LineCount, 0u);
  for (int row = 3; row <= 23; ++row) EXPECT_EQ(doc.Screen(row, 2, 78), std::string(78, ' '));
}

// The same after the pause, while the rest is read in steps: the box says
// so over the page, and the view, which keys had moved, goes back to the
// chapter's start with its window empty and no button.
TEST(ChapterShow, MemoryRunningOutAfterThePauseEndsWithAnEmptyWindow) {
  ShownDocument doc(LongChapter(250'000));
  doc.backend.SetPollCostMs(50);  // each block read stands for 50 ms: the pause ends first
  doc.vars.Page.Heap.Limit = 20 * document::kBlockSize;
  std::string box;
  doc.backend.Pause(5'000)
      .Inspect([&](const platform::Machine& m) { box = platform::ScreenText(m); })
      .Char('\r');
  doc.Show("Long");
  ASSERT_TRUE(doc.show.Reading());
  state::ViewState& v = doc.vars.Page.View;
  EXPECT_GT(v.LineCount, 28u);
  EXPECT_EQ(doc.Screen(24, 60, 13).find('/'), std::string::npos) << "no count before it is known";
  v.StartLine = 40;
  v.CurrentLineNumber = 45;
  v.SelectedRow = v.SelectedColumn = 3;
  doc.show.FinishRead();
  EXPECT_FALSE(doc.show.Reading());
  EXPECT_NE(box.find("Pas assez de mémoire !"), std::string::npos) << box;
  EXPECT_EQ(v.FirstLine, nullptr);
  EXPECT_EQ(v.LineCount, 0u);
  EXPECT_EQ(v.StartLine, 1u);
  EXPECT_EQ(v.CurrentLineNumber, 1u);
  EXPECT_EQ(v.SelectedRow, 0);
  for (int row = 3; row <= 23; ++row) EXPECT_EQ(doc.Screen(row, 2, 78), std::string(78, ' '));
}

// With the memory it needs, the same chapter ends whole, its counters
// giving its whole count.
TEST(ChapterShow, AChapterOfManyBlocksEndsWholeWithItsCount) {
  ShownDocument doc(LongChapter(30'000));
  doc.Show("Long");
  EXPECT_EQ(doc.vars.Page.View.LineCount, 30'000u);
  EXPECT_EQ(doc.Screen(3, 2, 8), "ligne 1 ");
  EXPECT_EQ(doc.Screen(24, 60, 13), "     1/ 30000");
}

}  // namespace
}  // namespace view

#include "document/line_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace document {
namespace {

bool Append(state::MemvVars& vars, const std::string& text) {
  return AppendLine(vars, reinterpret_cast<const uint8_t*>(text.c_str()), text.size() + 1);
}

// Walks the list both ways and checks that the two walks agree.
std::vector<const LineNode*> Nodes(const state::ViewState& v) {
  std::vector<const LineNode*> forward, backward;
  for (const LineNode* n = v.FirstLine; n; n = n->NextLine) forward.push_back(n);
  for (const LineNode* n = v.LastLine; n; n = n->PrevLine) backward.insert(backward.begin(), n);
  EXPECT_EQ(forward, backward);
  return forward;
}

TEST(LineStore, AppendLinksBothWaysAndTheFirstNodeHoldsTheView) {
  state::MemvVars vars;
  ASSERT_TRUE(Append(vars, "one"));
  ASSERT_TRUE(Append(vars, "two"));
  ASSERT_TRUE(Append(vars, "three"));
  std::vector<const LineNode*> nodes = Nodes(vars.View);
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(nodes[2]->LineText())), "three");
  EXPECT_EQ(vars.View.CurrentLine, vars.View.FirstLine);
  EXPECT_EQ(vars.View.StartLineRef, vars.View.FirstLine);
  EXPECT_EQ(vars.View.LastLine->NextLine, nullptr);
  EXPECT_EQ(vars.View.FirstLine->PrevLine, nullptr);
  ReleaseLines(vars);
}

TEST(LineStore, NodesAreWholeParagraphsFromEmptyToLongestLine) {
  state::MemvVars vars;
  ASSERT_TRUE(Append(vars, ""));                     // 1 byte
  ASSERT_TRUE(Append(vars, std::string(220, 'x')));  // 221 bytes
  EXPECT_EQ(vars.View.FirstLine->NodeSize, 32);
  EXPECT_EQ(vars.View.LastLine->NodeSize, 256);
  EXPECT_EQ(vars.Heap.InUse(), 32u + 256u);
  ReleaseLines(vars);
  EXPECT_EQ(vars.Heap.InUse(), 0u) << "every node is freed with its own size";
}

TEST(LineStore, AFullHeapRefusesTheNodeAndLeavesTheListAsItWas) {
  state::MemvVars vars;
  vars.Heap.Limit = 64;
  ASSERT_TRUE(Append(vars, "a"));
  ASSERT_TRUE(Append(vars, "b"));
  const LineNode* last = vars.View.LastLine;
  EXPECT_FALSE(Append(vars, "c"));
  EXPECT_EQ(vars.View.LastLine, last);
  EXPECT_EQ(last->NextLine, nullptr);
  EXPECT_EQ(Nodes(vars.View).size(), 2u);
  EXPECT_EQ(vars.Heap.InUse(), 64u);
  ReleaseLines(vars);
}

TEST(LineStore, ReleaseEmptiesTheHeaderAndKeepsTheStartLine) {
  state::MemvVars vars;
  vars.Window.Left = 5;
  vars.Window.Top = 7;
  ASSERT_TRUE(Append(vars, "a"));
  vars.View.LineCount = 1;
  vars.View.StartLine = 40;
  vars.View.CurrentLineNumber = 12;
  vars.View.TargetChapter = 1234;
  vars.View.TargetName.Assign("Suite");
  vars.View.HorizontalOffset = 9;
  ReleaseLines(vars);
  const state::ViewState& v = vars.View;
  EXPECT_EQ(v.FirstLine, nullptr);
  EXPECT_EQ(v.LastLine, nullptr);
  EXPECT_EQ(v.CurrentLine, nullptr);
  EXPECT_EQ(v.StartLineRef, nullptr);
  EXPECT_EQ(v.LineCount, 0u);
  EXPECT_EQ(v.TargetChapter, 0u);
  EXPECT_TRUE(v.TargetName.Empty());
  EXPECT_EQ(v.CursorColumn, 5);
  EXPECT_EQ(v.CursorRow, 7);
  EXPECT_EQ(v.HorizontalOffset, 0);
  EXPECT_EQ(v.StartLine, 40u);
  EXPECT_EQ(v.CurrentLineNumber, 12u);
  ReleaseLines(vars);  // an empty list: only the reset again
  EXPECT_EQ(vars.Heap.InUse(), 0u);
}

TEST(LineStore, ResetForgetsNodesThatACopyOfTheViewStillOwns) {
  // A pop-up keeps the page under it: its view is saved, the list reset.
  state::MemvVars vars;
  ASSERT_TRUE(Append(vars, "under"));
  state::ViewState saved = vars.View;
  ResetLineList(vars);
  EXPECT_EQ(vars.View.FirstLine, nullptr);
  ASSERT_TRUE(Append(vars, "popup"));
  ReleaseLines(vars);
  vars.View = saved;
  EXPECT_EQ(Nodes(vars.View).size(), 1u);
  ReleaseLines(vars);
  EXPECT_EQ(vars.Heap.InUse(), 0u);
}

}  // namespace
}  // namespace document

namespace state {
namespace {

// Blocks of every size, freed and taken again in a shuffled order, never
// overlap, and the account matches what is handed out.
TEST(LineHeap, BlocksStayApartThroughReuse) {
  LineHeap heap;
  struct Held {
    uint8_t* p;
    size_t size;
    uint8_t mark;
  };
  std::vector<Held> held;
  size_t expected = 0;
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245 + 12345, (seed >> 8); };
  for (int round = 0; round < 20'000; ++round) {
    if (!held.empty() && next() % 3 == 0) {
      size_t i = next() % held.size();
      for (size_t k = 0; k < held[i].size; ++k) ASSERT_EQ(held[i].p[k], held[i].mark);
      heap.Free(held[i].p, held[i].size);
      expected -= held[i].size;
      held[i] = held.back();
      held.pop_back();
      continue;
    }
    size_t size =
        (next() % (LineHeap::kMaxBlock / LineHeap::kParagraph) + 1) * LineHeap::kParagraph;
    auto* p = static_cast<uint8_t*>(heap.Allocate(size));
    ASSERT_NE(p, nullptr);
    uint8_t mark = static_cast<uint8_t>(round);
    std::fill(p, p + size, mark);
    held.push_back({p, size, mark});
    expected += size;
    ASSERT_EQ(heap.InUse(), expected);
  }
  for (const Held& h : held) {
    for (size_t k = 0; k < h.size; ++k) ASSERT_EQ(h.p[k], h.mark);
    heap.Free(h.p, h.size);
  }
  EXPECT_EQ(heap.InUse(), 0u);
  EXPECT_EQ(heap.Allocate(8), nullptr) << "not a whole paragraph";
  EXPECT_EQ(heap.Allocate(LineHeap::kMaxBlock + 16), nullptr);
}

}  // namespace
}  // namespace state

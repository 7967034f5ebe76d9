/*
 * Checks the doubly linked list of text lines that hangs off a page's view: appending, refusal at
 * the heap limit, release and reset. Lines go in through Append, and Nodes reads them back in both
 * directions. The view holds the pointers to the list and the page's heap counts the bytes, so the
 * tests compare the two. A saved copy of a view shares its nodes with the original, which makes
 * the order of save, reset, release and restore matter.
 */
#include "document/line_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace document {
namespace {

// Counts the terminating NUL as part of the text, so "one" is passed as 4 bytes and an empty
// string as 1. The tests can therefore read a node's text back as a C string.
bool Append(state::MemvVars& vars, const std::string& text) {
  return AppendLine(vars.Page, reinterpret_cast<const uint8_t*>(text.c_str()), text.size() + 1);
}

// Walks the list both ways and checks that the two walks agree.
std::vector<const LineNode*> Nodes(const state::ViewState& v) {
  std::vector<const LineNode*> forward, backward;
  for (const LineNode* n = v.FirstLine; n; n = n->NextLine()) forward.push_back(n);
  // Inserting at the front turns the tail-to-head walk into head-to-tail order, so the vectors can
  // be compared directly.
  for (const LineNode* n = v.LastLine; n; n = n->PrevLine()) backward.insert(backward.begin(), n);
  EXPECT_EQ(forward, backward);
  return forward;
}

TEST(LineStore, AppendLinksBothWaysAndTheFirstNodeHoldsTheView) {
  state::MemvVars vars;
  ASSERT_TRUE(Append(vars, "one"));
  ASSERT_TRUE(Append(vars, "two"));
  ASSERT_TRUE(Append(vars, "three"));
  std::vector<const LineNode*> nodes = Nodes(vars.Page.View);
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(nodes[2]->LineText())), "three");
  // Three appends later, both still point at the first node: only LastLine moves on.
  EXPECT_EQ(vars.Page.View.CurrentLine, vars.Page.View.FirstLine);
  EXPECT_EQ(vars.Page.View.StartLineRef, vars.Page.View.FirstLine);
  EXPECT_EQ(vars.Page.View.LastLine->NextLine(), nullptr);
  EXPECT_EQ(vars.Page.View.FirstLine->PrevLine(), nullptr);
  ReleaseLines(vars.Page);
}

TEST(LineStore, NodesTakeTheirTextAndAFourByteHeaderFromEmptyToLongestLine) {
  state::MemvVars vars;
  ASSERT_TRUE(Append(vars, ""));                     // 1 byte
  ASSERT_TRUE(Append(vars, std::string(260, 'x')));  // 261 bytes: the longest a line gets
  EXPECT_EQ(vars.Page.View.FirstLine->NodeSize(), 5u);
  EXPECT_EQ(vars.Page.View.LastLine->NodeSize(), 265u);
  // The heap counts exact node sizes, here 270 bytes in total.
  EXPECT_EQ(vars.Page.Heap.InUse(), 5u + 265u);
  EXPECT_FALSE(Append(vars, std::string(kMaxLineText, 'x'))) << "its NUL makes it too long";
  ReleaseLines(vars.Page);
  EXPECT_EQ(vars.Page.Heap.InUse(), 0u) << "every node is freed";
}

TEST(LineStore, AFullHeapRefusesTheNodeAndLeavesTheListAsItWas) {
  state::MemvVars vars;
  // Room for exactly two nodes of one letter and its NUL: 2 * (2 + 4) = 12 bytes. The second
  // append reaches the limit and must still succeed; the third would need 18.
  vars.Page.Heap.Limit = 2 * NodeSizeFor(2);
  ASSERT_TRUE(Append(vars, "a"));
  ASSERT_TRUE(Append(vars, "b"));
  const LineNode* last = vars.Page.View.LastLine;
  EXPECT_FALSE(Append(vars, "c"));
  EXPECT_EQ(vars.Page.View.LastLine, last);
  EXPECT_EQ(last->NextLine(), nullptr);
  EXPECT_EQ(Nodes(vars.Page.View).size(), 2u);
  EXPECT_EQ(vars.Page.Heap.InUse(), 2 * NodeSizeFor(2));
  ReleaseLines(vars.Page);
}

// Lines of every length fill many blocks: both walks, the places and the
// texts hold across the blocks' edges, for a list laid out after another
// list's blocks were freed and while a third list is held.
TEST(LineStore, ListsOverManyBlocksKeepTheirOrderPlacesAndTexts) {
  state::MemvVars vars;
  auto text = [](size_t i) { return std::string(i * 37 % 261, static_cast<char>('a' + i % 26)); };
  auto fill = [&](size_t count) {
    // A failed ASSERT leaves only this lambda, not the test; the node counts checked later reveal
    // a short list.
    for (size_t i = 0; i < count; ++i) ASSERT_TRUE(Append(vars, text(i)));
  };
  fill(300);
  state::ViewState held = vars.Page.View;
  ResetLineList(vars.Page);
  fill(2000);
  ReleaseLines(vars.Page);
  fill(5000);  // about 40 blocks
  std::vector<const LineNode*> nodes = Nodes(vars.Page.View);
  ASSERT_EQ(nodes.size(), 5000u);
  for (size_t i = 0; i < nodes.size(); ++i) {
    ASSERT_EQ(nodes[i]->Number(), i + 1);
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(nodes[i]->LineText())), text(i));
  }
  // Must come before the view is overwritten, since that view holds the pointers through which
  // these 5000 nodes are released.
  ReleaseLines(vars.Page);
  vars.Page.View = held;
  EXPECT_EQ(Nodes(vars.Page.View).size(), 300u);
  EXPECT_EQ(vars.Page.View.LastLine->Number(), 300u);
  ReleaseLines(vars.Page);
  EXPECT_EQ(vars.Page.Heap.InUse(), 0u);
}

TEST(LineStore, ReleaseEmptiesTheHeaderAndKeepsTheStartLine) {
  state::MemvVars vars;
  // Left and Top differ so that a swap of cursor column and row would show below.
  vars.Page.Window.Left = 5;
  vars.Page.Window.Top = 7;
  ASSERT_TRUE(Append(vars, "a"));
  vars.Page.View.LineCount = 1;
  vars.Page.View.StartLine = 40;
  vars.Page.View.CurrentLineNumber = 12;
  vars.Page.View.TargetChapter = 1234;
  vars.Page.View.TargetName.Assign("Suite");
  vars.Page.View.HorizontalOffset = 9;
  ReleaseLines(vars.Page);
  const state::ViewState& v = vars.Page.View;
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
  ReleaseLines(vars.Page);  // an empty list: only the reset again
  EXPECT_EQ(vars.Page.Heap.InUse(), 0u);
}

TEST(LineStore, ResetForgetsNodesThatACopyOfTheViewStillOwns) {
  // A pop-up keeps the page under it: its view is saved, the list reset.
  state::MemvVars vars;
  ASSERT_TRUE(Append(vars, "under"));
  // Copies the pointers, not the nodes: after the reset, this copy is what still leads to "under".
  state::ViewState saved = vars.Page.View;
  ResetLineList(vars.Page);
  EXPECT_EQ(vars.Page.View.FirstLine, nullptr);
  ASSERT_TRUE(Append(vars, "popup"));
  ReleaseLines(vars.Page);
  vars.Page.View = saved;
  EXPECT_EQ(Nodes(vars.Page.View).size(), 1u);
  ReleaseLines(vars.Page);
  EXPECT_EQ(vars.Page.Heap.InUse(), 0u);
}

}  // namespace
}  // namespace document

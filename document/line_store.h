#pragma once
// The lines of the chapter on screen: a doubly linked list of nodes packed
// in the line heap's blocks (state/line_node.h), its header in the shared
// ViewState. The chapter reader appends
// to it; the view, scripts and printing walk it from FirstLine or from the
// view's references.
//
// Invariants: FirstLine is null exactly when the list is empty; otherwise
// NextLine from FirstLine reaches LastLine (whose NextLine is null) and
// PrevLine from LastLine reaches FirstLine. CurrentLine and StartLineRef are
// null or nodes of the list. Only ReleaseLines frees nodes.
#include <cstddef>
#include <cstdint>

#include "state/line_node.h"
#include "state/shared_state.h"

namespace document {

using state::LineNode;

inline constexpr size_t kLineHeaderSize = LineNode::kHeader;

inline constexpr size_t kMaxLineText = state::LineHeap::kMaxNode - kLineHeaderSize;

// The bytes a node takes for a text of `length` bytes: its 4-byte header
// and the text, nothing rounded (5 bytes for an empty line, length 1).
constexpr size_t NodeSizeFor(size_t length) { return kLineHeaderSize + length; }

// Empties the header without freeing nodes; also puts the view's cursor on
// the window's top-left inner cell and its horizontal offset at 0. StartLine
// and CurrentLineNumber are kept.
void ResetLineList(state::PageState& page);

// Appends a node holding `text` (`length` bytes, its NUL included; at most
// kMaxLineText). FALSE, with the list unchanged, when the heap refuses the
// node. The first node also becomes CurrentLine and StartLineRef.
bool AppendLine(state::PageState& page, const uint8_t* text, size_t length);
// The same for a text written in place: the node's `length` text bytes (to
// be filled, NUL included), or null, with the list unchanged, when the heap
// refuses the node.
// Inline: the chapter reader calls it for every line it reads.
inline uint8_t* AppendLineSpace(state::PageState& page, size_t length) {
  if (length > kMaxLineText) return nullptr;
  state::ViewState& v = page.View;
  LineNode* node = page.Heap.PlaceAfter(v.LastLine, length);
  if (!node) return nullptr;
  if (!v.FirstLine) v.FirstLine = v.CurrentLine = v.StartLineRef = node;
  v.LastLine = node;
  return node->LineText();
}

// The free bytes after the last node of a list that is not empty, for nodes
// written there in place (state::LineHeap::RoomAfter); TakeRoom hands the
// first `bytes` of them to the list as `count` nodes, the last of which
// starts at `last` (null when `count` is 0), and frees the rest.
inline state::LineHeap::Room RoomAfterLast(state::PageState& page) {
  return page.Heap.RoomAfter(page.View.LastLine);
}
inline void TakeRoom(state::PageState& page, size_t bytes, size_t count, LineNode* last) {
  page.Heap.TakeRun(page.View.LastLine, bytes, count);
  if (last) page.View.LastLine = last;
}

// Frees every node from FirstLine on, then resets the header as
// ResetLineList does. Releasing an empty list only resets it.
void ReleaseLines(state::PageState& page);

}  // namespace document

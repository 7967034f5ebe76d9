#include "document/line_store.h"

#include <cstring>
#include <new>

namespace document {

static_assert(NodeSizeFor(1) == 32 && NodeSizeFor(221) == 256);

void ResetLineList(state::MemvVars& vars) {
  state::ViewState& v = vars.View;
  v.FirstLine = v.LastLine = v.CurrentLine = v.StartLineRef = nullptr;
  v.LineCount = 0;
  v.TargetChapter = 0;
  v.TargetName.Clear();
  v.CursorColumn = vars.Window.Left;
  v.CursorRow = vars.Window.Top;
  v.HorizontalOffset = 0;
}

bool AppendLine(state::MemvVars& vars, const uint8_t* text, size_t length) {
  uint8_t* space = AppendLineSpace(vars, length);
  if (!space) return false;
  std::memcpy(space, text, length);
  return true;
}

uint8_t* AppendLineSpace(state::MemvVars& vars, size_t length) {
  size_t size = NodeSizeFor(length);
  void* block = vars.Heap.Allocate(size);
  if (!block) return nullptr;

  state::ViewState& v = vars.View;
  auto* node =
      new (block) LineNode{v.LastLine, nullptr, static_cast<uint16_t>(size),
                           static_cast<uint16_t>(length), v.LastLine ? v.LastLine->Number + 1 : 1};
  if (!v.FirstLine) {
    v.FirstLine = v.CurrentLine = v.StartLineRef = node;
  } else {
    v.LastLine->NextLine = node;
  }
  v.LastLine = node;
  return node->LineText();
}

void ReleaseLines(state::MemvVars& vars) {
  LineNode* node = vars.View.FirstLine;
  while (node) {
    LineNode* next = node->NextLine;
    size_t size = node->NodeSize;
    node->~LineNode();
    vars.Heap.Free(node, size);
    node = next;
  }
  ResetLineList(vars);
}

}  // namespace document

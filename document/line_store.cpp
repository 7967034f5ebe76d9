#include "document/line_store.h"

#include <cstring>

namespace document {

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
  if (length > kMaxLineText) return nullptr;
  state::ViewState& v = vars.View;
  LineNode* node = vars.Heap.PlaceAfter(v.LastLine, length);
  if (!node) return nullptr;
  if (!v.FirstLine) v.FirstLine = v.CurrentLine = v.StartLineRef = node;
  v.LastLine = node;
  return node->LineText();
}

void ReleaseLines(state::MemvVars& vars) {
  vars.Heap.FreeList(vars.View.FirstLine);
  ResetLineList(vars);
}

}  // namespace document

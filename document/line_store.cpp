/*
 * Empties, extends and frees the list of lines whose header is in the shared ViewState and whose
 * nodes are in the line heap.
 */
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

void ReleaseLines(state::MemvVars& vars) {
  // Must precede the reset, which nulls the FirstLine the heap frees from.
  vars.Heap.FreeList(vars.View.FirstLine);
  ResetLineList(vars);
}

}  // namespace document

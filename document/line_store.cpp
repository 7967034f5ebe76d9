/*
 * Empties, extends and frees the page's line list, keeping the list header in step with the heap's
 * nodes.
 */
#include "document/line_store.h"

#include <cstring>

namespace document {

void ResetLineList(state::PageState& page) {
  state::ViewState& v = page.View;
  v.FirstLine = v.LastLine = v.CurrentLine = v.StartLineRef = nullptr;
  v.LineCount = 0;
  v.TargetChapter = 0;
  v.TargetName.Clear();
  v.CursorColumn = page.Window.Left;
  v.CursorRow = page.Window.Top;
  v.HorizontalOffset = 0;
}

bool AppendLine(state::PageState& page, const uint8_t* text, size_t length) {
  uint8_t* space = AppendLineSpace(page, length);
  if (!space) return false;
  std::memcpy(space, text, length);
  return true;
}

void ReleaseLines(state::PageState& page) {
  // Frees before the reset, which nulls FirstLine and would leave the nodes out of reach.
  page.Heap.FreeList(page.View.FirstLine);
  ResetLineList(page);
}

}  // namespace document

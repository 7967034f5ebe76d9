/*
 * Moves the view through the chapter's linked lines by stepping the current line, the cursor's row
 * and the window's top line together, then drawing from the image. ScrollCommand picks the move,
 * and line moves and the jump to the bottom end in EndMove, which records the cursor and settles
 * the button selection. Line references and their numbers in the view state must change in step,
 * since later moves count from both. The cursor's row passes from one line move to the next
 * through the text screen itself.
 */
#include "view/scrolling.h"

#include <algorithm>

#include "document/line_store.h"

namespace view {

// The window's last row on the screen, as the image can hold it.
int Scrolling::Bottom() const { return page_.Window.Top + image_.VisibleLines() - 1; }

// After a line move: the cursor's new cell recorded and, when the move
// dropped the selection, the next (or previous) button in the window chosen.
void Scrolling::EndMove(int x, int y, bool show, bool backward) {
  state::ViewState& v = page_.View;
  d_.text_screen.SetCursor({.row = y, .column = x});
  v.CursorColumn = x;
  v.CursorRow = y;
  // Row 0 means no button is selected, so the column and target name left from the old one are
  // cleared too.
  if (v.SelectedRow == 0) {
    v.SelectedColumn = 0;
    v.TargetName.Clear();
    if (show) buttons_.SelectButton(backward);
  }
  d_.text_screen.HideCursor();
}

// One call scrolls the window by one line wherever the cursor stands: the loop first walks it down
// to the last row without drawing, then shifts. If the lines run out first, only the cursor moves.
void Scrolling::LineDown(bool show, bool render) {
  state::ViewState& v = page_.View;
  const screen::Cell start = d_.text_screen.GetCursor();
  int x = start.column, y = start.row;
  d_.text_screen.HideCursor();
  for (;;) {
    state::LineNode* line = v.CurrentLine;
    // LastLine never becomes the current line: the walk stops on the line before it.
    if (!line || line == v.LastLine || !line->NextLine() || line->NextLine() == v.LastLine) break;
    v.CurrentLine = line->NextLine();
    ++v.CurrentLineNumber;
    if (y >= Bottom()) {
      v.StartLineRef = v.StartLineRef->NextLine();
      ++v.StartLine;
      if (render) {
        image_.ShiftImage(1, 0, true);
        image_.RenderLine(image_.VisibleLines(), false);
      }
      if (show) image_.ShowImage();
      // The selected button rises with its line: row 5 becomes 4, while row 1 leaves the window
      // and becomes 0, which makes EndMove drop it.
      v.SelectedRow = v.SelectedRow > 1 ? v.SelectedRow - 1 : 0;
      break;
    }
    ++y;
  }
  EndMove(x, y, show, false);
}

// Mirror of LineDown: the cursor climbs to the window's first row before the window scrolls, and
// the walk stops on FirstLine itself.
void Scrolling::LineUp(bool show) {
  state::ViewState& v = page_.View;
  d_.text_screen.HideCursor();
  const screen::Cell start = d_.text_screen.GetCursor();
  int x = start.column, y = start.row;
  for (;;) {
    state::LineNode* line = v.CurrentLine;
    if (!line || !line->PrevLine() || line == v.FirstLine) break;
    v.CurrentLine = line->PrevLine();
    --v.CurrentLineNumber;
    if (y <= page_.Window.Top) {
      image_.ShiftImage(1, 0, false);
      v.StartLineRef = v.StartLineRef->PrevLine();
      --v.StartLine;
      image_.RenderLine(1, false);
      if (show) image_.ShowImage();
      v.SelectedRow =
          v.SelectedRow != 0 && v.SelectedRow < image_.VisibleLines() - 1 ? v.SelectedRow + 1 : 0;
      break;
    }
    --y;
  }
  EndMove(x, y, show, true);
}

void Scrolling::PageDown() {
  buttons_.Deselect();
  // Calls past the end of the chapter change no line, so a short last page needs no test. With
  // show false, nothing is drawn or selected until the loop is over.
  for (int k = 0; k < image_.VisibleLines(); ++k) LineDown(false, true);
  image_.ShowImage();
  buttons_.SelectButton(false);
}

void Scrolling::PageUp() {
  buttons_.Deselect();
  for (int k = 0; k < image_.VisibleLines(); ++k) LineUp(false);
  image_.ShowImage();
  buttons_.SelectButton(false);
}

void Scrolling::GoTop() {
  state::ViewState& v = page_.View;
  d_.text_screen.HideCursor();
  buttons_.Deselect();
  // The cursor goes to the window's first row below, so the current line and the top line must be
  // the same one.
  v.CurrentLine = v.StartLineRef = v.FirstLine;
  v.CurrentLineNumber = v.StartLine = 1;
  v.CursorColumn = page_.Window.Left;
  v.CursorRow = page_.Window.Top;
  d_.text_screen.SetCursor({.row = v.CursorRow, .column = v.CursorColumn});
  furniture_.PushCursor();
  image_.ClearImage(static_cast<uint8_t>(page_.CurrentChapter.TextAttr));
  image_.RedrawWindow();
  furniture_.PopCursor();
  buttons_.SelectButton(false);
  d_.text_screen.HideCursor();
}

// Where LineDown, repeated until the line before the last, would leave the
// view, reached without walking the chapter: every move takes the cursor one
// row down until the window's last row, then scrolls the window one line.
void Scrolling::GoBottom() {
  state::ViewState& v = page_.View;
  d_.text_screen.HideCursor();
  buttons_.Deselect();
  image_.ClearImage(static_cast<uint8_t>(page_.CurrentChapter.TextAttr));
  state::LineNode* line = v.CurrentLine;
  if (line && line->NextLine() && line->NextLine() != v.LastLine) {
    state::LineNode* target = v.LastLine->PrevLine();
    // Takes line numbers to rise by one per node. The test above puts the target after the current
    // line, so the unsigned difference is at least 1.
    const uint32_t moves = target->Number() - line->Number();
    const screen::Cell start = d_.text_screen.GetCursor();
    const int bottom = Bottom();
    const uint32_t down = start.row < bottom
                              ? std::min<uint32_t>(moves, static_cast<uint32_t>(bottom - start.row))
                              : 0;
    const uint32_t scrolls = moves - down;
    if (scrolls > 0) {
      // The window's top line moves on by `scrolls`: counted back from the
      // target when that is the shorter way.
      const uint32_t top = v.StartLineRef->Number() + scrolls;
      if (target->Number() - top < scrolls) {
        state::LineNode* n = target;
        for (uint32_t k = target->Number(); k > top; --k) n = n->PrevLine();
        v.StartLineRef = n;
      } else {
        for (uint32_t k = 0; k < scrolls; ++k) v.StartLineRef = v.StartLineRef->NextLine();
      }
      v.StartLine += scrolls;
    }
    v.CurrentLine = target;
    v.CurrentLineNumber += moves;
    v.SelectedRow = 0;  // Deselect dropped it; a scroll keeps none
    // No button is chosen here, because the image is still blank; that waits for the redraw below.
    EndMove(start.column, start.row + static_cast<int>(down), false, false);
  }
  // Needed even when no line moved, since the image was cleared above.
  image_.RedrawWindow();
  buttons_.SelectButton(false);
}

void Scrolling::ScrollCommand(Request request) {
  state::ViewState& v = page_.View;
  switch (request) {
    case Request::kTop:
      GoTop();
      break;
    case Request::kBottom:
      GoBottom();
      break;
    case Request::kScrollDown:
      LineDown(true, true);
      break;
    case Request::kPageDown:
      PageDown();
      break;
    case Request::kScrollUp:
      LineUp(true);
      break;
    case Request::kPageUp:
      PageUp();
      break;
    case Request::kScrollLeft:
      if (v.HorizontalOffset > 0) {
        --v.HorizontalOffset;
        image_.ShowImage();
      }
      break;
    case Request::kScrollRight:
      // Stops once the window's right edge reaches the image's last cell: 80 columns over a
      // 100-cell image would give offsets 0 to 20. Sideways moves only show another part of the
      // image, with no line rendered again.
      if (v.HorizontalOffset + page_.Window.Width < state::kImageCells) {
        ++v.HorizontalOffset;
        image_.ShowImage();
      }
      break;
    default:
      break;
  }
}

}  // namespace view

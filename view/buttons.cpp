/*
 * Finds the opening markers drawn on the window image, keeps one button selected and follows it to
 * its chapter. The selection lives in the shared page view as a row, a column and a target name,
 * row 0 meaning none. Moving it scans the image's cells, while following it walks the stored line
 * again, since a hidden target may replace the visible text. A click becomes forward moves of the
 * selection until the marker it hit is reached.
 */
#include "view/buttons.h"

#include "document/line_store.h"
#include "view/line_walk.h"

namespace view {

namespace {
constexpr int kCellBytes = 2;
constexpr int kClickSteps = 26;
}  // namespace

std::optional<int> Buttons::FindButton(int start, int count, bool backward,
                                       state::FixedText<78>& text) {
  const state::ChapterDescriptor& c = page_.CurrentChapter;
  const uint8_t open = static_cast<uint8_t>(c.ButtonOpen),
                close = static_cast<uint8_t>(c.ButtonClose);
  // The first cell of the row below the window, so an exclusive end for both the marker scan and
  // the text scan.
  const int window_end = ImageOffset(image_.VisibleLines() + 1, 1);
  text.Clear();
  if (count == 0) count = 1;
  for (int k = 0; k < count; ++k) {
    const int at = start + (backward ? -k : k) * kCellBytes;
    // SelectButton may start just outside the window: going back from offset 0 it passes start -2
    // and count 0, which becomes 1, and this test ends the search with nothing found.
    if (at < 0 || at >= window_end) break;
    if (image_.CharAt(at) != open) continue;
    uint8_t visible[78];
    size_t n = 0;
    // The text may run on into the next row; it ends at the closing marker, after 78 characters or
    // at the window's end.
    for (int p = at + kCellBytes; n < sizeof visible && p < window_end; p += kCellBytes) {
      if (image_.CharAt(p) == close) break;
      visible[n++] = image_.CharAt(p);
    }
    text.Assign(state::Bytes(visible, n));
    return at;
  }
  return std::nullopt;
}

void Buttons::SelectAt(int offset, const state::FixedText<78>& text) {
  state::ViewState& v = page_.View;
  v.TargetName.Assign(text.View());
  v.SelectedRow = offset / state::kImageRowBytes + 1;
  // Rows and columns count from 1: offset kImageRowBytes + 6 gives row 2, column 6 / 2 + 1 = 4.
  v.SelectedColumn = (offset - (v.SelectedRow - 1) * state::kImageRowBytes) / kCellBytes + 1;
  image_.PaintButton(offset, static_cast<uint8_t>(page_.CurrentChapter.SelectedButtonAttr));
}

void Buttons::SelectButton(bool backward, bool chosen) {
  if (page_.CurrentChapter.PageKind != state::kKindText) return;
  image_.SetButtonChosen(chosen);
  state::ViewState& v = page_.View;
  const int lines = image_.VisibleLines();
  const int window_cells = lines * state::kImageCells;
  const int last_cell = ImageOffset(lines, state::kImageCells);
  state::FixedText<78> text;
  std::optional<int> found;
  if (v.SelectedRow > 0) {
    const int o = ImageOffset(v.SelectedRow, v.SelectedColumn);
    // The old button gets its plain colour back before the search, as the selection may move away
    // or be lost.
    image_.PaintButton(o, static_cast<uint8_t>(page_.CurrentChapter.ButtonAttr));
    found = backward ? FindButton(o - kCellBytes, o / kCellBytes, true, text)
                     : FindButton(o + kCellBytes, (last_cell - o) / kCellBytes, false, text);
  }
  // The wrapped search covers the whole window, so a lone button, which the search beside it
  // skips, is found again and stays selected.
  if (!found && window_cells > 0)
    found = backward ? FindButton(last_cell, window_cells, true, text)
                     : FindButton(0, window_cells, false, text);
  if (found) {
    SelectAt(*found, text);
  } else {
    v.SelectedRow = v.SelectedColumn = 0;
    v.TargetName.Clear();
  }
  if (request_.Displaying()) image_.ShowImage();
}

void Buttons::Deselect() {
  state::ViewState& v = page_.View;
  if (v.SelectedRow == 0) return;
  image_.PaintButton(ImageOffset(v.SelectedRow, v.SelectedColumn),
                     static_cast<uint8_t>(page_.CurrentChapter.ButtonAttr));
  v.SelectedRow = v.SelectedColumn = 0;
  v.TargetName.Clear();
}

void Buttons::ActivateButton() {
  state::ViewState& v = page_.View;
  if (v.SelectedRow == 0) return;
  state::LineNode* line = v.StartLineRef;
  // Row 1 is StartLineRef itself, so row 3 takes two steps; the walk does not go past LastLine.
  for (int k = 1; k < v.SelectedRow && line && line != v.LastLine; ++k) line = line->NextLine();
  if (!line) return;

  // The selected button is the one whose opening marker is drawn in the
  // selected column; its hidden target, if it has one, is read as the
  // chapter name: runs expanded, colour codes left out.
  const uint8_t open = static_cast<uint8_t>(page_.CurrentChapter.ButtonOpen);
  const uint8_t close = static_cast<uint8_t>(page_.CurrentChapter.ButtonClose);
  int cells = 0;
  bool selected = false, hidden = false;
  std::basic_string<uint8_t> target;
  WalkLine(line->Text(), open, close, [&](const LinePiece& p) {
    if (p.kind == LinePiece::kOpen) {
      // Cells are counted from the line's start, so this matches a column of the image, not of the
      // screen.
      selected = cells + 1 == v.SelectedColumn;
    } else if (p.kind == LinePiece::kClose && selected) {
      return false;
    } else if (p.kind == LinePiece::kHiddenMark && selected) {
      hidden = true;
    } else if (hidden && p.kind == LinePiece::kRun) {
      target.append(static_cast<size_t>(p.count), p.value);
    } else if (hidden && p.kind != LinePiece::kColour) {
      target.push_back(p.kind == LinePiece::kTab ? kTab : p.value);
    }
    // Counted after the tests above, so at an opening marker `cells` holds only what precedes it.
    cells += p.count;
    return true;
  });
  if (!jump_) return;
  // The jump's lookup reuses the work line, so the name is passed as a copy.
  if (!hidden) target.assign(v.TargetName.View());
  jump_(target, true);
}

bool Buttons::ClickButton(int row, int column) {
  const state::TextWindow& w = page_.Window;
  const state::ChapterDescriptor& c = page_.CurrentChapter;
  const int r = row - w.Top + 1;
  // With Left 1 and HorizontalOffset 20, a click in screen column 10 falls on image column 30.
  const int col = column - w.Left + 1 + page_.View.HorizontalOffset;
  if (r < 1 || r > image_.VisibleLines() || col < 1 || col > state::kImageCells) return false;
  int marker = 0;
  for (int k = col; k >= 1; --k) {
    const uint8_t ch = image_.CharAt(ImageOffset(r, k));
    if (ch == static_cast<uint8_t>(c.ButtonOpen)) {
      marker = k;
      break;
    }
    // Meeting a closing marker first, even under the click itself, means the click lies outside a
    // button.
    if (ch == static_cast<uint8_t>(c.ButtonClose)) return false;
  }
  if (marker == 0) return false;
  // Stepping as Tab does leaves the painting and TargetName to SelectAt; kClickSteps bounds the
  // steps.
  for (int step = 0; step < kClickSteps; ++step) {
    SelectButton(false, true);
    if (page_.View.SelectedRow == r && page_.View.SelectedColumn == marker) return true;
  }
  return false;
}

}  // namespace view

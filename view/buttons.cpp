#include "view/buttons.h"

#include "document/line_store.h"
#include "script/analexi.h"

namespace view {

namespace {
constexpr int kCellBytes = 2;
constexpr int kClickSteps = 26;
}  // namespace

std::optional<int> Buttons::FindButton(int start, int count, bool backward,
                                       state::FixedText<78>& text) {
  const state::ChapterDescriptor& c = vars_.CurrentChapter;
  const uint8_t open = static_cast<uint8_t>(c.ButtonOpen), close = static_cast<uint8_t>(c.ButtonClose);
  const int window_end = ImageOffset(image_.VisibleLines() + 1, 1);
  text.Clear();
  if (count == 0) count = 1;
  for (int k = 0; k < count; ++k) {
    const int at = start + (backward ? -k : k) * kCellBytes;
    if (at < 0 || at >= window_end) break;
    if (image_.CharAt(at) != open) continue;
    uint8_t visible[78];
    size_t n = 0;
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
  state::ViewState& v = vars_.View;
  v.TargetName.Assign(text.View());
  v.SelectedRow = offset / state::kImageRowBytes + 1;
  v.SelectedColumn = (offset - (v.SelectedRow - 1) * state::kImageRowBytes) / kCellBytes + 1;
  image_.PaintButton(offset, static_cast<uint8_t>(vars_.CurrentChapter.SelectedButtonAttr));
}

void Buttons::SelectButton(bool backward) {
  if (vars_.CurrentChapter.PageKind != state::kKindText) return;
  state::ViewState& v = vars_.View;
  const int lines = image_.VisibleLines();
  const int window_cells = lines * state::kImageCells;
  const int last_cell = ImageOffset(lines, state::kImageCells);
  state::FixedText<78> text;
  std::optional<int> found;
  if (v.SelectedRow > 0) {
    const int o = ImageOffset(v.SelectedRow, v.SelectedColumn);
    image_.PaintButton(o, static_cast<uint8_t>(vars_.CurrentChapter.ButtonAttr));
    found = backward ? FindButton(o - kCellBytes, o / kCellBytes, true, text)
                     : FindButton(o + kCellBytes, (last_cell - o) / kCellBytes, false, text);
  }
  if (!found && window_cells > 0)
    found = backward ? FindButton(last_cell, window_cells, true, text)
                     : FindButton(0, window_cells, false, text);
  if (found) {
    SelectAt(*found, text);
  } else {
    v.SelectedRow = v.SelectedColumn = 0;
    v.TargetName.Clear();
  }
  if (vars_.Displaying()) image_.ShowImage();
}

void Buttons::Deselect() {
  state::ViewState& v = vars_.View;
  if (v.SelectedRow == 0) return;
  image_.PaintButton(ImageOffset(v.SelectedRow, v.SelectedColumn),
                     static_cast<uint8_t>(vars_.CurrentChapter.ButtonAttr));
  v.SelectedRow = v.SelectedColumn = 0;
  v.TargetName.Clear();
}

void Buttons::ActivateButton() {
  state::ViewState& v = vars_.View;
  if (v.SelectedRow == 0) return;
  document::LineNode* line = v.StartLineRef;
  for (int k = 1; k < v.SelectedRow && line && line != v.LastLine; ++k) line = line->NextLine;
  if (!line) return;

  // The line as shown: runs expanded, colour codes removed.
  vars_.WorkLine.Assign(line->Text());
  script::ExpandRuns(vars_.WorkLine);
  state::FixedText<264>& work = vars_.WorkLine;
  size_t n = work.Length(), kept = 0;
  for (size_t i = 0; i < n; ++i) {
    if (work[i] == kColourCode) {
      ++i;  // the code and the attribute after it
      continue;
    }
    work[kept++] = work[i];
  }
  for (size_t i = kept; i < n; ++i) work[i] = 0;

  const uint8_t open = static_cast<uint8_t>(vars_.CurrentChapter.ButtonOpen);
  const uint8_t close = static_cast<uint8_t>(vars_.CurrentChapter.ButtonClose);
  int state = 0, cells = 0;
  std::optional<size_t> hidden_at;
  size_t end = kept;
  for (size_t i = 0; i < kept; ++i) {
    const uint8_t b = work[i];
    if (b == open) {
      state = 1;
      ++cells;
      if (cells == v.SelectedColumn) state = 2;
    } else if (b == close) {
      if (state == 2 || state == 4) {
        end = i;
        break;
      }
      state = 0;
      ++cells;
    } else if (b == kHiddenTarget && state == 1) {
      state = 3;
    } else if (b == kHiddenTarget && state == 2) {
      state = 4;
      hidden_at = i;
    } else if (state <= 2) {
      ++cells;
    }
  }
  if (!jump_) return;
  if (hidden_at) {
    state::Bytes target = work.View().substr(*hidden_at + 1, end - *hidden_at - 1);
    std::basic_string<uint8_t> copy(target);  // the jump's lookup reuses WorkLine
    jump_(copy, true);
  } else {
    std::basic_string<uint8_t> copy(v.TargetName.View());
    jump_(copy, true);
  }
}

bool Buttons::ClickButton(int row, int column) {
  const state::TextWindow& w = vars_.Window;
  const state::ChapterDescriptor& c = vars_.CurrentChapter;
  const int r = row - w.Top + 1;
  const int col = column - w.Left + 1 + vars_.View.HorizontalOffset;
  if (r < 1 || r > image_.VisibleLines() || col < 1 || col > state::kImageCells) return false;
  int marker = 0;
  for (int k = col; k >= 1; --k) {
    const uint8_t ch = image_.CharAt(ImageOffset(r, k));
    if (ch == static_cast<uint8_t>(c.ButtonOpen)) {
      marker = k;
      break;
    }
    if (ch == static_cast<uint8_t>(c.ButtonClose)) return false;
  }
  if (marker == 0) return false;
  for (int step = 0; step < kClickSteps; ++step) {
    SelectButton(false);
    if (vars_.View.SelectedRow == r && vars_.View.SelectedColumn == marker) return true;
  }
  return false;
}

}  // namespace view

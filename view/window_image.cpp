/*
 * Renders chapter lines into an off-screen grid and copies the visible part to the screen.
 * RedrawWindow walks the lines from StartLineRef, lets RenderLine fill one row for each, repaints
 * the selected button and calls ShowImage, which clips to the screen and sends each row through
 * CopyCells. The grid keeps its cells between calls, so ShiftImage, PaintButton and ShowMarked can
 * change it without rendering the lines again. Offsets are in bytes from window row 1, column 1,
 * with one hidden row before it, so small negative offsets are valid.
 */
#include "view/window_image.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "document/line_store.h"
#include "view/line_walk.h"

namespace view {

namespace {

constexpr int kMaxShift = 50;
constexpr int kShownRows = 25;  // image rows 1 to 25 can be window rows

// An attribute whose foreground is its background: the cell shows blank.
uint8_t Invisible(uint8_t attr) { return static_cast<uint8_t>((attr >> 4) * 16 + (attr >> 4)); }

}  // namespace

int WindowImage::VisibleLines() const { return std::clamp(page_.Window.Lines, 0, kShownRows); }

int WindowImage::VisibleWidth() const {
  return std::clamp(page_.Window.Width, 0, state::kImageCells);
}

// Tests the character and its attribute byte, so an offset that passes can be read and written as
// a whole cell through Cell, which does no check itself.
bool WindowImage::InImage(int offset) const {
  return offset >= -state::kImageRowBytes &&
         offset + state::kImageRowBytes + 1 < static_cast<int>(grid_.size());
}

uint8_t WindowImage::CharAt(int offset) const {
  return InImage(offset) ? grid_[state::kImageRowBytes + offset] : 0;
}

void WindowImage::ClearImage(uint8_t attr) {
  // One blank cell, then the cleared part copied after itself, doubling.
  uint8_t* image = grid_.data();
  // `done` stays even, so characters and attributes keep their places, and no copy is longer than
  // the part already filled, so source and target never overlap.
  const size_t size = grid_.size();
  image[0] = ' ', image[1] = attr;
  for (size_t done = 2; done < size; done *= 2)
    std::memcpy(image + done, image, std::min(done, size - done));
}

void WindowImage::ShiftImage(int n, uint8_t attr, bool up) {
  if (n <= 0 || n > kMaxShift) return ClearImage(attr);
  if (n >= kShownRows) return;  // nothing of rows 1..25 stays in view
  uint8_t* row1 = Cell(0);
  // The rows overlap, hence memmove. Rows uncovered keep their old cells until they are rendered:
  // moving up by 1 copies rows 2 to 25 onto 1 to 24 and leaves row 25 as it was. `attr` is used
  // only when the image is cleared.
  const size_t bytes = static_cast<size_t>(kShownRows - n) * state::kImageRowBytes;
  if (up)
    std::memmove(row1, row1 + n * state::kImageRowBytes, bytes);
  else
    std::memmove(row1 + n * state::kImageRowBytes, row1, bytes);
}

void WindowImage::RenderLine(int row, bool blank) {
  if (row < 1 || row > kShownRows) return;
  const state::ChapterDescriptor& c = page_.CurrentChapter;
  const bool mono = settings_.MonoDisplay;
  const uint8_t text_attr = mono ? kMonoText : static_cast<uint8_t>(c.TextAttr);
  const uint8_t button_attr = mono ? kMonoButton : static_cast<uint8_t>(c.ButtonAttr);
  const uint8_t open = static_cast<uint8_t>(c.ButtonOpen),
                close = static_cast<uint8_t>(c.ButtonClose);

  state::Bytes src;
  if (!blank && page_.View.CurrentLine) {
    src = page_.View.CurrentLine->Text();
  }
  // Cells are written from column 1 and the rest of the row is filled with spaces, so nothing of
  // the line shown there before remains.
  uint8_t* out = Cell(ImageOffset(row, 1));
  int cells = 0;
  uint8_t attr = text_attr, outer = text_attr;
  auto put = [&](uint8_t ch, uint8_t a) {
    if (cells >= state::kImageCells) return;
    out[2 * cells] = ch;
    out[2 * cells + 1] = a;
    ++cells;
  };
  // Hidden markers still take their cells: the columns stay the same whether they show or not, and
  // ShowSelectedButton and PaintButton find a button's end by its closing character.
  const auto marker_attr = [&](uint8_t a) { return c.MarkersShown == 0 ? Invisible(a) : a; };

  WalkLine(src, open, close, [&](const LinePiece& p) {
    switch (p.kind) {
      case LinePiece::kColour:
        attr = mono ? kMonoText : p.value;
        break;
      case LinePiece::kOpen:
        // The opening marker is written before the switch to the button's attribute and the
        // closing one after the switch back, so both wear the colours around the button. A colour
        // code inside a button ends with it.
        outer = attr;
        put(open, marker_attr(attr));
        attr = button_attr;
        break;
      case LinePiece::kClose:
        attr = outer;
        put(close, marker_attr(attr));
        break;
      default: {
        // A run of one character, as many cells of it as are left.
        const int n = p.count < state::kImageCells - cells ? p.count : state::kImageCells - cells;
        for (int k = 0; k < n; ++k) out[2 * (cells + k)] = p.value, out[2 * (cells + k) + 1] = attr;
        if (n > 0) cells += n;
      }
    }
    // Stops the walk once the row is full.
    return cells < state::kImageCells;
  });
  // The padding takes the last attribute in force, so a colour code at the end of a line colours
  // the rest of the row.
  for (uint8_t* cell = out + 2 * cells; cells < state::kImageCells; ++cells, cell += 2)
    cell[0] = ' ', cell[1] = attr;
}

void WindowImage::ShowImage() {
  const state::TextWindow& w = page_.Window;
  const int width = VisibleWidth();
  // The limit keeps the copied columns within one image row: with a width of 80 the offset is at
  // most 52.
  const int offset = std::clamp(page_.View.HorizontalOffset, 0, state::kImageCells - width);
  // A window partly off the screen shows only the part on it.
  const int skip = std::max(0, 1 - w.Left);
  // With Left at -1 and a width of 80 on an 80-column screen, `skip` is 2 and `count` is min(80,
  // 82) - 2 = 78: image columns 3 to 80 land on screen columns 1 to 78.
  const int count = std::min(width, platform::kColumns - w.Left + 1) - skip;
  if (count <= 0) return;
  for (int r = 1; r <= VisibleLines(); ++r) {
    const int screen_row = w.Top + r - 1;
    if (screen_row < 1 || screen_row > platform::kRows) continue;
    CopyCells(ImageOffset(r, offset + skip + 1), (screen_row - 1) * 160 + (w.Left + skip - 1) * 2,
              count);
  }
  ShowSelectedButton(offset, w.Left + skip, w.Left + skip + count - 1);
}

// The selected button's cells on the screen, from its opening marker to its
// closing one, within the window's columns [first, last]: where the user's
// keys act.
void WindowImage::ShowSelectedButton(int offset, int first, int last) {
  const state::ViewState& v = page_.View;
  const int row = page_.Window.Top + v.SelectedRow - 1;
  if (!button_chosen_ || v.SelectedRow <= 0 || v.SelectedRow > VisibleLines() || row < 1 ||
      row > platform::kRows)
    return d_.boxes.ButtonSelected(nullptr);
  const uint8_t close = static_cast<uint8_t>(page_.CurrentChapter.ButtonClose);
  // Without a closing marker the search ends at the last image column. Example: Left 2, offset 3,
  // a button from column 5 to 12 covers screen columns 3 to 10.
  int end = v.SelectedColumn;
  while (end < state::kImageCells && CharAt(ImageOffset(v.SelectedRow, end)) != close) ++end;
  const int left = std::max(first, page_.Window.Left + v.SelectedColumn - 1 - offset);
  const int right = std::min(last, page_.Window.Left + end - 1 - offset);
  if (left > right) return d_.boxes.ButtonSelected(nullptr);
  const screen::Rect button{.top = row, .left = left, .height = 1, .width = right - left + 1};
  d_.boxes.ButtonSelected(&button);
}

void WindowImage::ShowMarked(int row, int column, int count, uint8_t attr) {
  std::vector<std::pair<int, uint8_t>> kept;
  for (int k = 0; k < count; ++k) {
    const int at = ImageOffset(row, column + k);
    // The column test keeps a run that passes the end of the row from marking the first cells of
    // the next one.
    if (column + k < 1 || column + k > state::kImageCells || !InImage(at)) continue;
    kept.emplace_back(at, Cell(at)[1]);
    Cell(at)[1] = attr;
  }
  ShowImage();
  for (const auto& [at, a] : kept) Cell(at)[1] = a;
}

void WindowImage::CopyCells(int source, int screen, int count) {
  d_.mouse.HidePointerForOutput();
  // Mode 7 is the monochrome text mode, whose adapter does not have its status port at 0x3DA, so
  // no retrace is awaited there.
  const bool wait = settings_.SnowFree && d_.pc.video.GetMode() != 7;
  // The cells k of the run whose offset source + 2k is in the image
  // (InImage) are those from k to end; they are written in one piece
  // unless each waits for its retrace.
  const int lowest = -state::kImageRowBytes;
  const int highest = static_cast<int>(grid_.size()) - state::kImageRowBytes - 2;
  // Rounds up to the first whole cell in the grid: six bytes before `lowest`, k is 3. Limiting k
  // to `count` also keeps the bounds of the clamp below in order when the whole run lies outside.
  const int k = std::min(source >= lowest ? 0 : (lowest - source + 1) / 2, std::max(count, 0));
  const int end =
      std::clamp(source > highest ? 0 : (highest - source) / 2 + 1, k, std::max(count, k));
  if (wait) {
    for (int i = k; i < end; ++i) {
      const int to = screen / 2 + i;
      if (to < 0 || to >= platform::kCells) continue;
      d_.text_screen.WaitRetrace(0x3DA);  // one cell per retrace
      const uint8_t* cell = Cell(source + 2 * i);
      d_.pc.video.PokeCell(to, cell[0], cell[1]);
    }
  } else if (k < end) {
    d_.pc.video.PokeCells(screen / 2 + k, Cell(source + 2 * k), end - k);
  }
  d_.mouse.RestorePointerAfterOutput();
}

void WindowImage::PaintButton(int offset, uint8_t attr) {
  const state::ChapterDescriptor& c = page_.CurrentChapter;
  // In black and white the chapter's attribute serves only to tell the two states apart. If the
  // chapter gives both the same value, kMonoSelected is taken.
  if (settings_.MonoDisplay)
    attr =
        attr == c.ButtonAttr && c.ButtonAttr != c.SelectedButtonAttr ? kMonoButton : kMonoSelected;
  const uint8_t close = static_cast<uint8_t>(c.ButtonClose);
  // Starts one cell after `offset` and stops before the closing character, so the markers keep
  // their own attributes.
  for (int k = 1; k <= state::kImageCells; ++k) {
    const int at = offset + 2 * k;
    if (!InImage(at) || CharAt(at) == close) break;
    Cell(at)[1] = attr;
  }
}

void WindowImage::RedrawWindow() {
  if (!request_.Displaying()) return;
  state::ViewState& v = page_.View;
  furniture_.PushCursor();
  d_.text_screen.HideCursor();
  // RenderLine takes its text from View.CurrentLine, so the walk has to move the page's own
  // position; it is put back before ShowLineNumber so that the reader's line is shown.
  state::LineNode* saved_line = v.CurrentLine;
  const uint32_t saved_number = v.CurrentLineNumber;
  v.CurrentLine = v.StartLineRef;
  v.CurrentLineNumber = v.StartLine;
  for (int r = 1; r <= VisibleLines(); ++r) {
    // LastLine marks the end and is not rendered itself. From there the position stays put and the
    // remaining rows come out blank.
    const bool at_end = v.CurrentLine == nullptr || v.CurrentLine == v.LastLine;
    RenderLine(r, at_end);
    if (!at_end) {
      v.CurrentLine = v.CurrentLine->NextLine();
      ++v.CurrentLineNumber;
    }
  }
  v.CurrentLine = saved_line;
  v.CurrentLineNumber = saved_number;
  // Rendering has overwritten the selected button's attributes, so it is painted again before the
  // image is shown.
  if (v.SelectedRow > 0)
    PaintButton(ImageOffset(v.SelectedRow, v.SelectedColumn),
                static_cast<uint8_t>(page_.CurrentChapter.SelectedButtonAttr));
  ShowImage();
  furniture_.ShowLineNumber(v.CurrentLineNumber);
  furniture_.PopCursor();
  d_.text_screen.HideCursor();
}

void WindowImage::RedrawFrame() {
  if (!request_.Displaying()) return;
  const state::ChapterDescriptor& c = page_.CurrentChapter;
  furniture_.PushCursor();
  // A chapter with FrameKind 0 draws no frame, but its bar below is still drawn.
  if (c.FrameKind != 0) {
    const bool mono = settings_.MonoDisplay;
    // The chapter frame's style comes from the chapter; a frame leaves
    // its inside as it is, so it has no fill attribute.
    const screen::BoxStyle style{
        .top_left = mono ? uint16_t{kMonoButton} : c.FrameAttrTopLeft,
        .fill = 0,
        .bottom_right = mono ? uint16_t{kMonoText} : c.FrameAttrBottomRight,
        .frame = c.FrameKind,
        .shadow = c.FrameShadow == 1};
    // Both edges belong to the frame, hence the + 1: rows 3 to 22 give a height of 20.
    const screen::Rect frame{.top = c.FrameTop,
                             .left = c.FrameLeft,
                             .height = c.FrameBottom - c.FrameTop + 1,
                             .width = c.FrameRight - c.FrameLeft + 1};
    d_.boxes.DrawFrame(frame, style);
    // A pop-up is a box over the page it opened from.
    if (c.PageKind == state::kKindPopup) d_.boxes.BoxOpened(frame);
  }
  if (page_.Window.BarShown) furniture_.DrawBar();
  furniture_.PopCursor();
}

}  // namespace view

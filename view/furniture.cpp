/*
 * Draws what surrounds the chapter text: the bottom bar, the line counters, the title and message
 * boxes. Drawing that must not disturb the cursor is bracketed by PushCursor and PopCursor, which
 * share a stack in the page's window state, so calls have to pair up in reverse order. The counter
 * methods take their width from one place, which keeps the group's right end fixed, and a flag
 * holds the counters back while lines are still being read.
 */
#include "view/furniture.h"

#include <algorithm>
#include <string>

namespace view {

std::string RightAligned(uint32_t n) {
  std::string digits = std::to_string(n);
  return digits.size() < 6 ? std::string(6 - digits.size(), ' ') + digits : digits;
}

void WriteBar(screen::Boxes& boxes, std::span<const BarField> bar, screen::Cell at, uint16_t attr,
              uint16_t bright_attr) {
  // Fields without a key still take up their cells, so the columns drawn are those FieldAt
  // computes for clicks, one cell per byte.
  for (const BarField& f : bar) {
    boxes.WriteAt(f.glyphs, at, f.bright ? bright_attr : attr);
    at.column += static_cast<int>(f.glyphs.size());
  }
}

namespace {

constexpr uint8_t kEnterSign[] = {'<', 0xD9};

}  // namespace

void Furniture::PushCursor() {
  state::TextWindow& w = page_.Window;
  if (w.cursor_depth >= 10) return;  // never nested that deep
  // Raised before storing, so slot 0 stays unused and PopCursor reads the slot at the current
  // depth, then lowers it.
  ++w.cursor_depth;
  const screen::Cell at = d_.text_screen.GetCursor();
  w.cursor_stack[w.cursor_depth] = {.row = at.row, .column = at.column};
}

void Furniture::SaveScreen() {
  PushCursor();
  CopyScreen(false);
}

void Furniture::RestoreScreen() {
  CopyScreen(true);
  PopCursor();
}

void Furniture::CopyScreen(bool restore) { d_.text_screen.CopyScreen(screen_save_, restore); }

void Furniture::PopCursor() {
  state::TextWindow& w = page_.Window;
  if (w.cursor_depth <= 0) return;
  const state::TextWindow::Position& at = w.cursor_stack[w.cursor_depth];
  d_.text_screen.SetCursor({.row = at.row, .column = at.column});
  --w.cursor_depth;
}

void Furniture::DrawBar() {
  if (!request_.Displaying() || !page_.Window.BarShown) return;
  // The bar the clicks on row 25 are read from (kBottomBar).
  WriteBar(d_.boxes, kBottomBar, kBottomBarAt, 0x70, 0x7F);
}

namespace {

constexpr uint8_t kPrintableMark = 0x9E;

}  // namespace

// The counter group is the current line in six cells, "/", the line count
// in six, then the printable mark. A number that needs more cells moves the
// group left by what it needs, so that it ends where it always does and
// writes over nothing else; both numbers then take the wider one's width,
// so the group stays put while the view moves.
int Furniture::CounterWidth(uint32_t current) const {
  const uint32_t widest = std::max(current, page_.View.LineCount);
  return std::max(6, static_cast<int>(std::to_string(widest).size()));
}

void Furniture::WriteCounterGroup(uint32_t current, uint32_t total) {
  const state::ChapterDescriptor& c = page_.CurrentChapter;
  const int width = CounterWidth(current);
  // Each extra digit is needed by both numbers, hence the factor 2. With CounterColumn 60 and
  // width 7 the group starts at 58, "/" is at 65 and the total fills 66 to 72, the same end as
  // with width 6.
  const int column = std::max(1, c.CounterColumn - 2 * (width - 6));
  auto field = [width](uint32_t n) {
    const std::string digits = std::to_string(n);
    // The subtraction is unsigned, so a number must not have more digits than `width`; `total` is
    // therefore expected to be no wider than LineCount.
    return std::string(width - digits.size(), ' ') + digits;
  };
  if (current > 0)
    d_.boxes.WriteAt(state::AsBytes(field(current)), {.row = c.CounterRow, .column = column},
                     c.CounterAttr);
  if (total == 0) return;
  d_.boxes.WriteAt("/", {.row = c.CounterRow, .column = column + width}, c.CounterAttr);
  d_.boxes.WriteAt(state::AsBytes(field(total)),
                   {.row = c.CounterRow, .column = column + width + 1}, c.CounterAttr);
}

void Furniture::ShowLineNumber(uint32_t n) {
  if (!count_coming_) ShowReadCount(n);
}

void Furniture::ShowReadCount(uint32_t n) {
  if (!request_.Displaying()) return;
  const state::ChapterDescriptor& c = page_.CurrentChapter;
  PushCursor();
  if (c.CounterRow > 0 && n > 0) {
    // At the normal width the number alone is rewritten, leaving "/" and the total as they stand.
    if (CounterWidth(n) == 6)
      d_.boxes.WriteAt(state::AsBytes(RightAligned(n)),
                       {.row = c.CounterRow, .column = c.CounterColumn}, c.CounterAttr);
    else  // the whole group moves with the width
      WriteCounterGroup(n, page_.View.LineCount);
  }
  PopCursor();
}

void Furniture::ShowCounters(uint32_t current, uint32_t total) {
  if (!request_.Displaying()) return;
  const state::ChapterDescriptor& c = page_.CurrentChapter;
  PushCursor();
  const bool counters = c.CounterRow > 0 && !count_coming_;
  if (counters) WriteCounterGroup(current, total);
  if (counters && total > 0) {
    // Only the low byte of Printable counts; a blank is written otherwise, which wipes the mark of
    // an earlier chapter. The fixed column works because the group's end does not move.
    const uint8_t mark[2] = {' ', (c.Printable & 0xFF) == 1 ? kPrintableMark : uint8_t{' '}};
    d_.boxes.WriteAt(state::Bytes(mark, 2), {.row = c.CounterRow, .column = c.CounterColumn + 13},
                     c.CounterAttr);
  }
  if (c.TitleRow > 0)
    d_.boxes.WriteAt(c.Title, {.row = c.TitleRow, .column = c.TitleColumn}, c.TitleAttr);
  PopCursor();
}

// Only the cursor is put back at the end: the box stays on screen, so a caller that wants the page
// again brackets the call with SaveScreen and RestoreScreen.
void Furniture::MessageBox(char kind, state::Bytes text, size_t capacity) {
  PushCursor();
  std::basic_string<uint8_t> shown(text.substr(0, std::min(text.size(), capacity)));
  // The text ends at its first zero byte, cut before the Enter sign is added so that the sign
  // follows the visible text.
  if (size_t nul = shown.find(uint8_t{0}); nul != shown.npos) shown.resize(nul);
  const bool error = kind == 'E' || kind == 'e';
  if (error) {
    shown.append(kEnterSign, sizeof kEnterSign);
    shown.resize(std::min(shown.size(), capacity));
  }
  const int n = static_cast<int>(shown.size());
  // The box leaves two cells on either side of the text: for 10 characters it spans columns 33 to
  // 46 and the text 35 to 44.
  d_.boxes.DrawBox({.top = 11, .left = 40 - (n + 4) / 2, .height = 3, .width = n + 4},
                   screen::kDialogBox);
  d_.boxes.WriteAt(state::Bytes(shown), {.row = 12, .column = 40 - n / 2}, 0x7C);
  if (error) d_.waits.WaitKeyOrClick();
  PopCursor();
}

}  // namespace view

/*
 * Holds one text page of character and attribute pairs, the cursor and the adapter's port state,
 * and passes graphics work on to its GraphicsMemory. The text writers clip to the page, change the
 * cells and then call MarkDirty, which widens the changed span of each touched row and raises the
 * generation. Cursor, palette and graphics calls raise the generation alone, since they alter no
 * text cell. A backend can thus compare generations first, then read the spans, and clear them
 * once it has drawn.
 */
#include "platform/pc/video.h"

#include <algorithm>
#include <cstring>

namespace platform {

Video::Video(AdapterKind adapter, uint8_t mode) : adapter_(adapter), mode_(mode) { SetMode(mode); }

// Port registers are not reset here. The text page is blanked for graphics modes too, so a later
// reader of the cells finds no old text.
void Video::SetMode(uint8_t mode) {
  mode_ = mode;
  uint8_t* cell = text_.data();
  for (int i = 0; i < kCells; ++i, cell += 2) cell[0] = ' ', cell[1] = 0x07;
  // Mode 7 has taller characters, so its underline sits on lower scan lines.
  shape_ = mode == 7 ? CursorShape{11, 12} : CursorShape{6, 7};
  cursor_row_ = cursor_column_ = 0;
  graphics_.Reset(mode);
  label_ = PictureLabel{};
  MarkAllDirty();
}

void Video::SetPictureLabel(PictureLabel label) {
  label_ = std::move(label);
  ++generation_;
}

void Video::WriteVideoMemory(uint16_t segment, uint32_t offset, const uint8_t* bytes,
                             size_t count) {
  graphics_.Write(segment, offset, bytes, count);
  ++generation_;
}

void Video::SetPaletteRegisters(
    const std::array<uint8_t, GraphicsMemory::kPaletteRegisters>& values) {
  // The CGA has no palette registers.
  if (adapter_ != AdapterKind::kEga && adapter_ != AdapterKind::kVga) return;
  graphics_.SetPaletteRegisters(values);
  ++generation_;
}

void Video::SetDacRegisters(int first, int count, const uint8_t* rgb) {
  if (adapter_ != AdapterKind::kVga) return;  // only the VGA has a DAC
  graphics_.SetDacRegisters(first, count, rgb);
  ++generation_;
}

void Video::SelectCgaPalette(uint8_t palette) {
  graphics_.SetCgaPalette(palette);
  ++generation_;
}

void Video::SetCursorShape(uint8_t start, uint8_t end) {
  shape_ = CursorShape{start, end};
  ++generation_;
}

void Video::SetCursorPosition(int row, int column) {
  // Off-screen positions are kept, so cell access through the cursor must test kRows and kColumns
  // first: row 30 reads back as 30 but reaches no cell.
  constexpr int kFarthest = 0x10000;
  cursor_row_ = row < 0 ? 0 : row > kFarthest ? kFarthest : row;
  cursor_column_ = column < 0 ? 0 : column > kFarthest ? kFarthest : column;
  ++generation_;
}

void Video::WriteCharAttr(uint8_t ch, uint8_t attr, int count) {
  if (cursor_row_ >= kRows || cursor_column_ >= kColumns || count <= 0) return;
  int start = cursor_row_ * kColumns + cursor_column_;
  // The run flows over row ends but stops at the page's: from row 24, column 70, start is 1990, so
  // a count of 20 writes 10 cells.
  int n = std::min(count, kCells - start);
  uint8_t* cell = &text_[2 * start];
  for (int i = 0; i < n; ++i, cell += 2) cell[0] = ch, cell[1] = attr;
  MarkDirty(start, n);
}

void Video::WriteChars(const uint8_t* chars, int count, uint8_t attr) {
  if (cursor_row_ >= kRows || cursor_column_ >= kColumns || count <= 0) return;
  int start = cursor_row_ * kColumns + cursor_column_;
  int n = std::min(count, kCells - start);
  uint8_t* cell = &text_[2 * start];
  for (int i = 0; i < n; ++i, cell += 2) cell[0] = chars[i], cell[1] = attr;
  MarkDirty(start, n);
}

void Video::WriteAttrs(uint8_t attr, int count) {
  if (cursor_row_ >= kRows || cursor_column_ >= kColumns || count <= 0) return;
  int start = cursor_row_ * kColumns + cursor_column_;
  // The limit here is the row's end, not the page's: from column 70, a count of 20 changes 10
  // cells on any row.
  int n = std::min(count, kColumns - cursor_column_);
  uint8_t* cell = &text_[2 * start];
  for (int i = 0; i < n; ++i, cell += 2) cell[1] = attr;
  MarkDirty(start, n);
}

uint8_t Video::ReadChar() const {
  if (cursor_row_ >= kRows || cursor_column_ >= kColumns) return ' ';
  return CharAt(cursor_row_, cursor_column_);
}

uint8_t Video::ReadAttr() const {
  if (cursor_row_ >= kRows || cursor_column_ >= kColumns) return 0x07;
  return AttrAt(cursor_row_, cursor_column_);
}

void Video::ScrollUp(int lines, uint8_t attr, int top, int left, int bottom, int right) {
  ScrollRect(lines, attr, top, left, bottom, right, true);
}

void Video::ScrollDown(int lines, uint8_t attr, int top, int left, int bottom, int right) {
  ScrollRect(lines, attr, top, left, bottom, right, false);
}

void Video::ScrollRect(int lines, uint8_t attr, int top, int left, int bottom, int right, bool up) {
  top = std::clamp(top, 0, kRows - 1);
  bottom = std::clamp(bottom, 0, kRows - 1);
  left = std::clamp(left, 0, kColumns - 1);
  right = std::clamp(right, 0, kColumns - 1);
  // Tested after clamping, so a reversed rectangle is left untouched.
  if (bottom < top || right < left) return;
  int height = bottom - top + 1;
  // With lines equal to the height, neither copy loop runs and the blanking below covers the whole
  // rectangle.
  if (lines <= 0 || lines > height) lines = height;
  int width = right - left + 1;
  auto row_ptr = [&](int r) { return &text_[2 * (r * kColumns + left)]; };
  int blank_top = top;
  if (up) {
    // Going top down reads each source row before it is overwritten; scrolling down goes bottom up
    // for the same reason. Rows 5 to 10 scrolled up by 2: rows 7 to 10 land on 5 to 8, and 9 and
    // 10 are blanked.
    for (int r = top; r + lines <= bottom; ++r)
      std::memcpy(row_ptr(r), row_ptr(r + lines), 2 * width);
    blank_top = bottom - lines + 1;
  } else {
    for (int r = bottom; r - lines >= top; --r)
      std::memcpy(row_ptr(r), row_ptr(r - lines), 2 * width);
  }
  // One blank row, copied to the others.
  uint8_t* blank = row_ptr(blank_top);
  for (int c = 0; c < width; ++c) blank[2 * c] = ' ', blank[2 * c + 1] = attr;
  for (int r = blank_top + 1; r < blank_top + lines; ++r) std::memcpy(row_ptr(r), blank, 2 * width);
  for (int r = top; r <= bottom; ++r) MarkDirty(r * kColumns + left, width);
}

uint8_t Video::EgaInformation() const {
  // BH returns 0 (colour) for an EGA-class or later adapter; the call is
  // left unanswered (BH stays FFh) by older ones.
  return adapter_ == AdapterKind::kEga || adapter_ == AdapterKind::kVga ? 0x00 : 0xFF;
}

// Colour adapters answer at 3D4h and the mono one at 3B4h, so at most one register set is in use
// for a given adapter.
bool Video::AnswersCrtc(uint16_t index_port) const {
  if (index_port == 0x3D4) return adapter_ != AdapterKind::kNone && adapter_ != AdapterKind::kMono;
  if (index_port == 0x3B4) return adapter_ == AdapterKind::kMono;
  return false;
}

void Video::PortOut(uint16_t port, uint8_t value) {
  if (adapter_ == AdapterKind::kEga || adapter_ == AdapterKind::kVga) {
    // The graphics side gets the first look; a port it does not claim falls through to the CRT
    // controller.
    if (graphics_.PortOut(port, value)) return;
  }
  for (int k = 0; k < 2; ++k) {
    uint16_t base = k == 0 ? 0x3D4 : 0x3B4;
    if (!AnswersCrtc(base)) continue;
    // The mask keeps the index within the 32 registers: 2Eh selects 0Eh. The selection holds until
    // the next index write, for data writes and reads alike.
    if (port == base) crtc_index_[k] = value & 0x1F;
    if (port == base + 1) crtc_regs_[k][crtc_index_[k]] = value;
  }
}

uint8_t Video::PortIn(uint16_t port) {
  // Checked before any adapter test, so both ports answer whatever the adapter. Successive reads
  // give 09h, 00h, 09h and so on.
  if (port == 0x3DA || port == 0x3BA) {
    // Alternate retrace (bit 0) and vertical retrace (bit 3) on every read.
    status_toggle_ ^= 0x09;
    return status_toggle_;
  }
  uint8_t value = 0;
  if ((adapter_ == AdapterKind::kEga || adapter_ == AdapterKind::kVga) &&
      graphics_.PortIn(port, value))
    return value;
  for (int k = 0; k < 2; ++k) {
    uint16_t base = k == 0 ? 0x3D4 : 0x3B4;
    if (AnswersCrtc(base) && port == base + 1) return crtc_regs_[k][crtc_index_[k]];
  }
  return 0xFF;  // nothing on the bus
}

void Video::PokeCell(int index, uint8_t ch, uint8_t attr) {
  if (index < 0 || index >= kCells) return;
  text_[2 * index] = ch;
  text_[2 * index + 1] = attr;
  MarkDirty(index, 1);
}

void Video::PokeCells(int index, const uint8_t* cells, int count) {
  // The order matters, as index must still be negative in the first two steps: index -3 with count
  // 10 skips 6 bytes, leaves 7 cells and starts at 0.
  if (index < 0) cells -= 2 * index, count += index, index = 0;
  if (count > kCells - index) count = kCells - index;
  // A block wholly outside the page ends with a count of zero or less, which must not reach the
  // conversion to size_t.
  if (count <= 0) return;
  std::memcpy(&text_[2 * index], cells, 2 * static_cast<size_t>(count));
  MarkDirty(index, count);
}

// Callers pass a range already clipped to the page, because the row indexes dirty_ directly. Index
// 150 with count 20 marks columns 70 to 79 of row 1, then 0 to 9 of row 2.
void Video::MarkDirty(int index, int count) {
  ++generation_;
  while (count > 0) {
    const int row = index / kColumns;
    const int column = index % kColumns;
    const int n = count < kColumns - column ? count : kColumns - column;
    DirtySpan& span = dirty_[row];
    // A row has a single span, so changes at columns 5 and 60 give 5 to 60. An empty span's 80 and
    // -1 let the first change set both ends.
    if (column < span.first) span.first = static_cast<int16_t>(column);
    if (column + n - 1 > span.last) span.last = static_cast<int16_t>(column + n - 1);
    index += n;
    count -= n;
  }
}

// The generation stays as it is, since forgetting the spans changes nothing on the screen.
void Video::ClearDirty() { dirty_.fill(DirtySpan{}); }

void Video::MarkAllDirty() {
  dirty_.fill(DirtySpan{0, kColumns - 1});
  ++generation_;
}

}  // namespace platform

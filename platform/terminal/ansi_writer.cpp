#include "platform/terminal/ansi_writer.h"

#include <algorithm>

namespace platform::terminal {

namespace {

// What a non-text mode shows: blanks in the default attribute.
const std::array<uint8_t, 2 * kCells>& BlankMemory() {
  static const std::array<uint8_t, 2 * kCells> blank = [] {
    std::array<uint8_t, 2 * kCells> m{};
    for (int i = 0; i < kCells; ++i) m[2 * i] = ' ', m[2 * i + 1] = 0x07;
    return m;
  }();
  return blank;
}

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

// DECSCUSR: 3 a blinking underline, 1 a blinking block, like the PC's.
int ShapeCode(CursorShape shape) {
  const bool underline = shape.start >= 5 && shape.start <= shape.end;
  return underline ? 3 : 1;
}

bool BlankCell(uint8_t ch, uint8_t attr) {
  return (ch == 0 || ch == ' ' || ch == 0xFF) && (attr & 0x70) == 0;
}

}  // namespace

AnsiWriter::AnsiWriter(const Glyphs& glyphs, WriterOptions options)
    : glyphs_(glyphs), options_(options) {}

void AnsiWriter::Resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  Invalidate();
}

void AnsiWriter::Invalidate() {
  cells_known_ = false;
  message_shown_ = false;
  row_ = column_ = -1;
  pen_.reset();
  cursor_ = Visibility::kUnknown;
  shape_ = -1;
}

void AnsiWriter::Frame(const Video& video, std::string& out) {
  if (TooSmall()) {
    if (!message_shown_) ShowTooSmall(out);
    return;
  }
  const uint8_t* memory = video.IsTextMode() ? video.TextMemory().data() : BlankMemory().data();
  PaintCells(memory, video, out);
  PlaceCursor(video, out);
}

void AnsiWriter::PaintCells(const uint8_t* memory, const Video& video, std::string& out) {
  const bool all = !cells_known_;
  if (all) {
    // Also blanks whatever lies beyond the 80 x 25 area.
    out += "\x1b[0m\x1b[2J";
    pen_.reset();
  }
  for (int r = 0; r < kRows; ++r) {
    DirtySpan span = all ? DirtySpan{0, kColumns - 1} : video.Dirty()[r];
    for (int c = span.first; c <= span.last; ++c) {
      const int i = r * kColumns + c;
      Cell cell{memory[2 * i], memory[2 * i + 1]};
      if (!all && shown_[i] == cell) continue;
      PutCell(r, c, cell, out);
    }
  }
  cells_known_ = true;
}

void AnsiWriter::PutCell(int row, int column, Cell cell, std::string& out) {
  MoveTo(row, column, out);
  Pen pen = PenFor(cell.attr, options_.colors);
  AppendPenChange(out, pen_ ? &*pen_ : nullptr, pen, options_.colors);
  pen_ = pen;
  out += glyphs_.Utf8(cell.ch);
  shown_[row * kColumns + column] = cell;
  // After the last column the terminal may wait to wrap: its column is
  // then not known, and the next cell needs an absolute move.
  column_ = column + 1 < kColumns ? column + 1 : -1;
}

// CUP when the row changes, CSI n G within the row; never a line feed,
// which could scroll the terminal.
void AnsiWriter::MoveTo(int row, int column, std::string& out) {
  if (row == row_ && column == column_) return;
  out += "\x1b[";
  if (row != row_) {
    AppendNumber(out, row + 1);
    out += ';';
    AppendNumber(out, column + 1);
    out += 'H';
  } else {
    AppendNumber(out, column + 1);
    out += 'G';
  }
  row_ = row;
  column_ = column;
}

void AnsiWriter::PlaceCursor(const Video& video, std::string& out) {
  const CursorShape shape = video.GetCursorShape();
  const bool visible = video.IsTextMode() && shape.Visible() && video.CursorRow() < kRows &&
                       video.CursorColumn() < kColumns;
  if (!visible) {
    if (cursor_ != Visibility::kHidden) out += "\x1b[?25l";
    cursor_ = Visibility::kHidden;
    return;
  }
  MoveTo(video.CursorRow(), video.CursorColumn(), out);
  const int code = ShapeCode(shape);
  if (options_.cursor_shapes && code != shape_) {
    out += "\x1b[";
    AppendNumber(out, code);
    out += " q";
    shape_ = code;
  }
  if (cursor_ != Visibility::kShown) out += "\x1b[?25h";
  cursor_ = Visibility::kShown;
}

void AnsiWriter::ShowTooSmall(std::string& out) {
  Invalidate();
  out += "\x1b[0m\x1b[2J\x1b[?25l";
  cursor_ = Visibility::kHidden;
  std::vector<std::string> lines = TooSmallMessage(columns_, rows_);
  const int top = std::max(0, (rows_ - static_cast<int>(lines.size())) / 2);
  for (size_t i = 0; i < lines.size() && top + static_cast<int>(i) < std::max(rows_, 1); ++i) {
    const int left = std::max(0, (columns_ - static_cast<int>(lines[i].size())) / 2);
    out += "\x1b[";
    AppendNumber(out, top + static_cast<int>(i) + 1);
    out += ';';
    AppendNumber(out, left + 1);
    out += 'H';
    out += lines[i];
  }
  row_ = column_ = -1;
  message_shown_ = true;
}

std::vector<std::string> TooSmallMessage(int columns, int rows) {
  const std::string size = std::to_string(columns) + " x " + std::to_string(rows);
  const std::string one = "Agrandissez le terminal : 80 x 25 au moins (actuellement " + size + ")";
  std::vector<std::string> lines;
  if (static_cast<int>(one.size()) <= columns)
    lines = {one};
  else
    lines = {"Agrandissez le terminal :", "80 x 25 au moins", "(actuellement " + size + ")"};
  lines.push_back("Alt-X pour quitter");
  for (std::string& line : lines)
    if (static_cast<int>(line.size()) > columns) line.resize(std::max(columns, 0));
  return lines;
}

std::string ClosingScreen(const Video& video, const Glyphs& glyphs, ColorMode colors, int columns) {
  std::string out;
  if (!video.IsTextMode()) return out;
  auto row_end = [&](int r) {
    int end = kColumns;
    while (end > 0 && BlankCell(video.CharAt(r, end - 1), video.AttrAt(r, end - 1))) --end;
    return end;
  };
  int rows = kRows;
  while (rows > 0 && row_end(rows - 1) == 0) --rows;
  // A row wider than the terminal would wrap into the rows under it.
  for (int r = 0; r < rows; ++r)
    if (row_end(r) > columns) return out;
  for (int r = 0; r < rows; ++r) {
    const int end = row_end(r);
    std::optional<Pen> pen;
    for (int c = 0; c < end; ++c) {
      Pen next = PenFor(video.AttrAt(r, c), colors);
      AppendPenChange(out, pen ? &*pen : nullptr, next, colors);
      pen = next;
      out += glyphs.Utf8(video.CharAt(r, c));
    }
    if (end > 0) out += "\x1b[0m";
    out += "\r\n";
  }
  return out;
}

}  // namespace platform::terminal

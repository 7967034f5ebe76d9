#include "platform/terminal/ansi_writer.h"

#include <algorithm>
#include <cstring>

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
  Viewport centred;
  centred.Resize(columns, rows);
  Place(centred.Place(), centred.Marks());
  Invalidate();
}

void AnsiWriter::Place(const Placement& place, const std::vector<EdgeMark>& marks) {
  if (place == place_ && marks == marks_) return;
  place_ = place;
  marks_ = marks;
  masked_.fill(false);
  for (const EdgeMark& m : marks_) {
    const int row = m.row - place_.top + place_.first_row;
    const int column = m.column - place_.left + place_.first_column;
    if (row >= 0 && row < kRows && column >= 0 && column < kColumns)
      masked_[row * kColumns + column] = true;
  }
  Invalidate();
}

void AnsiWriter::Invalidate() {
  cells_known_ = false;
  message_shown_ = false;
  marks_shown_ = false;
  row_ = column_ = -1;
  pen_.reset();
  cursor_ = Visibility::kUnknown;
  shape_ = -1;
}

void AnsiWriter::SetColors(ColorMode colors) {
  options_.colors = colors;
  Invalidate();
}

void AnsiWriter::ReleaseScrollRegion(std::string& out) {
  if (margins_set_) {
    out += "\x1b[?69l";  // the margins go with the mode
    margins_set_ = false;
    row_ = column_ = -1;
  }
  if (!region_set_) return;
  out += "\x1b[r";  // the cursor goes home
  region_set_ = false;
  row_ = column_ = 0;
}

void AnsiWriter::Frame(const Video& video, std::string& out) {
  if (TooSmall()) {
    if (!message_shown_) ShowTooSmall(out);
    return;
  }
  const uint8_t* memory = video.IsTextMode() ? video.TextMemory().data() : BlankMemory().data();
  PaintCells(memory, video, out);
  PaintMarks(out);
  PlaceCursor(video, out);
}

// The marks in the terminal's default colours, over the cells they mask.
void AnsiWriter::PaintMarks(std::string& out) {
  if (marks_shown_) return;
  marks_shown_ = true;
  if (marks_.empty()) return;
  out += "\x1b[0m";
  pen_.reset();
  for (const EdgeMark& m : marks_) {
    MoveToTerminal(m.row, m.column, out);
    out += glyphs_.Utf8(m.glyph);
    column_ = m.column < WrapColumn() ? m.column + 1 : -1;
  }
}

namespace {

size_t DigitsOf(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

}  // namespace

bool AnsiWriter::RowShows(const uint8_t* memory, int row, int shown_row) const {
  return !row_unknown_[shown_row] &&
         std::memcmp(memory + 2 * row * kColumns, &shown_[shown_row * kColumns], 2 * kColumns) == 0;
}

void AnsiWriter::PaintCells(const uint8_t* memory, const Video& video, std::string& out) {
  bool all = !cells_known_;
  if (all) {
    ReleaseScrollRegion(out);
    row_unknown_.fill(false);
    compare_all_.fill(false);
    if (ClearScreen(memory, out)) {
      // The screen is known blank: every cell is compared with that.
      compare_all_.fill(true);
      all = false;
    } else {
      // Also blanks whatever lies beyond the 80 x 25 area.
      out += "\x1b[0m\x1b[2J";
      pen_.reset();
    }
  } else if (Scroll scroll; FindScroll(memory, scroll)) {
    ApplyScroll(memory, scroll, out);
  }
  Spans spans;
  const int16_t first = static_cast<int16_t>(place_.first_column);
  const int16_t last = static_cast<int16_t>(ColumnEnd() - 1);
  for (int r = place_.first_row; r < RowEnd(); ++r) {
    const bool whole = all || row_unknown_[r] || compare_all_[r];
    const DirtySpan dirty = whole ? DirtySpan{0, kColumns - 1} : video.Dirty()[r];
    spans.span[r] = {std::max(dirty.first, first), std::min(dirty.last, last)};
    spans.force[r] = all || row_unknown_[r];
  }
  PaintSpans(memory, spans, out);
  row_unknown_.fill(false);
  compare_all_.fill(false);
  cells_known_ = true;
}

// Row after row; or, when that is shorter, one colour after another, each
// row after row (a framed window's text, then its sides: the pen changes
// once a colour instead of several times a row).
void AnsiWriter::PaintSpans(const uint8_t* memory, const Spans& spans, std::string& out) {
  constexpr int kKindsAtMost = 8;
  std::array<int, 256> cells{};
  int kinds = 0;
  for (int r = 0; r < kRows; ++r) {
    for (int c = spans.span[r].first; c <= spans.span[r].last; ++c) {
      const int i = r * kColumns + c;
      const Cell cell{memory[2 * i], memory[2 * i + 1]};
      if (spans.force[r] || !(shown_[i] == cell)) kinds += cells[cell.attr]++ == 0;
    }
  }
  const Painted before = Save();
  std::string by_rows;
  for (int r = 0; r < kRows; ++r)
    if (!spans.span[r].Empty())
      PaintRow(memory, r, spans.span[r].first, spans.span[r].last, spans.force[r], -1, by_rows);
  if (kinds < 2 || kinds > kKindsAtMost) {
    out += by_rows;
    return;
  }
  const Painted after_rows = Save();
  Restore(before);
  std::string by_colours;
  for (int k = 0; k < kinds; ++k) {
    const int attr = static_cast<int>(std::max_element(cells.begin(), cells.end()) - cells.begin());
    cells[attr] = 0;
    for (int r = 0; r < kRows; ++r)
      if (!spans.span[r].Empty())
        PaintRow(memory, r, spans.span[r].first, spans.span[r].last, spans.force[r], attr,
                 by_colours);
  }
  if (by_colours.size() < by_rows.size()) {
    out += by_colours;
  } else {
    Restore(after_rows);
    out += by_rows;
  }
}

AnsiWriter::Painted AnsiWriter::Save() const {
  return Painted{shown_, row_, column_, pen_, pen_attr_};
}

void AnsiWriter::Restore(const Painted& p) {
  shown_ = p.shown;
  row_ = p.row;
  column_ = p.column;
  pen_ = p.pen;
  pen_attr_ = p.pen_attr;
}

// The cells [first, last] of `row` that differ from what the terminal shows
// (every one when `force`), left to right; only those of the attribute
// `only` unless it is -1.
void AnsiWriter::PaintRow(const uint8_t* memory, int row, int first, int last, bool force, int only,
                          std::string& out) {
  for (int c = first; c <= last;) {
    const int i = row * kColumns + c;
    const Cell cell{memory[2 * i], memory[2 * i + 1]};
    if ((only >= 0 && cell.attr != only) || (!force && shown_[i] == cell) || masked_[i]) {
      ++c;
      continue;
    }
    if (int end = EraseRun(memory, row, c, force, out); end > c) {
      c = end;
      continue;
    }
    ResendGap(memory, row, c, out);
    PutCell(row, c, cell, out);
    c = Repeat(memory, row, c, out);
  }
}

// The cells after `column` that repeat the one just written there, sent
// with REP when that is shorter than their glyphs. Returns the column after
// them, or the next one.
int AnsiWriter::Repeat(const uint8_t* memory, int row, int column, std::string& out) {
  const int base = row * kColumns;
  const Cell cell = shown_[base + column];
  // Only a one-byte glyph: terminals that take REP do not all repeat a
  // character of several bytes.
  if (!options_.repeat_char || glyphs_.Utf8(cell.ch).size() != 1) return column + 1;
  // Up to the first cell of the run the terminal already shows: each cell
  // is looked at once, however long the run.
  int end = column + 1;
  while (end < ColumnEnd() && memory[2 * (base + end)] == cell.ch &&
         memory[2 * (base + end) + 1] == cell.attr && !(shown_[base + end] == cell) &&
         !masked_[base + end])
    ++end;
  // A repeat that leaves the cursor on the last column is taken by some
  // emulators as one that went past it: the next character would wrap.
  if (TermColumn(end) == WrapColumn()) --end;
  const int n = end - column - 1;
  if (n < 2 || static_cast<size_t>(n) <= 3 + DigitsOf(n)) return column + 1;
  out += "\x1b[";
  AppendNumber(out, n);
  out += 'b';
  std::fill(&shown_[base + column + 1], &shown_[base + end], cell);
  column_ = TermColumn(end - 1) < WrapColumn() ? TermColumn(end) : -1;
  return end;
}

// A blank cell's attribute can stand for what an erase leaves: the erase
// takes the pen's colours, and neither bold nor blink.
bool AnsiWriter::Erasable(uint8_t attr) const {
  if (!options_.back_color_erase) return false;
  const Pen pen = PenFor(attr, options_.colors);
  return !pen.bold && !pen.blink;
}

// Where the terminal starts clean and is exactly the PC screen's size:
// clears it in the most common blank colour, so that only the other cells
// are written. FALSE when it cannot.
bool AnsiWriter::ClearScreen(const uint8_t* memory, std::string& out) {
  if (!options_.back_color_erase || columns_ != kColumns || rows_ != kRows) return false;
  std::array<int, 256> blanks{};
  for (int i = 0; i < kCells; ++i)
    if (memory[2 * i] == ' ') ++blanks[memory[2 * i + 1]];
  int best = -1;
  for (int a = 0; a < 256; ++a)
    if (Erasable(static_cast<uint8_t>(a)) && (best < 0 || blanks[a] > blanks[best])) best = a;
  if (best < 0 || blanks[best] == 0) return false;
  pen_.reset();
  SetPen(static_cast<uint8_t>(best), out);
  out += "\x1b[2J";
  shown_.fill(Cell{' ', static_cast<uint8_t>(best)});
  return true;
}

// The band of rows that moved, when scrolling it saves rows: rows [top,
// bottom] of the region whose content the terminal already shows `lines`
// rows lower (up) or higher (down), and which would otherwise be written.
bool AnsiWriter::FindScroll(const uint8_t* memory, Scroll& scroll) const {
  if (!options_.scroll_region || !place_.Whole()) return false;
  // A scroll region moves whole terminal rows: around a narrower PC screen
  // only the margins keep it to its columns.
  if (place_.columns < columns_ && !options_.margins) return false;
  std::array<bool, kRows> differs{};
  int changed = 0;
  for (int r = 0; r < kRows; ++r) changed += differs[r] = !RowShows(memory, r, r);
  if (changed < 2) return false;
  int best = 1;  // rows saved: at least two
  for (int lines = 1; lines < kRows - 1; ++lines) {
    for (bool up : {true, false}) {
      int run = 0, saved = 0;
      for (int r = 0; r <= kRows; ++r) {
        const int from = up ? r + lines : r - lines;
        const bool moved = r < kRows && from >= 0 && from < kRows && RowShows(memory, r, from);
        if (moved) {
          ++run;
          saved += differs[r];
          continue;
        }
        if (saved > best) {
          best = saved;
          // The region holds the band and where it came from.
          const int first = r - run, last = r - 1;
          scroll = up ? Scroll{first, last + lines, lines, true}
                      : Scroll{first - lines, last, lines, false};
        }
        run = saved = 0;
      }
    }
  }
  return best > 1;
}

// Scrolls the region: IND at its bottom (up) or RI at its top (down), once
// a row. The rows uncovered are blank in the pen's colours where erasing
// gives them; the pen is first set to their most common blank colour.
void AnsiWriter::ApplyScroll(const uint8_t* memory, const Scroll& s, std::string& out) {
  const int first_new = s.up ? s.bottom - s.lines + 1 : s.top;
  const int last_new = first_new + s.lines - 1;
  if (options_.back_color_erase) {
    std::array<int, 256> blanks{};
    for (int r = first_new; r <= last_new; ++r)
      for (int c = 0; c < kColumns; ++c) {
        const int i = r * kColumns + c;
        if (memory[2 * i] == ' ') ++blanks[memory[2 * i + 1]];
      }
    int best = -1;
    for (int a = 0; a < 256; ++a)
      if (blanks[a] > 0 && Erasable(static_cast<uint8_t>(a)) &&
          (best < 0 || blanks[a] > blanks[best]))
        best = a;
    if (best >= 0) SetPen(static_cast<uint8_t>(best), out);
  }
  if (place_.columns < columns_) SetMargins(TermColumn(0), TermColumn(kColumns - 1), out);
  const int top = TermRow(s.top), bottom = TermRow(s.bottom);
  const bool whole = top == 0 && bottom == rows_ - 1;
  if (region_set_ ? region_top_ != top || region_bottom_ != bottom : !whole) {
    out += "\x1b[";
    AppendNumber(out, top + 1);
    out += ';';
    AppendNumber(out, bottom + 1);
    out += 'r';  // the cursor goes home
    region_set_ = !whole;
    region_top_ = top;
    region_bottom_ = bottom;
    row_ = column_ = 0;
  }
  MoveTo(s.up ? s.bottom : s.top, 0, out);
  for (int k = 0; k < s.lines; ++k)
    out += s.up ? "\x1b"
                  "D"
                : "\x1b"
                  "M";

  // The terminal's rows moved: so do those remembered.
  const int width = kColumns;
  if (s.up) {
    std::memmove(&shown_[s.top * width], &shown_[(s.top + s.lines) * width],
                 sizeof(Cell) * width * (s.bottom - s.top + 1 - s.lines));
    for (int r = s.top; r + s.lines <= s.bottom; ++r) row_unknown_[r] = row_unknown_[r + s.lines];
  } else {
    std::memmove(&shown_[(s.top + s.lines) * width], &shown_[s.top * width],
                 sizeof(Cell) * width * (s.bottom - s.top + 1 - s.lines));
    for (int r = s.bottom; r - s.lines >= s.top; --r) row_unknown_[r] = row_unknown_[r - s.lines];
  }
  const bool erased = pen_ && Erasable(pen_attr_);
  for (int r = first_new; r <= last_new; ++r) {
    row_unknown_[r] = !erased;
    if (erased) std::fill_n(&shown_[r * width], width, Cell{' ', pen_attr_});
  }
  for (int r = s.top; r <= s.bottom; ++r) compare_all_[r] = true;
}

// Left and right margins on the terminal's columns [left, right]: the
// mode first, without which CSI s saves the cursor instead.
void AnsiWriter::SetMargins(int left, int right, std::string& out) {
  if (margins_set_ && margin_left_ == left && margin_right_ == right) return;
  if (!margins_set_) out += "\x1b[?69h";
  out += "\x1b[";
  AppendNumber(out, left + 1);
  out += ';';
  AppendNumber(out, right + 1);
  out += 's';  // the cursor goes home
  margins_set_ = true;
  margin_left_ = left;
  margin_right_ = right;
  row_ = column_ = 0;
}

// A run of blanks from `column` on, all in one erasable colour, erased up
// to its last changed cell when that costs fewer bytes than writing it: EL
// when the run reaches the end of a terminal as wide as the PC screen, ECH
// otherwise. Returns the column after what was erased, or `column` when
// the run is to be written instead.
int AnsiWriter::EraseRun(const uint8_t* memory, int row, int column, bool force, std::string& out) {
  const int base = row * kColumns;
  const uint8_t* at = memory + 2 * (base + column);
  if (at[0] != ' ' || !Erasable(at[1])) return column;
  const Cell blank{' ', at[1]};
  int end = column + 1, last_change = column;
  for (; end < ColumnEnd(); ++end) {
    const uint8_t* cell = memory + 2 * (base + end);
    if (cell[0] != ' ' || cell[1] != at[1] || masked_[base + end]) break;
    if (force || !(shown_[base + end] == blank)) last_change = end;
  }
  // Writing the run would send a byte a cell up to its last change.
  const int written = last_change - column + 1;
  const bool to_end = end == ColumnEnd() && TermColumn(end - 1) == columns_ - 1;
  if (!to_end && !options_.erase_chars) return column;
  // ECH leaves the cursor where it was: the next cell needs a move.
  const size_t cost = to_end ? 3 : 3 + DigitsOf(written) + 5;
  if (static_cast<size_t>(written) <= cost) return column;
  MoveTo(row, column, out);
  SetPen(at[1], out);
  if (to_end) {
    out += "\x1b[K";
  } else {
    out += "\x1b[";
    AppendNumber(out, written);
    out += 'X';
    end = last_change + 1;
  }
  std::fill(&shown_[base + column], &shown_[base + end], blank);
  return end;
}

// Cells the terminal already shows between the cursor and `column` on its
// row are written again when that is shorter than the move over them (one
// unchanged cell between two changes, most often); only in the pen
// already set.
void AnsiWriter::ResendGap(const uint8_t* memory, int row, int column, std::string& out) {
  constexpr int kMaxGap = 4;
  const int to = TermColumn(column);
  if (TermRow(row) != row_ || column_ < 0 || to <= column_ || to - column_ > kMaxGap || !pen_)
    return;
  const int from = column - (to - column_);
  if (from < place_.first_column) return;
  size_t bytes = 0;
  for (int c = from; c < column; ++c) {
    const uint8_t* cell = memory + 2 * (row * kColumns + c);
    if (PenFor(cell[1], options_.colors) != *pen_ || Masked(row, c)) return;
    bytes += glyphs_.Utf8(cell[0]).size();
  }
  if (bytes > 3 + DigitsOf(to + 1)) return;  // CSI n G
  for (int c = from; c < column; ++c) {
    const uint8_t* cell = memory + 2 * (row * kColumns + c);
    PutCell(row, c, Cell{cell[0], cell[1]}, out);
  }
}

void AnsiWriter::PutCell(int row, int column, Cell cell, std::string& out) {
  MoveTo(row, column, out);
  SetPen(cell.attr, out);
  out += glyphs_.Utf8(cell.ch);
  shown_[row * kColumns + column] = cell;
  // After the last column the terminal may wait to wrap: its column is
  // then not known, and the next cell needs an absolute move.
  column_ = column_ < WrapColumn() ? column_ + 1 : -1;
}

void AnsiWriter::SetPen(uint8_t attr, std::string& out) {
  Pen pen = PenFor(attr, options_.colors);
  AppendPenChange(out, pen_ ? &*pen_ : nullptr, pen, options_.colors);
  if (!pen_ || *pen_ != pen) pen_attr_ = attr;
  pen_ = pen;
}

// CUP when the row changes (its column left out when it is the first), CR
// to the first column, CSI n G within the row; to the next row, a line feed
// after a CR or before a CSI n G when shorter, only where it cannot scroll
// (above the region's bottom and the screen's) and never relying on the
// terminal's new-line mode.
void AnsiWriter::MoveToTerminal(int row, int column, std::string& out) {
  if (row == row_ && column == column_) return;
  // With the cursor past the last column (column_ unknown), CR comes first.
  const bool feed = row == row_ + 1 && row_ >= 0 && row_ != RegionBottom() && row < rows_ &&
                    (column_ >= 0 || column == 0);
  if (feed) {
    out += column == 0 ? "\r\n" : "\n";
    row_ = row;
    column_ = column == 0 ? 0 : column_;
    if (column == 0) return;
  }
  if (row == row_ && column == 0) {
    out += '\r';
  } else if (row == row_) {
    out += "\x1b[";
    AppendNumber(out, column + 1);
    out += 'G';
  } else {
    out += "\x1b[";
    if (row > 0 || column > 0) AppendNumber(out, row + 1);
    if (column > 0) {
      out += ';';
      AppendNumber(out, column + 1);
    }
    out += 'H';
  }
  row_ = row;
  column_ = column;
}

void AnsiWriter::PlaceCursor(const Video& video, std::string& out) {
  const CursorShape shape = video.GetCursorShape();
  const int row = video.CursorRow(), column = video.CursorColumn();
  const bool visible = video.IsTextMode() && shape.Visible() && row >= place_.first_row &&
                       row < RowEnd() && column >= place_.first_column && column < ColumnEnd();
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
  ReleaseScrollRegion(out);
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
  const std::string least = std::to_string(kMinColumns) + " x " + std::to_string(kMinRows);
  const std::string one =
      "Agrandissez le terminal : " + least + " au moins (actuellement " + size + ")";
  std::vector<std::string> lines;
  if (static_cast<int>(one.size()) <= columns)
    lines = {one};
  else
    lines = {"Agrandissez le terminal :", least + " au moins", "(actuellement " + size + ")"};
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

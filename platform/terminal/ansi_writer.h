#pragma once
// The output side of the terminal: remembers what the terminal shows (the
// cells of the last frame, the cursor, the pen) and turns the virtual PC's
// screen into the bytes of the next frame, sending only what changed.
// Pure: it writes nothing itself.
//
// The PC screen lands where a placement says (viewport.h): centred in a
// larger terminal, or the part a smaller one shows, with marks on its edges;
// nothing else is written around it but the clearing of a full repaint.
//
// Where the terminal's entry allows, a frame costs fewer bytes: rows that
// moved up or down as a band are scrolled in a scroll region (limited to
// the PC screen's columns by left and right margins where it is narrower
// than the terminal, when the terminal has them) and only the rows
// uncovered are written; runs of blanks are erased (EL, ECH), runs of
// one character repeated (REP), and the
// first screen is cleared in its most common blank colour, all of it only
// in colours an erase reproduces exactly (no bold, no blink). Without the
// entry's say, only cells and moves are sent.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc/codepage.h"
#include "platform/pc/video.h"
#include "platform/terminal/colors.h"
#include "platform/terminal/viewport.h"

namespace platform::terminal {

struct WriterOptions {
  ColorMode colors = ColorMode::k16;
  bool cursor_shapes = true;  // the terminal takes DECSCUSR (CSI n SP q)
  // What the terminal's entry says it does besides cell writes and moves:
  bool back_color_erase = false;  // erased cells take the pen's colours (bce)
  bool scroll_region = false;     // a band of rows scrolls with DECSTBM, IND and RI (csr)
  bool erase_chars = false;       // ECH erases cells without moving (ech)
  bool repeat_char = false;       // REP repeats the character just written (rep)
  // The terminal said it has left and right margins (DECLRMM, DECSLRM).
  bool margins = false;
};

class AnsiWriter {
 public:
  AnsiWriter(const Glyphs& glyphs, WriterOptions options);

  // The terminal's size in cells. A change forgets what it shows, and
  // places the PC screen centred, or from its top-left corner where it does
  // not fit.
  void Resize(int columns, int rows);
  // Where the PC screen shows, and the marks on the edges of its part shown.
  // A change repaints everything.
  void Place(const Placement& place, const std::vector<EdgeMark>& marks);
  const Placement& Placed() const { return place_; }
  const std::vector<EdgeMark>& Marks() const { return marks_; }
  // The terminal answered that it has left and right margins.
  void SetMargins(bool margins) { options_.margins = margins; }
  // Forgets what the terminal shows: the next frame repaints everything.
  void Invalidate();
  // Sends colours in another mode from the next frame on, which repaints
  // everything.
  void SetColors(ColorMode colors);
  // Under 40 x 12 nothing of the PC screen is shown: frames show only a
  // message asking for a larger terminal, and the screen waits in video
  // memory.
  bool TooSmall() const { return columns_ < kMinColumns || rows_ < kMinRows; }
  int Columns() const { return columns_; }

  // Appends what gives the terminal's scroll region and margins back the
  // whole screen (nothing when it has them): before anything but the writer
  // writes there.
  void ReleaseScrollRegion(std::string& out);

  // Appends to `out` the bytes that bring the terminal from the last frame
  // to `video` (nothing when they already agree). Only the dirty spans of
  // `video` are compared, every cell after Invalidate(); the caller clears
  // the spans once the frame is sent. A non-text mode shows a blank screen.
  void Frame(const Video& video, std::string& out);

 private:
  struct Cell {
    uint8_t ch = 0, attr = 0;
    bool operator==(const Cell&) const = default;
  };
  static_assert(sizeof(Cell) == 2, "a row of cells is laid out as text memory");
  enum class Visibility : uint8_t { kUnknown, kHidden, kShown };
  // A band of rows [top, bottom] (0-based) moved by `lines` rows, up or down.
  struct Scroll {
    int top = 0, bottom = -1, lines = 0;
    bool up = true;
  };

  // The cells of each row to compare, and the rows whose cells are all
  // written whatever the terminal shows.
  struct Spans {
    std::array<DirtySpan, kRows> span{};
    std::array<bool, kRows> force{};
  };
  // What painting changes of the writer's picture of the terminal.
  struct Painted {
    std::array<Cell, kCells> shown;
    int row, column;
    std::optional<Pen> pen;
    uint8_t pen_attr;
  };

  void PaintCells(const uint8_t* memory, const Video& video, std::string& out);
  void PaintSpans(const uint8_t* memory, const Spans& spans, std::string& out);
  void PaintRow(const uint8_t* memory, int row, int first, int last, bool force, int only,
                std::string& out);
  Painted Save() const;
  void Restore(const Painted& painted);
  bool ClearScreen(const uint8_t* memory, std::string& out);
  bool FindScroll(const uint8_t* memory, Scroll& scroll) const;
  void ApplyScroll(const uint8_t* memory, const Scroll& scroll, std::string& out);
  int EraseRun(const uint8_t* memory, int row, int column, bool force, std::string& out);
  void ResendGap(const uint8_t* memory, int row, int column, std::string& out);
  int Repeat(const uint8_t* memory, int row, int column, std::string& out);
  void PutCell(int row, int column, Cell cell, std::string& out);
  void SetPen(uint8_t attr, std::string& out);
  bool Erasable(uint8_t attr) const;
  // The terminal cell of a PC cell; the PC cells shown end before these.
  int TermRow(int row) const { return row - place_.first_row + place_.top; }
  int TermColumn(int column) const { return column - place_.first_column + place_.left; }
  int RowEnd() const { return place_.first_row + place_.rows; }
  int ColumnEnd() const { return place_.first_column + place_.columns; }
  // The terminal column after which a character written waits to wrap.
  int WrapColumn() const { return margins_set_ ? margin_right_ : columns_ - 1; }
  int RegionBottom() const { return region_set_ ? region_bottom_ : rows_ - 1; }
  bool Masked(int row, int column) const { return masked_[row * kColumns + column]; }
  void SetMargins(int left, int right, std::string& out);
  // Moves the terminal's cursor to a PC cell, or to a terminal cell.
  void MoveTo(int row, int column, std::string& out) {
    MoveToTerminal(TermRow(row), TermColumn(column), out);
  }
  void MoveToTerminal(int row, int column, std::string& out);
  void PlaceCursor(const Video& video, std::string& out);
  void PaintMarks(std::string& out);
  void ShowTooSmall(std::string& out);
  bool RowShows(const uint8_t* memory, int row, int shown_row) const;

  const Glyphs& glyphs_;
  WriterOptions options_;
  int columns_ = kColumns, rows_ = kRows;
  Placement place_;
  std::vector<EdgeMark> marks_;
  std::array<bool, kCells> masked_{};  // PC cells under a mark, not written
  bool marks_shown_ = false;
  bool cells_known_ = false;
  bool message_shown_ = false;
  std::array<Cell, kCells> shown_{};
  std::array<bool, kRows> row_unknown_{};  // rows a scroll uncovered in unknown colours
  std::array<bool, kRows> compare_all_{};  // rows a scroll moved: every cell compared
  int row_ = -1, column_ = -1;             // terminal cursor, 0-based; -1 unknown
  std::optional<Pen> pen_;
  uint8_t pen_attr_ = 0;  // the attribute pen_ was set for
  // The scroll region and the left and right margins the terminal has, in
  // its rows and columns, when they are not the whole screen.
  bool region_set_ = false;
  int region_top_ = 0, region_bottom_ = 0;
  bool margins_set_ = false;
  int margin_left_ = 0, margin_right_ = 0;
  Visibility cursor_ = Visibility::kUnknown;
  int shape_ = -1;  // DECSCUSR value last sent; -1 unknown
};

// The final PC screen as plain rows for the normal screen after the
// program ends: colours kept, trailing blanks and blank rows dropped, each
// row ended by an SGR reset and CR LF. Empty for a non-text mode, and when
// a row is wider than the terminal's `columns` (it would wrap).
std::string ClosingScreen(const Video& video, const Glyphs& glyphs, ColorMode colors,
                          int columns = kColumns);

// The message shown while the terminal is under 40 x 12, as lines that fit in
// `columns` (one line when it fits, else three), then how to leave.
std::vector<std::string> TooSmallMessage(int columns, int rows);

}  // namespace platform::terminal

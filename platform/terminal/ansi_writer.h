#pragma once
// The output side of the terminal: remembers what the terminal shows (the
// cells of the last frame, the cursor, the pen) and turns the virtual PC's
// screen into the bytes of the next frame, sending only what changed.
// Pure: it writes nothing itself.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/terminal/colors.h"
#include "platform/video.h"

namespace platform::terminal {

struct WriterOptions {
  ColorMode colors = ColorMode::k16;
  bool cursor_shapes = true;  // the terminal takes DECSCUSR (CSI n SP q)
};

class AnsiWriter {
 public:
  AnsiWriter(const Glyphs& glyphs, WriterOptions options);

  // The terminal's size in cells. A change forgets what it shows.
  void Resize(int columns, int rows);
  // Forgets what the terminal shows: the next frame repaints everything.
  void Invalidate();
  // Under 80 x 25 the PC screen does not fit: frames show only a message
  // asking for a larger terminal, and the screen waits in video memory.
  bool TooSmall() const { return columns_ < kColumns || rows_ < kRows; }
  int Columns() const { return columns_; }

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
  enum class Visibility : uint8_t { kUnknown, kHidden, kShown };

  void PaintCells(const uint8_t* memory, const Video& video, std::string& out);
  void PutCell(int row, int column, Cell cell, std::string& out);
  void MoveTo(int row, int column, std::string& out);
  void PlaceCursor(const Video& video, std::string& out);
  void ShowTooSmall(std::string& out);

  const Glyphs& glyphs_;
  WriterOptions options_;
  int columns_ = kColumns, rows_ = kRows;
  bool cells_known_ = false;
  bool message_shown_ = false;
  std::array<Cell, kCells> shown_{};
  int row_ = -1, column_ = -1;  // terminal cursor, 0-based; -1 unknown
  std::optional<Pen> pen_;
  Visibility cursor_ = Visibility::kUnknown;
  int shape_ = -1;  // DECSCUSR value last sent; -1 unknown
};

// The final PC screen as plain rows for the normal screen after the
// program ends: colours kept, trailing blanks and blank rows dropped, each
// row ended by an SGR reset and CR LF. Empty for a non-text mode, and when
// a row is wider than the terminal's `columns` (it would wrap).
std::string ClosingScreen(const Video& video, const Glyphs& glyphs, ColorMode colors,
                          int columns = kColumns);

// The message shown while the terminal is too small, as lines that fit in
// `columns` (one line when it fits, else three), then how to leave.
std::vector<std::string> TooSmallMessage(int columns, int rows);

}  // namespace platform::terminal

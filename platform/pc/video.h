#pragma once
// The display adapter: text video memory of the 80 x 25 modes (2, 3, 7), the
// cursor, and the video BIOS calls the system makes, with their PC semantics
// (0-based rows and columns, page 0). Every change to the text memory marks
// the touched cells dirty so that a backend presents only what changed.
#include <array>
#include <cstdint>
#include <string>

#include "platform/pc/graphics_memory.h"

namespace platform {

enum class AdapterKind : uint8_t { kNone, kMono, kCga, kEga, kVga };

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;
inline constexpr int kCells = kColumns * kRows;

struct CursorShape {
  uint8_t start = 6;  // bit 5 set: cursor hidden
  uint8_t end = 7;
  bool Visible() const { return (start & 0x20) == 0; }
};

// Column range [first, last] of one row that changed since the backend last
// looked; empty when first > last.
struct DirtySpan {
  int16_t first = kColumns;
  int16_t last = -1;
  bool Empty() const { return first > last; }
};

// The picture on a graphics screen, for a presentation that names it
// rather than drawing it: its name (code page bytes), size and colours.
struct PictureLabel {
  std::basic_string<uint8_t> name;
  int width = 0, height = 0;
  uint32_t colors = 0;
};

class Video {
 public:
  explicit Video(AdapterKind adapter = AdapterKind::kVga, uint8_t mode = 3);

  // int 10h function 00h: clears the screen, homes the cursor and gives it
  // the mode's default shape.
  void SetMode(uint8_t mode);
  // int 10h function 0Fh.
  uint8_t GetMode() const { return mode_; }
  bool IsTextMode() const { return mode_ == 2 || mode_ == 3 || mode_ == 7; }

  // int 10h functions 01h, 02h, 03h.
  void SetCursorShape(uint8_t start, uint8_t end);
  CursorShape GetCursorShape() const { return shape_; }
  // Any position a window's frame can name is kept as given (0-based, up to
  // a frame word's range), so that a program reading the cursor back finds
  // the row it set even off the screen; writes there change nothing.
  void SetCursorPosition(int row, int column);
  int CursorRow() const { return cursor_row_; }
  int CursorColumn() const { return cursor_column_; }

  // int 10h function 09h: count copies from the cursor on, continuing on the
  // following cells; cells past the end of the page are not written. The
  // cursor does not move.
  void WriteCharAttr(uint8_t ch, uint8_t attr, int count);
  // The same for `count` different characters in one attribute, as a text
  // written a character at a time with the cursor moved on each time would
  // leave the cells. The cursor does not move.
  void WriteChars(const uint8_t* chars, int count, uint8_t attr);
  // Gives `count` cells from the cursor on, on its row only, a new attribute,
  // their characters kept; cells past the row's end are not touched.
  void WriteAttrs(uint8_t attr, int count);
  // int 10h function 08h: the cell under the cursor.
  uint8_t ReadChar() const;
  uint8_t ReadAttr() const;
  // int 10h functions 06h and 07h. lines 0, or more than the rectangle's
  // height, blanks the rectangle; new lines are blanks in attr. Coordinates
  // outside the screen are clamped to it.
  void ScrollUp(int lines, uint8_t attr, int top, int left, int bottom, int right);
  void ScrollDown(int lines, uint8_t attr, int top, int left, int bottom, int right);

  // int 10h AX=1A00h: TRUE when the display combination call is supported.
  bool DisplayCombinationSupported() const { return adapter_ == AdapterKind::kVga; }
  // int 10h AH=12h BL=10h: the BH value returned (FFh when unsupported).
  uint8_t EgaInformation() const;
  // The CRT controller and status ports; reads of the status ports toggle
  // the retrace bits, so a loop that waits on them always ends.
  void PortOut(uint16_t port, uint8_t value);
  uint8_t PortIn(uint16_t port);
  AdapterKind Adapter() const { return adapter_; }

  // The graphics modes' memory and palette (graphics_memory.h): a block
  // move into video memory and the palette calls of int 10h (AX=1002h,
  // AX=1012h, AH=0Bh BH=01h).
  const GraphicsMemory& Graphics() const { return graphics_; }
  void WriteVideoMemory(uint16_t segment, uint32_t offset, const uint8_t* bytes, size_t count);
  void SetPaletteRegisters(const std::array<uint8_t, GraphicsMemory::kPaletteRegisters>& values);
  void SetDacRegisters(int first, int count, const uint8_t* rgb);
  void SelectCgaPalette(uint8_t palette);
  // Cleared by every mode set.
  void SetPictureLabel(PictureLabel label);
  const PictureLabel& Label() const { return label_; }

  // Direct access to the text memory at B800h/B000h (4000 bytes: character,
  // attribute, row after row).
  const std::array<uint8_t, 2 * kCells>& TextMemory() const { return text_; }
  void PokeCell(int index, uint8_t ch, uint8_t attr);
  // `count` cells (character, attribute) from `cells` at `index` on, those
  // outside the screen left out.
  void PokeCells(int index, const uint8_t* cells, int count);
  uint8_t CharAt(int row, int column) const { return text_[2 * (row * kColumns + column)]; }
  uint8_t AttrAt(int row, int column) const { return text_[2 * (row * kColumns + column) + 1]; }

  // Change tracking for the backends.
  const std::array<DirtySpan, kRows>& Dirty() const { return dirty_; }
  void ClearDirty();
  void MarkAllDirty();
  // Counts every change to memory, mode or cursor: a backend compares it to
  // decide whether anything needs presenting.
  uint64_t Generation() const { return generation_; }

 private:
  void MarkDirty(int index, int count);
  void ScrollRect(int lines, uint8_t attr, int top, int left, int bottom, int right, bool up);
  bool AnswersCrtc(uint16_t index_port) const;

  AdapterKind adapter_;
  uint8_t mode_;
  std::array<uint8_t, 2 * kCells> text_{};
  std::array<DirtySpan, kRows> dirty_{};
  CursorShape shape_{};
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  uint64_t generation_ = 0;
  uint8_t crtc_index_[2] = {0, 0};  // colour, mono
  uint8_t crtc_regs_[2][32] = {};   // CRT controller registers
  uint8_t status_toggle_ = 0;
  GraphicsMemory graphics_;
  PictureLabel label_;
};

}  // namespace platform

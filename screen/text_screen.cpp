/*
 * Turns 1-based cells and areas into the 0-based positions the machine's video calls take, and
 * reads keys through a replaceable reader. Attribute changes go through the one screen cursor and
 * put it back, while scrolling and clearing leave it moved. Screen writes stand between hiding and
 * restoring the mouse pointer, which remembers a single state, so these pairs must not be nested.
 */
#include "screen/text_screen.h"

#include <cstring>

namespace screen {

namespace {
constexpr uint8_t kHiddenCursorStart = 0x20;
}

TextScreen::TextScreen(platform::Machine& pc, Mouse& mouse) : pc_(pc), mouse_(mouse) {
  InstallBiosReadKey();
}

void TextScreen::InstallBiosReadKey() {
  // The lambda holds this object's address, so the reader is good only as long as the object lives
  // and stays in place.
  reader_ = [this](uint16_t& code) { return BiosReadKey(code); };
}

void TextScreen::SetAttributeAt(uint16_t attr, Cell at) {
  mouse_.HidePointerForOutput();
  const Cell saved = GetCursor();
  SetCursor(at);
  pc_.video.WriteCharAttr(pc_.video.ReadChar(), static_cast<uint8_t>(attr), 1);
  SetCursor(saved);
  mouse_.RestorePointerAfterOutput();
}

void TextScreen::SetAttributesAt(uint16_t attr, Cell at, int count) {
  mouse_.HidePointerForOutput();
  const Cell saved = GetCursor();
  SetCursor(at);
  pc_.video.WriteAttrs(static_cast<uint8_t>(attr), count);
  SetCursor(saved);
  mouse_.RestorePointerAfterOutput();
}

void TextScreen::ClearScreen(uint16_t attr) {
  // Scroll fills with the attribute of the top-left cell, so that cell is recoloured first; the
  // other way round, the screen would be blanked in its old colours.
  SetAttributeAt(attr, {.row = 1, .column = 1});
  ScrollUp(0, {.top = 1, .left = 1, .height = platform::kRows, .width = platform::kColumns});
  SetCursor({.row = 1, .column = 1});
}

void TextScreen::ScrollUp(int lines, Rect area) { Scroll(lines, area, true); }

void TextScreen::ScrollDown(int lines, Rect area) { Scroll(lines, area, false); }

void TextScreen::Scroll(int lines, Rect area, bool up) {
  SetCursor(area.TopLeft());
  // Both ends are inclusive: top 5 with height 3 gives rows 4 to 6.
  int top = area.top - 1, left = area.left - 1;
  int bottom = top + area.height - 1, right = left + area.width - 1;
  mouse_.HidePointerForOutput();
  // New lines take the attribute the top-left cell has now.
  uint8_t attr = pc_.video.ReadAttr();
  if (up)
    pc_.video.ScrollUp(lines, attr, top, left, bottom, right);
  else
    pc_.video.ScrollDown(lines, attr, top, left, bottom, right);
  mouse_.RestorePointerAfterOutput();
}

void TextScreen::SetCursor(Cell at) { pc_.video.SetCursorPosition(at.row - 1, at.column - 1); }

Cell TextScreen::GetCursor() const {
  return {.row = pc_.video.CursorRow() + 1, .column = pc_.video.CursorColumn() + 1};
}

void TextScreen::HideCursor() { pc_.video.SetCursorShape(kHiddenCursorStart, 0); }

void TextScreen::SetCursorShape(uint8_t start, uint8_t end) {
  if (start == 0 && end == 0) {
    bool mono = pc_.video.GetMode() == 7;
    start = mono ? 11 : 6;
    end = mono ? 12 : 7;
  }
  pc_.video.SetCursorShape(start, end);
}

void TextScreen::WaitRetrace(uint16_t port) {
  // Lets a retrace already under way run out, so that the second loop catches the start of a fresh
  // one, not the tail of this one.
  while (pc_.video.PortIn(port) & 1) {
  }
  while (!(pc_.video.PortIn(port) & 1)) {
  }
}

void TextScreen::CopyScreen(std::span<uint8_t> buffer, bool to_screen) {
  // A buffer under 4000 bytes copies nothing, in either direction.
  if (buffer.size() < 2 * platform::kCells) return;
  mouse_.HidePointerForOutput();
  uint16_t port = pc_.video.GetMode() == 7 ? 0x3BA : 0x3DA;
  const auto& memory = pc_.video.TextMemory();
  // A DOS PC moves one cell a retrace, against the snow of the CGA; the
  // screen here shows nothing between two cells, so the whole copy is made
  // in one piece after one retrace.
  WaitRetrace(port);
  if (to_screen)
    pc_.video.PokeCells(0, buffer.data(), platform::kCells);
  else
    std::memcpy(buffer.data(), memory.data(), 2 * platform::kCells);
  mouse_.RestorePointerAfterOutput();
}

bool TextScreen::BiosReadKey(uint16_t& code) {
  for (;;) {
    pc_.Poll();
    if (auto key = pc_.keyboard.Take()) {
      if (key->character == 0) {
        code = key->scan;
        return true;
      }
      code = key->character;
      return false;
    }
    pc_.Idle();
  }
}

}  // namespace screen

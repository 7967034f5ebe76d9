#include "screen/text_screen.h"

namespace screen {

namespace {
constexpr uint8_t kHiddenCursorStart = 0x20;
}

TextScreen::TextScreen(platform::Machine& pc, Mouse& mouse) : pc_(pc), mouse_(mouse) {
  InstallBiosReadKey();
}

void TextScreen::InstallBiosReadKey() {
  reader_ = [this](uint16_t& code) { return BiosReadKey(code); };
}

void TextScreen::SetAttributeAt(uint16_t attr, int column, int row) {
  mouse_.HidePointerForOutput();
  int saved_column, saved_row;
  GetCursor(saved_column, saved_row);
  SetCursor(column, row);
  pc_.video.WriteCharAttr(pc_.video.ReadChar(), static_cast<uint8_t>(attr), 1);
  SetCursor(saved_column, saved_row);
  mouse_.RestorePointerAfterOutput();
}

void TextScreen::ClearScreen(uint16_t attr) {
  SetAttributeAt(attr, 1, 1);
  ScrollUp(0, 80, 25, 1, 1);
  SetCursor(1, 1);
}

void TextScreen::ScrollUp(int lines, int width, int height, int column, int row) {
  Scroll(lines, width, height, column, row, true);
}

void TextScreen::ScrollDown(int lines, int width, int height, int column, int row) {
  Scroll(lines, width, height, column, row, false);
}

void TextScreen::Scroll(int lines, int width, int height, int column, int row, bool up) {
  SetCursor(column, row);
  int top = row - 1, left = column - 1;
  int bottom = top + height - 1, right = left + width - 1;
  mouse_.HidePointerForOutput();
  // New lines take the attribute the top-left cell has now.
  uint8_t attr = pc_.video.ReadAttr();
  if (up)
    pc_.video.ScrollUp(lines, attr, top, left, bottom, right);
  else
    pc_.video.ScrollDown(lines, attr, top, left, bottom, right);
  mouse_.RestorePointerAfterOutput();
}

void TextScreen::SetCursor(int column, int row) {
  pc_.video.SetCursorPosition(row - 1, column - 1);
}

void TextScreen::GetCursor(int& column, int& row) const {
  column = pc_.video.CursorColumn() + 1;
  row = pc_.video.CursorRow() + 1;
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
  while (pc_.video.PortIn(port) & 1) {
  }
  while (!(pc_.video.PortIn(port) & 1)) {
  }
}

void TextScreen::CopyScreen(std::span<uint8_t> buffer, bool to_screen) {
  if (buffer.size() < 2 * platform::kCells) return;
  mouse_.HidePointerForOutput();
  uint16_t port = pc_.video.GetMode() == 7 ? 0x3BA : 0x3DA;
  const auto& memory = pc_.video.TextMemory();
  for (int i = 0; i < platform::kCells; ++i) {
    WaitRetrace(port);
    if (to_screen)
      pc_.video.PokeCell(i, buffer[2 * i], buffer[2 * i + 1]);
    else
      buffer[2 * i] = memory[2 * i], buffer[2 * i + 1] = memory[2 * i + 1];
  }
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

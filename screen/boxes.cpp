#include "screen/boxes.h"

namespace screen {

namespace {

constexpr uint8_t kShadowAttr = 0x07;

constexpr FrameSet kFrameStyles[8] = {
    {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xC4, 0xB3, 0xB3},  // single
    {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xCD, 0xBA, 0xBA},  // double
    {0xDA, 0xB7, 0xD4, 0xBC, 0xC4, 0xCD, 0xB3, 0xBA},  // single top-left, double bottom-right
    {0xC9, 0xB8, 0xD3, 0xD9, 0xCD, 0xC4, 0xBA, 0xB3},  // double top-left, single bottom-right
    {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xC4, 0xBA, 0xBA},  // single lines, double sides
    {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xCD, 0xB3, 0xB3},  // double lines, single sides
    {0xDB, 0xDB, 0xDF, 0xDF, 0xDB, 0xDF, 0xDB, 0xDB},  // solid blocks
    {0xDC, 0xDC, 0xDF, 0xDF, 0xC4, 0xDF, 0xDB, 0xDB},  // half blocks
};

int ZeroBased(int v) { return v > 0 ? v - 1 : 0; }

}  // namespace

FrameSet FrameStyle(int style) {
  if (style >= 1 && style <= 8) return kFrameStyles[style - 1];
  FrameSet blanks;
  blanks.fill(' ');
  return blanks;
}

void Boxes::WriteAt(state::Bytes text, Cell at, uint16_t attr) {
  size_t n = 0;
  while (n < text.size() && text[n] != 0) ++n;
  text_screen_.HideCursor();
  mouse_.HidePointerForOutput();
  if (n > 0) {
    // The whole text in one call; the cursor is left on its last character,
    // where a character at a time would leave it.
    const int r = ZeroBased(at.row), c = ZeroBased(at.column);
    const int last = c + static_cast<int>(n) - 1;
    pc_.video.SetCursorPosition(r, c);
    pc_.video.WriteChars(text.data(), static_cast<int>(n), static_cast<uint8_t>(attr));
    if (c < platform::kColumns)
      pc_.video.SetCursorPosition(r + last / platform::kColumns, last % platform::kColumns);
    else
      pc_.video.SetCursorPosition(r, last);
  }
  mouse_.RestorePointerAfterOutput();
}

void Boxes::RepeatAt(uint8_t ch, Cell at, uint16_t attr, int count) {
  text_screen_.HideCursor();
  mouse_.HidePointerForOutput();
  pc_.video.SetCursorPosition(ZeroBased(at.row), ZeroBased(at.column));
  pc_.video.WriteCharAttr(ch, static_cast<uint8_t>(attr), count);
  mouse_.RestorePointerAfterOutput();
}

void Boxes::DrawBox(Rect box, const BoxStyle& style) {
  if (Box(box, style, true)) BoxOpened(box);
}

void Boxes::DrawFrame(Rect box, const BoxStyle& style) { Box(box, style, false); }

namespace {

platform::ScreenArea AreaOf(Rect r) {
  const int height = r.height < 1 ? 1 : r.height, width = r.width < 1 ? 1 : r.width;
  return {.top = ZeroBased(r.top),
          .left = ZeroBased(r.left),
          .bottom = ZeroBased(r.top) + height - 1,
          .right = ZeroBased(r.left) + width - 1};
}

}  // namespace

void Boxes::BoxOpened(Rect box) { pc_.backend().BoxOpened(pc_, AreaOf(box)); }

void Boxes::PageOpened() { pc_.backend().PageOpened(pc_); }

void Boxes::ButtonSelected(const Rect* button) {
  const platform::ScreenArea area = button ? AreaOf(*button) : platform::ScreenArea{};
  pc_.backend().ButtonSelected(pc_, button ? &area : nullptr);
}

// A side or corner character: the box writes it as a run of one, the frame
// as a one-character text.
void Boxes::Side(uint8_t ch, Cell at, uint16_t attr, bool fill) {
  if (fill) {
    RepeatAt(ch, at, attr, 1);
  } else {
    uint8_t text[1] = {ch};
    WriteAt(state::Bytes(text, 1), at, attr);
  }
}

void Boxes::Shadow(Cell at) {
  // Shadow cells off the screen are skipped here, so a box may touch the last row or column.
  if (at.row <= platform::kRows && at.column <= platform::kColumns)
    text_screen_.SetAttributeAt(kShadowAttr, at);
}

// A row of shadow cells as one run; columns left of the screen fall on its
// first one, as a cell at a time puts them.
void Boxes::ShadowRow(int row, int first, int last) {
  int c = first;
  for (; c < 1 && c <= last; ++c) Shadow(Cell{.row = row, .column = c});
  if (c <= last) text_screen_.SetAttributesAt(kShadowAttr, Cell{.row = row, .column = c}, last - c + 1);
}

bool Boxes::Box(Rect box, const BoxStyle& style, bool fill) {
  text_screen_.HideCursor();
  const int y = box.top, x = box.left;
  const int h = box.height < 2 ? 2 : box.height, w = box.width < 2 ? 2 : box.width;
  if (x + w >= 82 || y + h >= 27) return false;  // would leave the screen
  const int h1 = h - 1, w1 = w - 1;
  const FrameSet set = FrameStyle(style.frame);
  const uint16_t tl = style.top_left, br = style.bottom_right;
  auto at = [](int row, int column) { return Cell{.row = row, .column = column}; };

  // The body opens from the middle row outwards, two rows at a time.
  int a = y + h1 / 2, b = a;
  do {
    for (int r : {b, a}) {
      Side(set[6], at(r, x), tl, fill);
      if (fill) RepeatAt(' ', at(r, x + 1), style.fill, w1 - 1);
      Side(set[7], at(r, x + w1), br, fill);
    }
    if (style.shadow && x + w1 + 1 < platform::kColumns) {
      Shadow(at(b, x + w1 + 1));
      Shadow(at(a, x + w1 + 1));
    }
    if (a != y + 1) --a;
    ++b;
  } while (b < y + h1);

  Side(set[0], at(y, x), tl, fill);
  RepeatAt(set[4], at(y, x + 1), tl, w1 - 1);
  Side(set[1], at(y, x + w1), tl, fill);
  Side(set[2], at(y + h1, x), br, fill);
  RepeatAt(set[5], at(y + h1, x + 1), br, w1 - 1);
  Side(set[3], at(y + h1, x + w1), br, fill);

  if (style.shadow) {
    Shadow(at(y + h1, x + w1 + 1));
    if (y + h1 + 1 <= platform::kRows) ShadowRow(y + h1 + 1, x + 1, x + w1 + 1);
  }
  return true;
}

}  // namespace screen

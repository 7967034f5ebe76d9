#pragma once
// How the bytes of a stored line become cells of the window image. Drawing
// a line and following one of its buttons both read the in-line codes
// through this one walk, so a button is followed from the cell it is drawn
// in, whatever tabs, runs or colour codes come before it.
#include <cstddef>
#include <cstdint>

#include "state/fixed_text.h"
#include "view/window_image.h"

namespace view {

struct LinePiece {
  enum Kind : uint8_t { kColour, kText, kTab, kRun, kOpen, kClose, kHiddenMark };
  Kind kind = kText;
  uint8_t value = 0;  // the new attribute, or the character the cells show
  int count = 0;      // cells the piece takes in the image
};

// Only so many bytes of a line are read, as many as the work line holds.
inline constexpr size_t kWalkedBytes = 264;

// Calls visit(piece) for each piece of `line` in order while it returns
// true. A code cut short by the end of the line ends the walk. Inside a
// button, F0h starts its hidden target: the plain characters after it take
// no cells until the button closes.
template <class Visit>
void WalkLine(state::Bytes line, uint8_t open, uint8_t close, Visit&& visit) {
  enum { kOutside, kInside, kHidden } state = kOutside;
  const size_t n = line.size() < kWalkedBytes ? line.size() : kWalkedBytes;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t b = line[i];
    LinePiece p{LinePiece::kText, b, 1};
    if (b == kColourCode) {
      if (i + 1 >= n) return;
      p = {LinePiece::kColour, line[++i], 0};
      if (p.value == kColourCode) {  // 0Dh 0Dh c: 0Dh itself when c is 0Dh, else 0
        if (i + 1 >= n) return;
        p.value = line[++i] == kColourCode ? kColourCode : 0;
      }
    } else if (b == kTab) {
      p = {LinePiece::kTab, ' ', 4};
    } else if (b == kRunEscape) {
      if (i + 2 >= n) return;
      p = {LinePiece::kRun, line[i + 2], line[i + 1]};
      i += 2;
    } else if (b == open) {
      state = kInside;
      p.kind = LinePiece::kOpen;
    } else if (b == close) {
      state = kOutside;
      p.kind = LinePiece::kClose;
    } else if (state == kInside && b == kHiddenTarget) {
      state = kHidden;
      p = {LinePiece::kHiddenMark, b, 0};
    } else if (state == kHidden) {
      p.count = 0;
    }
    if (!visit(p)) return;
  }
}

}  // namespace view

#pragma once
// Follows a stored text line byte by byte as the page display reads it:
// colour codes (0Dh and one or two bytes), run escapes (FFh, count,
// character), tabs, and buttons between the chapter's two markers, whose
// text after F0h is hidden (state/line_codes.h). The compiler and the
// writer of sources both ask it where they stand, so that what one writes
// the other reads back; the build's checks and the dump take lines apart
// with it, a piece at a time.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "state/fixed_text.h"
#include "state/line_codes.h"

namespace tools {

// The byte a colour code of attribute 0 ends with (0Dh, 0Dh, any byte but
// 0Dh means attribute 0; the third byte is dropped).
inline constexpr uint8_t kZeroColourFiller = 0x01;

struct Markers {
  std::optional<uint8_t> open, close;  // none: the text has no buttons
};

// The markers of a chapter's lines: its record's, but none in a script
// chapter, whose lines are commands ("[" and "|" are a shell's there).
Markers LineMarkers(uint8_t kind, uint16_t open, uint16_t close);

// One thing a line holds, from a byte where a code may start.
struct LinePiece {
  enum class Kind {
    kChar,    // a byte shown as it is (or, after F0h, part of a hidden target)
    kColour,  // `value` is the attribute
    kTab,
    kRun,    // `count` copies of `value`
    kOpen,   // a button's opening marker
    kClose,  // the closing marker of the button being read
    kHide,   // F0h in a button's visible text: its target follows
  };
  Kind kind = Kind::kChar;
  size_t length = 1;  // bytes of the line it takes
  uint8_t value = 0;  // kChar: the byte
  uint8_t count = 0;
  bool cut = false;  // a colour code or run cut by the end of the line
};

class LineScanner {
 public:
  enum class Button { kOutside, kVisible, kHidden };

  explicit LineScanner(Markers markers) : markers_(markers) {}

  // True when the next byte starts something of its own: it is not inside
  // a colour code or a run escape.
  bool AtCode() const { return pending_ == Pending::kNone; }
  Button InButton() const { return button_; }
  // The next byte, read as F0h, would start a button's hidden part.
  bool HidesNext() const { return AtCode() && button_ == Button::kVisible; }

  void Take(uint8_t b);
  // Reads the piece that starts at line[at] and takes its bytes, as Take
  // would one by one; a code cut by the end of the line takes the rest of
  // it. Inline: the build's checks call it for every piece of every line.
  // Pre: AtCode(), at < line.size().
  LinePiece Next(state::Bytes line, size_t at) {
    const LinePiece piece = Classify(line, at);
    if (piece.cut) {
      for (size_t k = 0; k < piece.length; ++k) Take(line[at + k]);
    } else if (piece.kind == LinePiece::Kind::kOpen) {
      button_ = Button::kVisible;
    } else if (piece.kind == LinePiece::Kind::kClose) {
      button_ = Button::kOutside;
    } else if (piece.kind == LinePiece::Kind::kHide) {
      button_ = Button::kHidden;
    }
    return piece;
  }

 private:
  enum class Pending { kNone, kColour, kColourSecond, kRunCount, kRunChar };

  LinePiece Classify(state::Bytes line, size_t at) const;

  Markers markers_;
  Pending pending_ = Pending::kNone;
  Button button_ = Button::kOutside;
};

// The same order of tests as Take: a marker that is also a code byte reads
// as the code.
inline LinePiece LineScanner::Classify(state::Bytes line, size_t at) const {
  using Kind = LinePiece::Kind;
  const uint8_t b = line[at];
  const size_t left = line.size() - at;
  if (b == state::kColourCode) {
    if (left < 2 || (line[at + 1] == state::kColourCode && left < 3))
      return {Kind::kColour, left, 0, 0, true};
    if (line[at + 1] != state::kColourCode) return {Kind::kColour, 2, line[at + 1], 0, false};
    return {Kind::kColour, 3, line[at + 2] == state::kColourCode ? state::kColourCode : uint8_t{0},
            0, false};
  }
  if (b == state::kRunEscape) {
    if (left < 3) return {Kind::kRun, left, 0, 0, true};
    return {Kind::kRun, 3, line[at + 2], line[at + 1], false};
  }
  if (b == state::kTab) return {Kind::kTab, 1, b, 0, false};
  if (markers_.open && b == *markers_.open) return {Kind::kOpen, 1, b, 0, false};
  if (markers_.close && b == *markers_.close && button_ != Button::kOutside)
    return {Kind::kClose, 1, b, 0, false};
  if (b == state::kHiddenTarget && button_ == Button::kVisible)
    return {Kind::kHide, 1, b, 0, false};
  return {Kind::kChar, 1, b, 0, false};
}

}  // namespace tools

#pragma once
// Follows a stored text line byte by byte as the page display reads it:
// colour codes (0Dh and one or two bytes), run escapes (FFh, count,
// character), tabs, and buttons between the chapter's two markers, whose
// text after F0h is hidden. The compiler and the writer of sources both
// ask it where they stand, so that what one writes the other reads back.
#include <cstdint>
#include <optional>

namespace tools {

inline constexpr uint8_t kColourCode = 0x0D;
inline constexpr uint8_t kTabCode = 0x09;
inline constexpr uint8_t kRunCode = 0xFF;
inline constexpr uint8_t kHiddenMark = 0xF0;
// The byte a colour code of attribute 0 ends with (0Dh, 0Dh, any byte but
// 0Dh means attribute 0; the third byte is dropped).
inline constexpr uint8_t kZeroColourFiller = 0x01;

struct Markers {
  std::optional<uint8_t> open, close;  // none: the text has no buttons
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

 private:
  enum class Pending { kNone, kColour, kColourSecond, kRunCount, kRunChar };

  Markers markers_;
  Pending pending_ = Pending::kNone;
  Button button_ = Button::kOutside;
};

}  // namespace tools

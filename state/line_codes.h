#pragma once
// The bytes that carry structure inside a stored text line, as the page
// display reads them:
//   0Dh A        the text that follows takes attribute A; 0Dh 0Dh 0Dh is
//                attribute 0Dh, 0Dh 0Dh and any other byte attribute 0
//   09h          a tab, four blanks on screen
//   FFh N C      a run: N copies of the character C
//   F0h          inside a button, the start of its hidden target
// A button runs from the chapter's opening marker to its closing one; the
// two marker bytes are fields of the chapter's record, not fixed codes.
// (At the start of a line F0h marks a tag line and FEh the end line: those
// belong to the chapter's structure, see document/chapter_reader.h.)
#include <cstdint>

namespace state {

inline constexpr uint8_t kColourCode = 0x0D;
inline constexpr uint8_t kTab = 0x09;
inline constexpr uint8_t kRunEscape = 0xFF;
inline constexpr uint8_t kHiddenTarget = 0xF0;

}  // namespace state

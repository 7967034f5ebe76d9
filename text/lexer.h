#pragma once
// The lexical operations of script lines: leading blanks, unsigned decimal
// numbers, and the expansion of run escapes that every consumer of chapter
// text applies before use.
//
// A line is a caller's buffer of code page 850 bytes whose text ends at its
// first NUL or at the end of the buffer. Every operation works in place and
// never writes outside the buffer: deletions move the rest of the text to
// the front and clear the bytes they free; insertions are cut at the end of
// the buffer.
#include <cstdint>
#include <span>

#include "state/fixed_text.h"
#include "state/line_codes.h"
#include "state/shared_state.h"

namespace script {

inline constexpr uint8_t kBlank = 0x20;  // the only blank: tabs are not
using state::kRunEscape;                 // FFh, count, character
inline constexpr uint16_t kNumbersMissing = 99;

// Removes the blanks at the front; returns the length of what remains.
uint16_t SkipBlanks(std::span<uint8_t> line);

// Skips leading blanks and takes up to 5 digits off the front (a sixth
// digit starts the next number). TRUE with the value when at least one
// digit was taken and the value fits in 16 bits; otherwise FALSE and value
// 0. `rest` is the length left after the digits.
bool ReadNumber(std::span<uint8_t> line, uint16_t& value, uint16_t& rest);

// Clears all 35 entries of `numbers`, then reads `count` numbers separated
// by blanks into entries 1, 2, .... Returns `count` when all were read
// (the line then holds what follows, without leading blanks) and
// kNumbersMissing when one is missing or malformed, or when `count` is
// above 35.
uint16_t ReadNumbers(std::span<uint8_t> line, uint16_t count, state::ScriptNumberTable& numbers);

// Replaces every run escape (FFh, count, character) by count copies of the
// character. Inserted characters are never taken for the start of another
// escape. An escape is always its three bytes: a count of 0 (a NUL byte)
// removes it and goes on, so the buffer must be clear past its text, as a
// FixedText always is. An escape cut by the end of the buffer cuts the line
// where it starts; a run of NULs ends the line there.
void ExpandRuns(std::span<uint8_t> line);

template <size_t N>
uint16_t SkipBlanks(state::FixedText<N>& line) {
  return SkipBlanks(std::span<uint8_t>(line.Array()));
}
template <size_t N>
uint16_t ReadNumbers(state::FixedText<N>& line, uint16_t count, state::ScriptNumberTable& numbers) {
  return ReadNumbers(std::span<uint8_t>(line.Array()), count, numbers);
}
template <size_t N>
void ExpandRuns(state::FixedText<N>& line) {
  ExpandRuns(std::span<uint8_t>(line.Array()));
}

}  // namespace script

#pragma once
// How the compiler stores a run of one repeated character: as run escapes
// (FFh, count, character) when that is shorter, in pieces of at most 255.
// Authors never write the escapes; the writer of sources must know the
// rule to give back exactly what a document holds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "state/line_codes.h"
#include "tools/authoring/line_scanner.h"

namespace tools {

using ByteString = std::basic_string<uint8_t>;

inline constexpr size_t kShortestRun = 4;  // shorter runs cost no more as they are
inline constexpr size_t kLongestRun = 255;

// Text and pop-up chapters have their runs compressed. Script lines are
// read word by word and keep their characters; tags and names are short.
bool CompressesRuns(uint8_t kind);

// Whether a run of `c` may be compressed: a button marker must stay a
// marker, which a run's characters are not. Inline: the compiler asks for
// every piece of literal text it stores.
inline bool Compressible(uint8_t c, const Markers& markers) {
  return c != markers.open && c != markers.close;
}

// Appends `count` copies of `c` as stored: run escapes of at most 255 while
// at least kShortestRun remain, then the rest as it is. Inline: the
// compiler stores every piece of literal text with it, most of them one
// character long.
inline void AppendRun(ByteString& out, uint8_t c, size_t count) {
  while (count >= kShortestRun) {
    const auto piece = static_cast<uint8_t>(std::min(count, kLongestRun));
    out += {state::kRunEscape, piece, c};
    count -= piece;
  }
  for (; count > 0; --count) out.push_back(c);
}

}  // namespace tools

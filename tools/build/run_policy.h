#pragma once
// How the compiler stores a run of one repeated character: as run escapes
// (FFh, count, character) when that is shorter, in pieces of at most 255.
// Authors never write the escapes; the writer of sources must know the
// rule to give back exactly what a document holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/build/line_scanner.h"

namespace tools {

using ByteString = std::basic_string<uint8_t>;

inline constexpr size_t kShortestRun = 4;  // shorter runs cost no more as they are
inline constexpr size_t kLongestRun = 255;

// Text and pop-up chapters have their runs compressed. Script lines are
// read word by word and keep their characters; tags and names are short.
bool CompressesRuns(uint8_t kind);

// Whether a run of `c` may be compressed: a button marker must stay a
// marker, which a run's characters are not.
bool Compressible(uint8_t c, const Markers& markers);

// Appends `count` copies of `c` as stored: run escapes of at most 255 while
// at least kShortestRun remain, then the rest as it is.
void AppendRun(ByteString& out, uint8_t c, size_t count);

}  // namespace tools

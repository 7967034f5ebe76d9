#pragma once
// Numbers as the document stores them: little-endian, low byte first.
#include <cstddef>
#include <cstdint>

#include "state/fixed_text.h"

namespace document {

// The `n`-byte number (n at most 8) at offset `at` of `bytes`; bytes past
// the end of `bytes` read as 0, as the zeros a short read leaves.
constexpr uint64_t LoadLittle(state::Bytes bytes, size_t at, size_t n) {
  uint64_t value = 0;
  for (size_t i = 0; i < n && at + i < bytes.size(); ++i)
    value |= uint64_t{bytes[at + i]} << (8 * i);
  return value;
}

}  // namespace document

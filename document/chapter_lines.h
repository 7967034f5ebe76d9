#pragma once
// A chapter's data as lines: where the next line ends in the scrambled
// bytes, what kind of line it is, and what each line in turn is to the
// reader. The chapter reader and every tool that walks chapter data follow
// these same rules, so that they can never disagree on where a line or a
// chapter ends.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "state/fixed_text.h"

namespace document {

inline constexpr size_t kMaxLinePiece = 220;    // bytes of a line before it is cut
inline constexpr size_t kLineBufferSize = 261;  // a cut line, and its tag's expansion
inline constexpr size_t kTagLength = 4;         // F0h and three letters
inline constexpr uint8_t kTagMark = 0xF0;
inline constexpr uint8_t kEndMark = 0xFE;

enum class LineKind { kText, kTag, kEnd };

// A line's kind by its first plain byte and its length, NUL included: a
// marked line no longer than its tag is text.
constexpr LineKind KindOf(uint8_t first, size_t length) {
  if (first == kTagMark && length > kTagLength) return LineKind::kTag;
  if (first == kEndMark) return LineKind::kEnd;
  return LineKind::kText;
}

struct LineCut {
  size_t stored = 0;  // bytes the line takes in the data: up to its NUL, or a 220-byte piece
  size_t length =
      0;  // the line as read, NUL included: `stored`, or 221 for a piece (its NUL added)
  LineKind kind = LineKind::kText;
};

// The first `byte` in the `n` bytes at `p`, or null: memchr, inline, for
// the short spans of a line, 16 bytes at a time where the machine can.
inline const void* FindByte(const uint8_t* p, uint8_t byte, size_t n) {
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(static_cast<char>(byte));
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    if (const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, wanted)))
      return p + i + __builtin_ctz(static_cast<unsigned>(mask));
  }
  for (; i < n; ++i)
    if (p[i] == byte) return p + i;
  return nullptr;
#else
  return std::memchr(p, byte, n);
#endif
}

// The line at the start of `scrambled`: up to its NUL (stored as the key
// itself), or its first 220 bytes when no NUL comes before. nullopt when
// the bytes end before the line does. Inline: the reader calls it for
// every line it reads.
inline std::optional<LineCut> CutLine(state::Bytes scrambled, uint8_t key) {
  if (scrambled.empty()) return std::nullopt;
  const size_t span = std::min(scrambled.size(), kMaxLinePiece);
  const void* nul = FindByte(scrambled.data(), key, span);
  // The usual line has its NUL; the first byte is read after the search so
  // that nothing is kept across the call.
  if (nul) [[likely]] {
    const size_t n = static_cast<size_t>(static_cast<const uint8_t*>(nul) - scrambled.data()) + 1;
    return LineCut{n, n, KindOf(static_cast<uint8_t>(scrambled[0] ^ key), n)};
  }
  if (span < kMaxLinePiece) return std::nullopt;
  return LineCut{span, span + 1, KindOf(static_cast<uint8_t>(scrambled[0] ^ key), span + 1)};
}

// What a line is to the reader, given the lines of the chapter before it.
enum class LineRole { kTag, kText, kPassedEnd, kEnd };

// The lines of one chapter in order. A chapter may begin with the end line
// of the chapter before it: one end line before any text line is passed
// over; the next end line ends the chapter (an empty chapter then holds
// only its end line).
class ChapterLines {
 public:
  LineRole Next(LineKind kind) {
    switch (kind) {
      case LineKind::kTag:
        return LineRole::kTag;
      case LineKind::kText:
        text_seen_ = true;
        return LineRole::kText;
      case LineKind::kEnd:
        break;
    }
    if (text_seen_ || end_passed_) return LineRole::kEnd;
    end_passed_ = true;
    return LineRole::kPassedEnd;
  }

 private:
  bool text_seen_ = false;
  bool end_passed_ = false;
};

}  // namespace document

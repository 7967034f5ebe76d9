#include "text/lexer.h"

#include <algorithm>
#include <cstring>

namespace script {

namespace {

constexpr size_t kMaxDigits = 5;

size_t TextLength(std::span<const uint8_t> line) {
  const void* nul = std::memchr(line.data(), 0, line.size());
  return nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - line.data()) : line.size();
}

// Deletes `n` bytes at `at` from a text of `length` bytes; the freed bytes
// at the end become NUL.
void Delete(std::span<uint8_t> line, size_t length, size_t at, size_t n) {
  n = std::min(n, length - at);
  std::memmove(line.data() + at, line.data() + at + n, length - at - n);
  std::memset(line.data() + length - n, 0, n);
}

// The text's length when every escape is taken as its three bytes: a count
// of 0 is a count, not the end of the text. Only the buffer's end cuts an
// escape.
size_t EscapedLength(std::span<const uint8_t> line) {
  // From one escape to the next, the text runs to its NUL.
  size_t i = 0;
  while (i < line.size()) {
    const uint8_t* from = line.data() + i;
    const void* nul = std::memchr(from, 0, line.size() - i);
    const size_t text = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - from)
                            : line.size() - i;
    const void* escape = std::memchr(from, kRunEscape, text);
    if (!escape) return i + text;
    i += static_cast<size_t>(static_cast<const uint8_t*>(escape) - from) + 3;
  }
  return line.size();
}

bool IsDigit(uint8_t b) { return b >= '0' && b <= '9'; }

// Inserts `count` copies of `ch` at `at` in a text of `length` bytes; what
// is pushed past the end of the buffer is lost.
void InsertRun(std::span<uint8_t> line, size_t length, size_t at, size_t count, uint8_t ch) {
  size_t cap = line.size();
  size_t fill_end = std::min(at + count, cap);
  size_t moved = std::min(length - at, cap - fill_end);
  std::memmove(line.data() + fill_end, line.data() + at, moved);
  std::memset(line.data() + at, ch, fill_end - at);
  // Past the old end the buffer may hold anything: end the text anew.
  if (fill_end + moved < cap) line[fill_end + moved] = 0;
}

}  // namespace

uint16_t SkipBlanks(std::span<uint8_t> line) {
  size_t length = TextLength(line);
  size_t blanks = 0;
  while (blanks < length && line[blanks] == kBlank) ++blanks;
  Delete(line, length, 0, blanks);
  return static_cast<uint16_t>(length - blanks);
}

bool ReadNumber(std::span<uint8_t> line, uint16_t& value, uint16_t& rest) {
  size_t length = SkipBlanks(line);
  size_t digits = 0;
  uint32_t number = 0;
  while (digits < kMaxDigits && digits < length && IsDigit(line[digits]))
    number = number * 10 + (line[digits++] - '0');
  Delete(line, length, 0, digits);
  rest = static_cast<uint16_t>(length - digits);
  bool ok = digits > 0 && number <= 0xFFFF;
  value = ok ? static_cast<uint16_t>(number) : 0;
  return ok;
}

uint16_t ReadNumbers(std::span<uint8_t> line, uint16_t count, state::ScriptNumberTable& numbers) {
  numbers.fill(0);
  if (count > state::kScriptNumberCount) return kNumbersMissing;
  for (uint16_t i = 1; i <= count; ++i) {
    uint16_t rest = 0;
    if (!ReadNumber(line, numbers[i], rest)) return kNumbersMissing;
    if (SkipBlanks(line) == 0 && i < count) return kNumbersMissing;
  }
  return count;
}

void ExpandRuns(std::span<uint8_t> line) {
  const size_t cap = line.size();
  size_t length = EscapedLength(line);
  size_t from = 0;
  while (from < length) {
    auto* found = static_cast<uint8_t*>(std::memchr(line.data() + from, kRunEscape, length - from));
    if (!found) return;
    size_t at = static_cast<size_t>(found - line.data());
    if (at + 2 >= cap) {  // the buffer ends inside the escape: cut the line there
      Delete(line, length, at, length - at);
      return;
    }
    size_t count = line[at + 1];
    uint8_t ch = line[at + 2];
    Delete(line, length, at, 3);
    InsertRun(line, length - 3, at, count, ch);
    length = std::min(length - 3 + count, cap);
    if (ch == 0 && count > 0) {  // a run of NULs ends the text where it starts
      std::memset(line.data() + at, 0, length - at);
      return;
    }
    from = at + count;
  }
}

}  // namespace script

/*
 * Splits a tag line into letters and value, and resolves an alias tag to its entry and its two
 * names. The text results are views into the caller's bytes, so they hold only while that buffer
 * stays unchanged.
 */
#include "document/tag_line.h"

#include <algorithm>

#include "document/tag_table.h"
#include "text/lexer.h"

namespace document {

std::optional<TagLine> ExpandTagLine(std::span<uint8_t, kLineBufferSize> line, size_t length) {
  std::fill(line.begin() + static_cast<std::ptrdiff_t>(std::min(length, line.size())), line.end(),
            0);
  script::ExpandRuns(line);
  const size_t text = static_cast<size_t>(std::find(line.begin(), line.end(), 0) - line.begin());
  if (text < kTagLength) return std::nullopt;  // the expansion ate into the tag
  // Only one space is dropped: two spaces after the tag leave one at the start of the value.
  const size_t at = text > kTagLength && line[kTagLength] == ' ' ? kTagLength + 1 : kTagLength;
  return TagLine{std::string_view(reinterpret_cast<const char*>(line.data() + 1), kTagLength - 1),
                 state::Bytes(line.data() + at, text - at), at};
}

std::optional<size_t> AliasSlot(std::string_view letters) {
  if (letters.size() != kAliasLetters.size() + 1 || !letters.starts_with(kAliasLetters) ||
      letters.back() < '0' || letters.back() > '9')
    return std::nullopt;
  return letters.back() == '0' ? size_t{9} : static_cast<size_t>(letters.back() - '1');
}

std::optional<AliasValue> SplitAlias(state::Bytes value) {
  static constexpr uint8_t kSeparator[] = {'=', '='};
  const size_t at = value.find(state::Bytes(kSeparator, 2));
  if (at == state::Bytes::npos) return std::nullopt;
  // Later separators stay in the target: A==B==C gives A and B==C.
  return AliasValue{value.substr(0, at), value.substr(at + 2)};
}

}  // namespace document

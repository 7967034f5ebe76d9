#pragma once
// A tag line taken apart as the reader applies it: the tag's letters, its
// value, and an alias value's two names. Tools that check what a chapter's
// tags will do use the same functions.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "document/chapter_lines.h"
#include "state/fixed_text.h"

namespace document {

struct TagLine {
  std::string_view letters;  // the three letters after the mark
  state::Bytes value;        // what follows the tag and one space after it
  size_t value_at = 0;       // where the value starts in the line buffer
};

// Expands the run escapes of the tag line held in `line` (its first
// `length` bytes; the rest of the buffer is cleared first, since the
// expansion reads escapes whole and no byte past the line may take part)
// and splits it into tag and value. The views point into `line`. nullopt
// when the expansion leaves less than the tag.
std::optional<TagLine> ExpandTagLine(std::span<uint8_t, kLineBufferSize> line, size_t length);

// The alias entry a tag sets, counted from 0: AL1 to AL9 set entries 0 to
// 8, AL0 sets entry 9. nullopt for any other tag.
std::optional<size_t> AliasSlot(std::string_view letters);

struct AliasValue {
  state::Bytes name, target;  // as written: not yet cut or padded to 20
};

// An alias value "name==target", split at its first "=="; nullopt when it
// holds none (the tag then changes nothing).
std::optional<AliasValue> SplitAlias(state::Bytes value);

}  // namespace document

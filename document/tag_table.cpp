#include "document/tag_table.h"

#include <algorithm>
#include <unordered_map>

#include "document/tag_line.h"

namespace document {

namespace {

// Each row has three letters (an alias's two and its digit), letters and a
// directive no other row has, and the member its kind of value needs (the
// text accessors are function addresses, which not every build can compare
// while compiling: the tests check those).
constexpr bool RowsAgree() {
  for (const TagRule& r : kTagTable) {
    const bool fits = r.value == TagValue::kFlag     ? r.flag && !r.number && !r.aliases
                      : r.value == TagValue::kNumber ? r.number && !r.flag && !r.aliases
                      : r.value == TagValue::kAlias  ? r.aliases && !r.flag && !r.number
                                                     : !r.flag && !r.number && !r.aliases;
    if (!fits || r.letters.size() != (r.value == TagValue::kAlias ? 2u : 3u)) return false;
    for (const TagRule& o : kTagTable)
      if (&o != &r && (o.letters == r.letters || o.directive == r.directive)) return false;
  }
  return true;
}
static_assert(RowsAgree(), "a tag row names the field its value needs, and letters of its own");

}  // namespace

const TagRule* FindTag(std::string_view letters) {
  const TagRule* rule =
      std::find_if(std::begin(kTagTable), std::end(kTagTable), [&](const TagRule& r) {
        return r.value == TagValue::kAlias ? AliasSlot(letters).has_value() : r.letters == letters;
      });
  return rule == std::end(kTagTable) ? nullptr : rule;
}

// Looked up for every tag line a source holds: hashed, not searched.
const TagRule* FindTagDirective(std::string_view directive) {
  static const std::unordered_map<std::string_view, const TagRule*> by_directive = [] {
    std::unordered_map<std::string_view, const TagRule*> map;
    for (const TagRule& r : kTagTable) map.emplace(r.directive, &r);
    return map;
  }();
  auto it = by_directive.find(directive);
  return it == by_directive.end() ? nullptr : it->second;
}

}  // namespace document

/*
 * Checks the table of tag rules against itself: a row with a text value must have working
 * accessors for a descriptor field, and a row must be found again by its letters and by its
 * directive. The tests loop over the table, so a new row is covered without a change here.
 */
#include "document/tag_table.h"

#include <gtest/gtest.h>

#include <string>

namespace document {
namespace {

bool TextKind(TagValue v) {
  return v == TagValue::kLookupName || v == TagValue::kName || v == TagValue::kText;
}

// A text row's field keeps the whole capacity, padded to the name's size
// only when the row says so; the other rows have no text field.
TEST(TagTable, TextFieldsHoldTheirCapacity) {
  for (const TagRule& rule : kTagTable) {
    SCOPED_TRACE(std::string(rule.letters));
    if (!TextKind(rule.value)) {
      EXPECT_FALSE(rule.text.get || rule.text.set);
      continue;
    }
    ASSERT_TRUE(rule.text.get && rule.text.set);
    state::ChapterDescriptor c;
    const std::string longest(rule.capacity, 'x');
    rule.text.set(c, state::AsBytes(longest), false);
    EXPECT_EQ(rule.text.get(c), state::AsBytes(longest));
    // The shorter text follows one that filled the field, so leftover x's would show. A lookup
    // name is padded with spaces to kChapterNameLength, and other texts stay "ab".
    rule.text.set(c, state::AsBytes("ab"), rule.value == TagValue::kLookupName);
    const std::string kept = rule.value == TagValue::kLookupName
                                 ? "ab" + std::string(state::kChapterNameLength - 2, ' ')
                                 : "ab";
    EXPECT_EQ(rule.text.get(c), state::AsBytes(kept));
  }
}

TEST(TagTable, RowsAreFoundByLettersAndByDirective) {
  for (const TagRule& rule : kTagTable) {
    // An alias row's letters lack the digit that a real tag carries, so one is added. Comparing
    // addresses also shows that no other row answers first.
    const std::string letters =
        std::string(rule.letters) + (rule.value == TagValue::kAlias ? "1" : "");
    EXPECT_EQ(FindTag(letters), &rule) << letters;
    EXPECT_EQ(FindTagDirective(rule.directive), &rule) << rule.directive;
  }
  const TagRule* alias = FindTag("AL1");
  ASSERT_NE(alias, nullptr);
  EXPECT_EQ(alias->value, TagValue::kAlias);
  EXPECT_EQ(FindTag("AL0"), alias);
  for (std::string_view other : {"ALX", "AL", "AL10", "XYZ", "tit", ""})
    EXPECT_EQ(FindTag(other), nullptr) << other;
  EXPECT_EQ(FindTagDirective("tag"), nullptr);
  EXPECT_EQ(FindTagDirective("TIT"), nullptr);
}

}  // namespace
}  // namespace document

/*
 * Checks the parsing of tag lines: a marker byte 0xF0, three letters and a value, with run-length
 * escapes expanded in the line's own buffer. ExpandTagLine yields the letters, the value and its
 * place in the buffer, or nothing when no full tag is left. AliasSlot and SplitAlias are tested
 * apart, on plain strings.
 */
#include "document/tag_line.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace document {
namespace {

std::string Text(state::Bytes b) { return std::string(b.begin(), b.end()); }

TEST(ExpandTagLine, SplitsTagAndValueDroppingOneSpace) {
  // The lengths are given by hand because the strings contain the NUL that ends the line. Some
  // literals are split since a hex escape swallows any hex digit after it, such as the B of BRO.
  // In the last case FF 03 'b' expands to three b's, so "a" becomes "abbb".
  struct Case {
    std::string line;  // as cut, NUL included
    std::string letters, value;
    size_t value_at;
  } cases[] = {
      {std::string("\xF0TIT Bonjour\0", 13), "TIT", "Bonjour", 5},
      {std::string("\xF0TITBonjour\0", 12), "TIT", "Bonjour", 4},
      {std::string("\xF0TIT  deux\0", 11), "TIT", " deux", 5},
      {std::string("\xF0"
                   "BRO\0",
                   5),
       "BRO", "", 4},
      {std::string("\xF0TIT a\xFF\x03"
                   "b\0",
                   10),
       "TIT", "abbb", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::array<uint8_t, kLineBufferSize> buffer{};
    std::memcpy(buffer.data(), c.line.data(), c.line.size());
    std::optional<TagLine> tag = ExpandTagLine(buffer, c.line.size());
    ASSERT_TRUE(tag.has_value());
    EXPECT_EQ(tag->letters, c.letters);
    EXPECT_EQ(Text(tag->value), c.value);
    EXPECT_EQ(tag->value_at, c.value_at);
  }
}

// An escape whose count is the line's NUL is removed and expansion goes
// on: what an earlier, longer line left in the buffer must not join in.
TEST(ExpandTagLine, BytesPastTheLineTakeNoPart) {
  std::array<uint8_t, kLineBufferSize> buffer;
  // A buffer full of zeros would hide a read past the line, as the value would end there anyway.
  buffer.fill('x');
  const std::string line("\xF0TIT a\xFF\0", 8);
  std::memcpy(buffer.data(), line.data(), line.size());
  std::optional<TagLine> tag = ExpandTagLine(buffer, line.size());
  ASSERT_TRUE(tag.has_value());
  EXPECT_EQ(Text(tag->value), "a");
}

TEST(ExpandTagLine, NothingWhenTheExpansionEatsIntoTheTag) {
  std::array<uint8_t, kLineBufferSize> buffer{};
  const std::string line(
      "\xF0"
      "AB\xFF\x03\0",
      6);  // a run of NULs ends the line after "AB"
  std::memcpy(buffer.data(), line.data(), line.size());
  EXPECT_FALSE(ExpandTagLine(buffer, line.size()).has_value());
}

TEST(AliasSlot, AL1ToAL9AreTheFirstNineAndAL0TheTenth) {
  EXPECT_EQ(AliasSlot("AL1"), 0u);
  EXPECT_EQ(AliasSlot("AL9"), 8u);
  EXPECT_EQ(AliasSlot("AL0"), 9u);
  // '/' and ':' are the characters just before '0' and just after '9', so they catch a digit range
  // that is one too wide.
  for (const char* other : {"ALA", "AL/", "AL:", "AM1", "TIT", "AL"})
    EXPECT_FALSE(AliasSlot(other)) << other;
}

TEST(SplitAlias, CutsAtTheFirstDoubleEquals) {
  std::optional<AliasValue> a = SplitAlias(state::AsBytes("A==B"));
  ASSERT_TRUE(a);
  EXPECT_EQ(Text(a->name), "A");
  EXPECT_EQ(Text(a->target), "B");
  // The first "==" is at index 1, so the target starts at index 3 and keeps the third '=' and the
  // later "==".
  std::optional<AliasValue> b = SplitAlias(state::AsBytes("x===y==z"));
  ASSERT_TRUE(b);
  EXPECT_EQ(Text(b->name), "x");
  EXPECT_EQ(Text(b->target), "=y==z");
  EXPECT_FALSE(SplitAlias(state::AsBytes("A=B")));
}

}  // namespace
}  // namespace document

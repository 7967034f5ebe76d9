/*
 * Checks how chapter data is cut into lines and how the order of line kinds decides where a
 * chapter ends. `CutLine` takes scrambled bytes and gives the size and kind of the first line, or
 * nothing when that line is not complete. `ChapterLines` then turns each kind into a role, and
 * remembers what came before.
 */
#include "document/chapter_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/scramble.h"

namespace document {
namespace {

constexpr uint8_t kKey = 0x5A;

std::basic_string<uint8_t> Scrambled(const std::string& plain) {
  std::basic_string<uint8_t> bytes(plain.begin(), plain.end());
  Scramble(bytes, kKey);
  return bytes;
}

TEST(CutLine, EndsAtTheNulOrAfter220BytesAndNeedsTheWholeLine) {
  struct Case {
    const char* what;
    std::string plain;  // the data from the line on
    bool whole;
    // `stored` counts the bytes taken from the data, `length` the bytes of the piece with its NUL.
    // For 219 characters both are 220; for 221 the cut comes after 220 bytes, so `stored` is 220
    // and the added NUL makes `length` 221.
    size_t stored, length;
    LineKind kind;
  } cases[] = {
      {"a text line", std::string("abc\0next", 8), true, 4, 4, LineKind::kText},
      {"an empty line", std::string("\0", 1), true, 1, 1, LineKind::kText},
      {"219 bytes and the NUL", std::string(219, 'a') + '\0', true, 220, 220, LineKind::kText},
      {"a 220-byte piece gets a NUL", std::string(221, 'a') + '\0', true, 220, 221,
       LineKind::kText},
      {"a tag line", std::string("\xF0TIT\0", 5), true, 5, 5, LineKind::kTag},
      {"a marked line of 4 bytes is text", std::string("\xF0TI\0", 4), true, 4, 4, LineKind::kText},
      {"an end line", std::string("\xFE\0", 2), true, 2, 2, LineKind::kEnd},
      {"the data ends inside the line", "abc", false, 0, 0, LineKind::kText},
      {"no data", "", false, 0, 0, LineKind::kText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::basic_string<uint8_t> bytes = Scrambled(c.plain);
    std::optional<LineCut> cut = CutLine(bytes, kKey);
    ASSERT_EQ(cut.has_value(), c.whole);
    // A refused line has no cut, so its size and kind must not be read.
    if (!cut) continue;
    EXPECT_EQ(cut->stored, c.stored);
    EXPECT_EQ(cut->length, c.length);
    EXPECT_EQ(cut->kind, c.kind);
  }
}

TEST(ChapterLines, OneLeadingEndLineIsPassedOverAndTheNextEndsTheChapter) {
  using K = LineKind;
  using R = LineRole;
  struct Case {
    const char* what;
    std::vector<K> kinds;
    std::vector<R> roles;
  } cases[] = {
      {"text then the end", {K::kText, K::kEnd}, {R::kText, R::kEnd}},
      {"the end of the chapter before",
       {K::kEnd, K::kText, K::kEnd},
       {R::kPassedEnd, R::kText, R::kEnd}},
      {"an empty chapter", {K::kEnd, K::kEnd}, {R::kPassedEnd, R::kEnd}},
      {"tags are not text",
       {K::kTag, K::kEnd, K::kTag, K::kEnd},
       {R::kTag, R::kPassedEnd, R::kTag, R::kEnd}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a fresh object, because an end line already passed over is remembered
    // between calls.
    ChapterLines lines;
    std::vector<R> roles;
    for (K kind : c.kinds) roles.push_back(lines.Next(kind));
    EXPECT_EQ(roles, c.roles);
  }
}

}  // namespace
}  // namespace document

/*
 * Runs the line scanners on fixed-size, NUL-padded buffers made by Buffer and reads what they
 * leave with Text. The scanners work in place: what they consume leaves the front of the buffer,
 * and runs are expanded within it, so the tests check the remaining text as well as the returned
 * values.
 */
#include "text/lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace script {
namespace {

// A line buffer of `capacity` bytes holding `text`, NUL-padded.
std::vector<uint8_t> Buffer(const std::string& text, size_t capacity = 64) {
  std::vector<uint8_t> b(capacity, 0);
  // Text that fills the capacity leaves no NUL behind it; the ExpandRuns cases with a capacity of
  // 4 or 5 rely on this.
  std::copy(text.begin(), text.begin() + static_cast<long>(std::min(text.size(), capacity)),
            b.begin());
  return b;
}

// The text of a buffer up to its NUL or its end.
std::string Text(const std::vector<uint8_t>& b) {
  std::string s;
  for (uint8_t c : b) {
    if (c == 0) break;
    s += static_cast<char>(c);
  }
  return s;
}

TEST(SkipBlanks, RemovesLeadingSpacesOnly) {
  struct Case {
    std::string in, out;
    uint16_t length;
  } cases[] = {
      {"   ABC", "ABC", 3}, {"    ", "", 0}, {"\tA", "\tA", 2}, {"", "", 0}, {"A  ", "A  ", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    std::vector<uint8_t> line = Buffer(c.in);
    EXPECT_EQ(SkipBlanks(line), c.length);
    EXPECT_EQ(Text(line), c.out);
  }
}

TEST(ReadNumber, RestCountsTheBlanksAfterTheDigits) {
  std::vector<uint8_t> line = Buffer("  12  x");
  uint16_t value = 0, rest = 0;
  EXPECT_TRUE(ReadNumber(line, value, rest));
  EXPECT_EQ(value, 12);
  // The rest is the length of all that remains, with its blanks: two spaces and the x.
  EXPECT_EQ(rest, 3);
  EXPECT_EQ(Text(line), "  x");
}

// A number takes at most five digits, so "123456" reads as 12345 and 6, while 70000 is refused
// because it does not fit 16 bits. A failure after a good number keeps it, as in "12 x"; a count
// of 36 fails with nothing stored, not even the 1.
TEST(ReadNumbers, Cases) {
  struct Case {
    std::string in;
    uint16_t count;
    uint16_t status;
    std::vector<uint16_t> numbers;  // entries 1, 2, ...; all others must be 0
    std::string rest;               // checked when the numbers were read
  } cases[] = {
      {"12 34", 2, 2, {12, 34}, ""},
      {"12", 2, 99, {12}, ""},
      {"12 x", 2, 99, {12}, ""},
      {"123456", 2, 2, {12345, 6}, ""},
      {"70000", 1, 99, {}, ""},
      {"65535", 1, 1, {65535}, ""},
      {"00000", 1, 1, {0}, ""},
      {"007", 1, 1, {7}, ""},
      {"-5", 1, 99, {}, ""},
      {"1,2", 2, 99, {1}, ""},
      {"1 2 3 4 hello", 3, 3, {1, 2, 3}, "4 hello"},
      {"7 8   text", 2, 2, {7, 8}, "text"},
      {"  5", 1, 1, {5}, ""},
      {"", 1, 99, {}, ""},
      {"1", 36, 99, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in + " count " + std::to_string(c.count));
    std::vector<uint8_t> line = Buffer(c.in);
    state::ScriptNumberTable numbers;
    numbers.fill(4321);  // whatever a previous call left
    EXPECT_EQ(ReadNumbers(line, c.count, numbers), c.status);
    state::ScriptNumberTable expected{};
    // Entry 0 holds no number but is compared too, so the 4321 put there must have been cleared.
    std::copy(c.numbers.begin(), c.numbers.end(), expected.begin() + 1);
    EXPECT_EQ(numbers, expected);
    if (c.status != kNumbersMissing) {
      EXPECT_EQ(Text(line), c.rest);
    }
  }
}

// An escape is three bytes: FFh, a count and the byte to repeat. A count of 0 drops all three, so
// FFh 0 x y leaves y.
TEST(ExpandRuns, Cases) {
  // Some literals are split after a count because a following hex digit, such as b or c, would be
  // taken into the \x escape. Those that hold a NUL give their length, since a plain C string
  // would end there.
  struct Case {
    const char* what;
    std::string in;
    size_t capacity;
    std::string out;
  } cases[] = {
      {"a run",
       "a\xFF\x05"
       "bc",
       64, "abbbbbc"},
      {"a count of 0", std::string("\xFF\x00xy", 4), 64, "y"},
      {"no escape", "plain", 64, "plain"},
      {"a run of FFh", "\xFF\x03\xFF", 64, "\xFF\xFF\xFF"},
      {"inserted bytes are not escapes", "\xFF\x02\xFF\x03x", 64, "\xFF\xFF\x03x"},
      {"two runs",
       "\xFF\x02"
       "a-\xFF\x03"
       "b",
       64, "aa-bbb"},
      {"cut at the buffer",
       "ab\xFF\x0Az"
       "cd",
       8, "abzzzzzz"},
      {"the tail pushed out",
       "ab\xFF\x04z"
       "cdefg",
       10, "abzzzzcdef"},
      {"an escape cut by the text's end", "ab\xFF\x05", 64, "ab"},
      {"an escape with no count", "ab\xFF", 64, "ab"},
      {"an escape cut by the buffer's end", "ab\xFF\x05", 4, "ab"},
      {"a run of NULs ends the line",
       std::string("ab\xFF\x02\x00"
                   "cd",
                   7),
       64, "ab"},
      {"a full buffer without NUL",
       "ab\xFF\x02"
       "c",
       5, "abcc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> line = Buffer(c.in, c.capacity);
    ExpandRuns(line);
    EXPECT_EQ(Text(line), c.out);
    EXPECT_EQ(line.size(), c.capacity);
  }
}

TEST(ExpandRuns, AGrownLineIsEndedAnewOverWhatFollowedIt) {
  std::vector<uint8_t> line = Buffer(
      "a\xFF\x05"
      "b");
  // The four bytes a, FFh, 5, b grow to six, so the old NUL at index 4 is overwritten and a new
  // one must land at index 6, where a Z stands.
  std::fill(line.begin() + 5, line.end(), 'Z');  // stale bytes past the NUL
  ExpandRuns(line);
  EXPECT_EQ(Text(line), "abbbbb");
}

}  // namespace
}  // namespace script

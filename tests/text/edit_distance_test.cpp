/*
 * Holds EditDistanceAtMost to its contract in two ways: hand-picked pairs with known answers, then
 * random pairs compared with FullDistance, a slow full-table reference. A distance within the
 * limit must come back exactly; a larger one comes back as the limit plus one, whatever its true
 * size.
 */
#include "text/edit_distance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace text {
namespace {

TEST(EditDistanceAtMost, CountsEditsUpToTheLimit) {
  const std::string long_name(60, 'n');
  struct Case {
    std::string a, b;
    size_t limit, expected;
  } cases[] = {
      {"sommaire", "sommaire", 2, 0},
      {"Sommaire", "sOMMAIRE", 2, 0},       // ASCII case aside
      {"somaire", "sommaire", 2, 1},        // an insertion
      {"sommairre", "sommaire", 2, 1},      // a deletion
      {"sommaiRe", "sommaise", 2, 1},       // a substitution
      {"somamire", "sommaire", 2, 1},       // neighbours swapped
      {"ab", "ba", 1, 1},
      {"", "abc", 5, 3},
      {"abc", "", 5, 3},
      {"", "", 0, 0},
      {"aide", "exemples", 2, 3},           // far: the limit plus one
      {"a", "abcdefgh", 2, 3},              // lengths alone too far apart
      {"abcdef", "badcfe", 10, 3},          // three swaps
      {long_name, long_name + "x", 2, 1},   // rows past the stack's
      {long_name + "ab", long_name + "ba", 1, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EditDistanceAtMost(c.a, c.b, c.limit), c.expected) << c.a << " / " << c.b;
}

// The whole table, three rows kept, no limit: what the cut-off must agree with.
size_t FullDistance(const std::string& a, const std::string& b) {
  // d[i][j] is the distance between the first i bytes of a and the first j of b.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                          d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // Two neighbours swapped cost one edit: for "ab" and "ba", d[2][2] is 2 by substitutions,
      // and d[0][0] + 1 brings it down to 1.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

TEST(EditDistanceAtMost, StopsOnlyWhenTheDistanceIsPastTheLimit) {
  std::mt19937 random(24);
  auto word = [&random] {
    std::string w(random() % 9, 'a');
    // Three letters make matches and swaps frequent. They stay lower-case because FullDistance
    // compares bytes as they are, while the function under test ignores ASCII case.
    for (char& c : w) c = static_cast<char>('a' + random() % 3);
    return w;
  };
  for (int n = 0; n < 3000; ++n) {
    const std::string a = word(), b = word();
    const size_t limit = random() % 5;
    // With a true distance of 4 and a limit of 2, both sides must be 3.
    EXPECT_EQ(EditDistanceAtMost(a, b, limit), std::min(FullDistance(a, b), limit + 1))
        << a << " / " << b << " within " << limit;
  }
}

}  // namespace
}  // namespace text

#include "text/edit_distance.h"

#include <algorithm>
#include <array>
#include <vector>

namespace text {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Names are short: their three rows fit on the stack.
constexpr size_t kShortName = 48;

}  // namespace

// Three rows of the table are enough for the swap. No cell is less than
// the row above's least (a swap's cell, two rows up, is at most one less
// than the cell it reaches over), so once a row is past the limit the
// distance is too.
size_t EditDistanceAtMost(std::string_view a, std::string_view b, size_t limit) {
  const size_t apart = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
  if (apart > limit) return limit + 1;
  const size_t width = b.size() + 1;
  std::array<size_t, 3 * (kShortName + 1)> small;
  std::vector<size_t> large;
  size_t* cells = small.data();
  if (width > kShortName + 1) {
    large.resize(3 * width);
    cells = large.data();
  }
  size_t* before = cells;
  size_t* last = cells + width;
  size_t* row = cells + 2 * width;
  for (size_t j = 0; j < width; ++j) last[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    size_t lowest = row[0];
    for (size_t j = 1; j < width; ++j) {
      const size_t cost = Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1;
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + cost});
      if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) &&
          Lower(a[i - 2]) == Lower(b[j - 1]))
        row[j] = std::min(row[j], before[j - 2] + 1);
      lowest = std::min(lowest, row[j]);
    }
    if (lowest > limit) return limit + 1;
    std::swap(before, last);
    std::swap(last, row);
  }
  return std::min(last[b.size()], limit + 1);
}

}  // namespace text

/*
 * Judges, orders and words what a build has to say, and finds the near names its messages suggest.
 * Diagnostics are kept with the kind they were recorded under; whether a mistake counts as an
 * error is decided by the `tolerant` passed in each time, so Failed and FormatDiagnostic agree
 * only when given the same value.
 */
#include "tools/authoring/diagnostics.h"

#include <algorithm>
#include <tuple>

namespace tools {

bool Diagnostics::Failed(bool tolerant) const {
  return std::any_of(all_.begin(), all_.end(),
                     [&](const Diagnostic& d) { return d.Fails(tolerant); });
}

std::vector<Diagnostic> Diagnostics::Sorted() const {
  std::vector<Diagnostic> sorted = all_;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Diagnostic& a, const Diagnostic& b) {
    return std::tie(a.where.file, a.where.line, a.where.column) <
           std::tie(b.where.file, b.where.line, b.where.column);
  });
  return sorted;
}

namespace {

// Folds ASCII letters only; accented letters must match byte for byte.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Edits (insertion, deletion, substitution, swap of two neighbours) from a
// to b, case aside.
size_t Distance(std::string_view a, std::string_view b) {
  // d[i][j] is the distance from the first i bytes of `a` to the first j of `b`.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t cost = Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // Two crossed neighbours cost one edit instead of two substitutions: "Fond" to "Fnod" is 1.
      if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) &&
          Lower(a[i - 2]) == Lower(b[j - 1]))
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

}  // namespace

std::optional<std::string> Nearest(std::string_view word,
                                   const std::vector<std::string>& candidates) {
  // Short words allow one edit, longer ones two: more would suggest
  // anything for anything.
  const size_t allowed = word.size() <= 4 ? 1 : 2;
  const std::string* best = nullptr;
  // Starting one past the limit makes the single test below refuse candidates that are too far,
  // and keep the first of those that tie.
  size_t best_distance = allowed + 1;
  for (const std::string& c : candidates) {
    const size_t d = Distance(word, c);
    if (d < best_distance) best = &c, best_distance = d;
  }
  if (!best) return std::nullopt;
  return *best;
}

std::string DidYouMean(std::string_view word, const std::vector<std::string>& candidates) {
  const std::optional<std::string> best = Nearest(word, candidates);
  return best ? " (did you mean \"" + *best + "\"?)" : std::string();
}

std::string FormatDiagnostic(const Diagnostic& d, bool tolerant) {
  std::string out = d.where.file;
  if (d.where.line > 0) out += std::string(":") + std::to_string(d.where.line);
  // A column means nothing without its line, so it is left out when the line is 0.
  if (d.where.line > 0 && d.where.column > 0)
    out += std::string(":") + std::to_string(d.where.column);
  out += d.Fails(tolerant) ? ": error: " : ": warning: ";
  return out + d.message;
}

}  // namespace tools

#include "tools/authoring/diagnostics.h"

#include <algorithm>

#include "text/edit_distance.h"

namespace tools {

bool Diagnostics::Failed(bool tolerant) const {
  return std::any_of(all_.begin(), all_.end(),
                     [&](const Diagnostic& d) { return d.Fails(tolerant); });
}

std::vector<int> Diagnostics::OrderKey(const Location& at) const {
  std::vector<int> key = {at.line, at.column};
  std::string file = at.file;
  // Includes nest a bounded depth and never include themselves; the bound
  // holds however the map was filled.
  for (size_t depth = 0; depth <= included_at_.size(); ++depth) {
    const auto it = included_at_.find(file);
    if (it == included_at_.end()) break;
    key.insert(key.begin(), {it->second.line, it->second.column});
    file = it->second.file;
  }
  return key;
}

std::vector<Diagnostic> Diagnostics::Sorted() const {
  std::vector<std::pair<std::vector<int>, size_t>> order;
  for (size_t i = 0; i < all_.size(); ++i) order.emplace_back(OrderKey(all_[i].where), i);
  std::stable_sort(order.begin(), order.end());
  std::vector<Diagnostic> sorted;
  for (const auto& [key, i] : order) sorted.push_back(all_[i]);
  return sorted;
}

std::optional<std::string> Nearest(std::string_view word,
                                   const std::vector<std::string>& candidates) {
  // Short words allow one edit, longer ones two: more would suggest
  // anything for anything.
  const size_t allowed = word.size() <= 4 ? 1 : 2;
  const std::string* best = nullptr;
  size_t best_distance = allowed + 1;
  for (const std::string& c : candidates) {
    // Each edit changes the length by one at most.
    const size_t apart = c.size() > word.size() ? c.size() - word.size() : word.size() - c.size();
    if (apart >= best_distance) continue;
    const size_t d = text::EditDistanceAtMost(word, c, best_distance - 1);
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
  // A message about no file is the command's own.
  std::string out = d.where.file.empty() ? "lisezmoi-build" : d.where.file;
  if (d.where.line > 0) out += std::string(":") + std::to_string(d.where.line);
  if (d.where.line > 0 && d.where.column > 0)
    out += std::string(":") + std::to_string(d.where.column);
  out += d.Fails(tolerant) ? ": error: " : ": warning: ";
  return out + d.message;
}

}  // namespace tools

/*
 * Decides whether collected diagnostics mean failure and formats one for display; both functions
 * count a mistake as an error unless the caller is tolerant, so the two conditions must stay the
 * same.
 */
#include "tools/build/diagnostics.h"

#include <algorithm>

namespace tools {

bool Diagnostics::Failed(bool tolerant) const {
  return std::any_of(all_.begin(), all_.end(), [&](const Diagnostic& d) {
    return d.kind == Diagnostic::Kind::kError || (d.kind == Diagnostic::Kind::kMistake && !tolerant);
  });
}

std::string FormatDiagnostic(const Diagnostic& d, bool tolerant) {
  std::string out = d.where.file;
  if (d.where.line > 0) out += std::string(":") + std::to_string(d.where.line);
  // A column is shown only behind a line number.
  if (d.where.line > 0 && d.where.column > 0) out += std::string(":") + std::to_string(d.where.column);
  bool error = d.kind == Diagnostic::Kind::kError || (d.kind == Diagnostic::Kind::kMistake && !tolerant);
  out += error ? ": error: " : ": warning: ";
  return out + d.message;
}

}  // namespace tools

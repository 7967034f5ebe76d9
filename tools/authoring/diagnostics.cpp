#include "tools/authoring/diagnostics.h"

#include <algorithm>

namespace tools {

bool Diagnostics::Failed(bool tolerant) const {
  return std::any_of(all_.begin(), all_.end(),
                     [&](const Diagnostic& d) { return d.Fails(tolerant); });
}

std::string FormatDiagnostic(const Diagnostic& d, bool tolerant) {
  std::string out = d.where.file;
  if (d.where.line > 0) out += std::string(":") + std::to_string(d.where.line);
  if (d.where.line > 0 && d.where.column > 0)
    out += std::string(":") + std::to_string(d.where.column);
  out += d.Fails(tolerant) ? ": error: " : ": warning: ";
  return out + d.message;
}

}  // namespace tools

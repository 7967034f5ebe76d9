/*
 * Decides what may be compressed and stores a run either as escapes or as plain bytes.
 */
#include "tools/build/run_policy.h"

#include <algorithm>

#include "state/chapter.h"

namespace tools {

bool CompressesRuns(uint8_t kind) { return kind == state::kKindText || kind == state::kKindPopup; }

bool Compressible(uint8_t c, const Markers& markers) {
  return c != markers.open && c != markers.close;
}

void AppendRun(ByteString& out, uint8_t c, size_t count) {
  if (count < kShortestRun) {
    out.append(count, c);
    return;
  }
  // For 257 copies, one escape takes 255; the 2 left are below kShortestRun and go to the plain
  // append.
  while (count >= kShortestRun) {
    size_t piece = std::min(count, kLongestRun);
    out.push_back(kRunCode);
    out.push_back(static_cast<uint8_t>(piece));
    out.push_back(c);
    count -= piece;
  }
  out.append(count, c);
}

}  // namespace tools

/*
 * Decides from the kind byte alone; script, picture and unknown kinds get false.
 */
#include "tools/authoring/run_policy.h"

#include "state/chapter.h"

namespace tools {

bool CompressesRuns(uint8_t kind) { return kind == state::kKindText || kind == state::kKindPopup; }

}  // namespace tools

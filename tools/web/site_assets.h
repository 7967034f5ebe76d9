#pragma once
// The style sheet and the page script every site carries, built into the
// command from tools/web/assets/.
#include <string_view>

namespace web {

extern const std::string_view kStyleSheet;
extern const std::string_view kPageScript;

}  // namespace web

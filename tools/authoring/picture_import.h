#pragma once
// The picture of a picture chapter, from its file: a PCX file is stored as
// it is; a PNG file is converted to PCX, 256 colours when it fits in
// 320 x 200, 16 colours when it fits in 640 x 480 (the reader's graphics
// modes). Colours are kept exactly: a picture with more colours than its
// size allows is refused, not dithered.
#include <string>
#include <string_view>
#include <variant>

#include "tools/authoring/run_policy.h"

namespace tools {

// The PCX bytes, or why the file cannot be a picture. A file whose name
// ends in ".pcx" is taken as it is, whatever it holds.
std::variant<ByteString, std::string> ImportPicture(std::string_view file_name,
                                                    std::string_view file_bytes);

}  // namespace tools

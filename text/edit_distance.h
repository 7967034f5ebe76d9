#pragma once
// How far apart two names are, for the hints that name the closest
// chapter or directive to a word typed wrong.
#include <cstddef>
#include <string_view>

namespace text {

// Edits (insertion, deletion, substitution, swap of two neighbours) from a
// to b, the case of ASCII letters aside.
size_t EditDistance(std::string_view a, std::string_view b);

}  // namespace text

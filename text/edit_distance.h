#pragma once
// How far apart two names are, for the hints that name the closest
// chapter or directive to a word typed wrong.
#include <cstddef>
#include <string_view>

namespace text {

// Edits (insertion, deletion, substitution, swap of two neighbours) from a
// to b, the case of ASCII letters aside, when they are at most `limit`;
// else limit + 1. A hint only wants the close names, and a far one is
// given up after a few rows.
size_t EditDistanceAtMost(std::string_view a, std::string_view b, size_t limit);

}  // namespace text

#pragma once
// RGB pixels as a PNG file, written by libpng.
#include <cstdint>
#include <string>
#include <vector>

namespace web {

// `rgb` holds width x height pixels of 3 bytes; empty on failure.
std::string EncodePng(const std::vector<uint8_t>& rgb, int width, int height);

}  // namespace web

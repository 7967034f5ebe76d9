#pragma once
// Writes PCX pictures, version 5 with run-length coding, in the two forms
// the reader shows best: 256 colours in one plane of 8 bits (the palette
// after the picture, behind a 0Ch byte) and 16 colours in four planes of
// 1 bit (the palette in the header).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/authoring/run_policy.h"

namespace tools {

using Rgb = std::array<uint8_t, 3>;

struct IndexedImage {
  uint16_t width = 0, height = 0;
  std::vector<uint8_t> pixels;  // palette indices, row by row from the top
  std::vector<Rgb> palette;     // at most 256 (16 for the planar form)
};

ByteString EncodePcx256(const IndexedImage& image);
ByteString EncodePcx16(const IndexedImage& image);

}  // namespace tools

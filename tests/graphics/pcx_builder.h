#pragma once
// PCX pictures made by the tests: a header with the fields the reader
// looks at, and lines run-length coded as one stream, so that runs cross
// line ends wherever the bytes allow.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace graphics_test {

using ByteString = std::basic_string<uint8_t>;

struct PcxHeader {
  uint8_t manufacturer = 10, version = 5, encoding = 1, bits = 8;
  uint16_t xmin = 0, ymin = 0, xmax = 319, ymax = 199;
  std::array<uint8_t, 48> palette16{};
  uint8_t planes = 1;
  uint16_t bytes_per_line = 320;
};

inline ByteString HeaderBytes(const PcxHeader& h) {
  ByteString b(128, 0);
  auto word = [&b](int at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  b[0] = h.manufacturer;
  b[1] = h.version;
  b[2] = h.encoding;
  b[3] = h.bits;
  word(4, h.xmin);
  word(6, h.ymin);
  word(8, h.xmax);
  word(10, h.ymax);
  for (int i = 0; i < 48; ++i) b[16 + i] = h.palette16[i];
  b[65] = h.planes;
  word(66, h.bytes_per_line);
  return b;
}

// Runs of up to 63 equal bytes; a single byte with both top bits set is
// written as a run of 1.
inline ByteString RunLengthCode(const ByteString& raw) {
  ByteString out;
  for (size_t i = 0; i < raw.size();) {
    size_t n = 1;
    while (i + n < raw.size() && raw[i + n] == raw[i] && n < 63) ++n;
    if (n > 1 || (raw[i] & 0xC0) == 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | n));
    out.push_back(raw[i]);
    i += n;
  }
  return out;
}

// A whole picture: header, coded data and, for a 256-colour one, the 0Ch
// marker and its 768 palette bytes.
inline ByteString Pcx(const PcxHeader& h, const ByteString& coded,
                      const std::vector<uint8_t>* palette256 = nullptr) {
  ByteString b = HeaderBytes(h) + coded;
  if (palette256) {
    b.push_back(0x0C);
    b.append(palette256->begin(), palette256->end());
  }
  return b;
}

}  // namespace graphics_test

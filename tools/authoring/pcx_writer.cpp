/*
 * Turns an indexed picture into PCX bytes, as one plane of whole indices or as four planes of
 * single bits. Both encoders write a 128-byte header, then code each row by itself from one reused
 * line buffer, so no run goes past the end of a row. Only the 256-colour form appends a palette;
 * the other relies on the 16 entries in the header.
 */
#include "tools/authoring/pcx_writer.h"

namespace tools {

namespace {

constexpr size_t kHeaderLength = 128;
constexpr uint8_t kPaletteMark = 0x0C;
constexpr size_t kLongestPcxRun = 63;

// Low byte first: 640 (0280h) is stored as 80 02.
void Put16(ByteString& b, size_t at, unsigned v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

ByteString Header(const IndexedImage& image, uint8_t bits, uint8_t planes,
                  unsigned bytes_per_line) {
  ByteString h(kHeaderLength, 0);
  h[0] = 10;  // manufacturer
  h[1] = 5;   // version: palette information present
  h[2] = 1;   // run-length coding
  h[3] = bits;
  Put16(h, 8, image.width - 1u);
  Put16(h, 10, image.height - 1u);
  Put16(h, 12, 72);
  Put16(h, 14, 72);
  for (size_t i = 0; i < 16 && i < image.palette.size(); ++i)
    for (size_t k = 0; k < 3; ++k) h[16 + i * 3 + k] = image.palette[i][k];
  h[65] = planes;
  Put16(h, 66, bytes_per_line);
  Put16(h, 68, 1);  // colour palette
  Put16(h, 70, image.width);
  Put16(h, 72, image.height);
  return h;
}

// One scan line, every plane of it, coded in runs of at most 63 bytes; a
// single byte with its two top bits clear stands for itself.
void EncodeLine(ByteString& out, const ByteString& line) {
  for (size_t i = 0; i < line.size();) {
    size_t n = 1;
    while (i + n < line.size() && n < kLongestPcxRun && line[i + n] == line[i]) ++n;
    // The count sits in the low six bits, hence the limit of 63. A lone byte of C0h or more would
    // read as a count, so it gets a count of 1: 05 05 05 C8 07 becomes C3 05 C1 C8 07.
    if (n > 1 || (line[i] & 0xC0) == 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | n));
    out.push_back(line[i]);
    i += n;
  }
}

// Rounds up to whole 16-bit words: 5 bits take 2 bytes, 40 bits take 6.
unsigned EvenBytes(unsigned bits) { return ((bits + 15) / 16) * 2; }

}  // namespace

ByteString EncodePcx256(const IndexedImage& image) {
  const unsigned bpl = EvenBytes(image.width * 8u);
  ByteString out = Header(image, 8, 1, bpl);
  // Never cleared between rows: each row overwrites all `width` bytes, and a padding byte stays 0.
  ByteString line(bpl, 0);
  for (unsigned y = 0; y < image.height; ++y) {
    for (unsigned x = 0; x < image.width; ++x) line[x] = image.pixels[size_t{y} * image.width + x];
    EncodeLine(out, line);
  }
  out.push_back(kPaletteMark);
  for (size_t i = 0; i < 256; ++i)
    for (size_t k = 0; k < 3; ++k)
      out.push_back(i < image.palette.size() ? image.palette[i][k] : 0);
  return out;
}

ByteString EncodePcx16(const IndexedImage& image) {
  const unsigned bpl = EvenBytes(image.width);
  ByteString out = Header(image, 1, 4, bpl);
  ByteString line(size_t{bpl} * 4, 0);
  for (unsigned y = 0; y < image.height; ++y) {
    // Bits are only ORed in below, so the previous row's must go first.
    std::fill(line.begin(), line.end(), 0);
    for (unsigned x = 0; x < image.width; ++x) {
      uint8_t index = image.pixels[size_t{y} * image.width + x];
      // Bit p of the index goes to plane p, leftmost pixel in the top bit. With bpl 80, index 5 at
      // x = 10 sets 20h in bytes 1 and 161. Index bits above the fourth are dropped.
      for (unsigned p = 0; p < 4; ++p)
        if (index >> p & 1) line[p * bpl + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    EncodeLine(out, line);
  }
  return out;
}

}  // namespace tools

/*
 * Models the video memory, palette and DAC of the graphics modes and turns them into RGB pixels.
 * Reset comes first: it sizes the one buffer the mode uses and loads its default colours, and
 * later calls work on what it left. Port writes set the map mask that Write consults for the
 * planar modes. ToRgb reads pixels back through PixelValue, then the palette registers (skipped in
 * mode 13h), then the DAC, so a palette or DAC change recolours the next picture without touching
 * stored pixels.
 */
#include "platform/pc/graphics_memory.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// The 16 colours of the CGA-compatible modes, 6-bit components.
constexpr uint8_t kCgaColors[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                       {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                       {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                       {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

void SetDac(std::array<uint8_t, 768>& dac, int n, uint8_t r, uint8_t g, uint8_t b) {
  dac[3 * n] = r;
  dac[3 * n + 1] = g;
  dac[3 * n + 2] = b;
}

// The first 64 DAC registers of the 350- and 480-line modes: palette
// register values in the EGA layout, bits 0-2 the high bits of blue, green
// and red, bits 3-5 their low bits.
void LoadEgaColors(std::array<uint8_t, 768>& dac) {
  for (int v = 0; v < 64; ++v) {
    auto level = [v](int high, int low) {
      // The high bit adds 42 and the low bit 21, giving levels 0, 21, 42 and 63. Value 14h has
      // red's high bit and green's low bit, so it becomes (42, 21, 0), brown.
      return static_cast<uint8_t>(((v >> high) & 1) * 42 + ((v >> low) & 1) * 21);
    };
    SetDac(dac, v, level(2, 5), level(1, 4), level(0, 3));
  }
}

// The first 64 DAC registers of the 200-line modes: bit 4 is intensity and
// bits 0-2 blue, green and red, as a CGA monitor reads them.
void LoadCgaColors(std::array<uint8_t, 768>& dac) {
  for (int v = 0; v < 64; ++v) {
    // Bits 3 and 5 are ignored, so colours repeat within the 64 registers. Value 13h gives 3 | 8 =
    // 11, light cyan.
    const uint8_t* c = kCgaColors[(v & 7) | ((v & 0x10) ? 8 : 0)];
    SetDac(dac, v, c[0], c[1], c[2]);
  }
}

// The 256 registers of mode 13h: the 16 colours, 16 greys, then three
// intensities of a 24-step hue circle at three saturations, then black.
void LoadVgaColors(std::array<uint8_t, 768>& dac) {
  // The entries set below end at 32 + 9 x 24 = 248, so registers 248 to 255 keep this black.
  dac.fill(0);
  for (int n = 0; n < 16; ++n) SetDac(dac, n, kCgaColors[n][0], kCgaColors[n][1], kCgaColors[n][2]);
  constexpr uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int n = 0; n < 16; ++n) SetDac(dac, 16 + n, kGreys[n], kGreys[n], kGreys[n]);
  // Steps from the lowest to the highest level of each saturation.
  constexpr uint8_t kSteps[3][3][5] = {
      {{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63}},
      {{0, 7, 14, 21, 28}, {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28}},
      {{0, 4, 8, 12, 16}, {8, 10, 12, 14, 16}, {11, 12, 13, 15, 16}}};
  int n = 32;
  for (const auto& intensity : kSteps) {
    for (const auto& s : intensity) {
      // Each run of four stops one step short of its end level, because the next run starts there;
      // six runs thus give 24 hues with no repeated corner.
      const uint8_t lo = s[0], hi = s[4];
      // Blue to magenta to red to yellow to green to cyan and back to blue.
      for (int i = 0; i < 4; ++i) SetDac(dac, n++, s[i], lo, hi);
      for (int i = 0; i < 4; ++i) SetDac(dac, n++, hi, lo, s[4 - i]);
      for (int i = 0; i < 4; ++i) SetDac(dac, n++, hi, s[i], lo);
      for (int i = 0; i < 4; ++i) SetDac(dac, n++, s[4 - i], hi, lo);
      for (int i = 0; i < 4; ++i) SetDac(dac, n++, lo, hi, s[i]);
      for (int i = 0; i < 4; ++i) SetDac(dac, n++, lo, s[4 - i], hi);
    }
  }
}

// Adding 31 before the division rounds to the nearest value: 21 becomes 85, 42 becomes 170, and 63
// exactly 255.
uint8_t SixToEight(uint8_t v) { return static_cast<uint8_t>((v * 255 + 31) / 63); }

}  // namespace

GraphicsGeometry GeometryOf(uint8_t mode) {
  switch (mode) {
    case 0x04:
      return {320, 200, 4};
    case 0x06:
      return {640, 200, 2};
    case 0x10:
      return {640, 350, 16};
    case 0x12:
      return {640, 480, 16};
    case 0x13:
      return {320, 200, 256};
    default:
      // The 0 x 0 size makes PixelValue return 0 everywhere and ToRgb produce an empty picture.
      return {};
  }
}

void GraphicsMemory::Reset(uint8_t mode) {
  mode_ = mode;
  geometry_ = GeometryOf(mode);
  // Both buffers are emptied and at most one is filled again; Write takes an empty buffer to mean
  // that the mode does not decode that segment.
  planes_.clear();
  cga_.clear();
  sequencer_.fill(0);
  controller_.fill(0);
  // All four planes start enabled, so a write before any port access reaches each of them.
  sequencer_[kMapMaskIndex] = 0x0F;
  sequencer_index_ = controller_index_ = 0;
  palette_.fill(0);
  dac_.fill(0);
  switch (mode) {
    case 0x04:
    case 0x06:
      cga_.assign(kCgaSize, 0);
      // Bright colours: palette 1 in mode 4, white on black in mode 6.
      palette_[1] = mode == 0x04 ? 0x13 : 0x17;
      palette_[2] = 0x15;
      palette_[3] = 0x17;
      LoadCgaColors(dac_);
      break;
    case 0x10:
    case 0x12: {
      planes_.assign(4 * kPlaneSize, 0);
      constexpr uint8_t kDefault[16] = {0,    1,    2,    3,    4,    5,    0x14, 7,
                                        0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
      // Only 16 of the 17 registers are copied; the overscan stays 0 from the fill above.
      std::copy(std::begin(kDefault), std::end(kDefault), palette_.begin());
      LoadEgaColors(dac_);
      break;
    }
    case 0x13:
      planes_.assign(64000, 0);
      for (int i = 0; i < 16; ++i) palette_[i] = static_cast<uint8_t>(i);
      LoadVgaColors(dac_);
      break;
    default:
      break;
  }
}

bool GraphicsMemory::PortOut(uint16_t port, uint8_t value) {
  switch (port) {
    case kSequencerIndexPort:
      // The mask keeps the index inside the 8-entry register array, which the data port uses
      // without a further check.
      sequencer_index_ = value & 0x07;
      return true;
    case kSequencerIndexPort + 1:
      sequencer_[sequencer_index_] = value;
      return true;
    case kGraphicsControllerIndexPort:
      controller_index_ = value & 0x0F;
      return true;
    case kGraphicsControllerIndexPort + 1:
      controller_[controller_index_] = value;
      return true;
    default:
      return false;
  }
}

bool GraphicsMemory::PortIn(uint16_t port, uint8_t& value) const {
  switch (port) {
    case kSequencerIndexPort:
      value = sequencer_index_;
      return true;
    case kSequencerIndexPort + 1:
      value = sequencer_[sequencer_index_];
      return true;
    case kGraphicsControllerIndexPort:
      value = controller_index_;
      return true;
    case kGraphicsControllerIndexPort + 1:
      value = controller_[controller_index_];
      return true;
    default:
      return false;
  }
}

void GraphicsMemory::Write(uint16_t segment, uint32_t offset, const uint8_t* bytes, size_t count) {
  auto copy_into = [&](uint8_t* base, size_t size) {
    // This test must come before the subtraction, which would wrap for an offset past the end. In
    // mode 13h, 20 bytes at offset 63990 are cut to 10.
    if (offset >= size) return;
    std::memcpy(base + offset, bytes, std::min<size_t>(count, size - offset));
  };
  if (segment == kCgaSegment && !cga_.empty()) {
    copy_into(cga_.data(), cga_.size());
  } else if (segment == kGraphicsSegment && mode_ == 0x13) {
    // Mode 13h also uses planes_, but with only 64000 bytes, so it must be handled before the
    // planar case, whose later planes start beyond that.
    copy_into(planes_.data(), planes_.size());
  } else if (segment == kGraphicsSegment && !planes_.empty()) {
    // Each enabled plane receives the same bytes and the others keep theirs: mask 05h changes
    // planes 0 and 2 only.
    for (int p = 0; p < 4; ++p)
      if (MapMask() & (1 << p)) copy_into(planes_.data() + p * kPlaneSize, kPlaneSize);
  }
}

void GraphicsMemory::SetPaletteRegisters(const std::array<uint8_t, kPaletteRegisters>& values) {
  // Six bits keep each value within the first 64 DAC registers, the ones the palette modes load.
  for (int i = 0; i < kPaletteRegisters; ++i) palette_[i] = values[i] & 0x3F;
}

void GraphicsMemory::SetDacRegisters(int first, int count, const uint8_t* rgb) {
  for (int i = 0; i < count; ++i) {
    const int n = first + i;
    // Skipping rather than stopping keeps rgb in step with the register: from first = -1, register
    // 0 still takes the second triple.
    if (n < 0 || n > 255) continue;
    SetDac(dac_, n, rgb[3 * i] & 0x3F, rgb[3 * i + 1] & 0x3F, rgb[3 * i + 2] & 0x3F);
  }
}

void GraphicsMemory::SetCgaPalette(uint8_t palette) {
  // Only bit 0 changes, so brightness is kept: palette 0 turns 13h, 15h, 17h into 12h, 14h, 16h.
  for (int i = 1; i <= 3; ++i)
    palette_[i] = static_cast<uint8_t>((palette_[i] & 0xFE) | (palette & 1));
}

std::array<uint8_t, 3> GraphicsMemory::Dac(int n) const {
  n &= 0xFF;
  return {dac_[3 * n], dac_[3 * n + 1], dac_[3 * n + 2]};
}

uint8_t GraphicsMemory::PixelValue(int x, int y) const {
  if (x < 0 || y < 0 || x >= geometry_.width || y >= geometry_.height) return 0;
  switch (mode_) {
    case 0x04: {
      // Pixel (5, 3) is in the odd bank, at 2000h + 1 x 80 + 1; its two bits are shifted down by
      // 4, as the leftmost pixel holds the top bits.
      const uint8_t b = cga_[(y & 1) * kCgaBank + (y >> 1) * 80 + x / 4];
      return (b >> (6 - 2 * (x & 3))) & 3;
    }
    case 0x06: {
      const uint8_t b = cga_[(y & 1) * kCgaBank + (y >> 1) * 80 + x / 8];
      return (b >> (7 - (x & 7))) & 1;
    }
    case 0x10:
    case 0x12: {
      const size_t at = static_cast<size_t>(y) * 80 + x / 8;
      uint8_t v = 0;
      // Plane p supplies bit p of the colour number, and all four planes are read at the same
      // offset.
      for (int p = 0; p < 4; ++p) v |= ((planes_[p * kPlaneSize + at] >> (7 - (x & 7))) & 1) << p;
      return v;
    }
    case 0x13:
      return planes_[static_cast<size_t>(y) * 320 + x];
    default:
      return 0;
  }
}

void GraphicsMemory::ToRgb(std::vector<uint8_t>& out) const {
  const int w = geometry_.width, h = geometry_.height;
  out.resize(static_cast<size_t>(w) * h * 3);
  // Each colour number's RGB once, then one look-up a pixel.
  std::array<uint8_t, 256 * 3> rgb{};
  for (int v = 0; v < 256; ++v) {
    // Mode 13h pixels index the DAC directly. The other modes yield at most 15, so repeating the
    // palette over the rest of the table is harmless.
    const int reg = mode_ == 0x13 ? v : palette_[v & 0x0F];
    const std::array<uint8_t, 3> c = Dac(reg);
    for (int k = 0; k < 3; ++k) rgb[3 * v + k] = SixToEight(c[k]);
  }
  uint8_t* px = out.data();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x, px += 3) std::memcpy(px, &rgb[3 * PixelValue(x, y)], 3);
  }
}

}  // namespace platform

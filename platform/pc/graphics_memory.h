#pragma once
// The graphics side of the display adapter: the video memory of modes 4, 6
// (CGA, B800h, even rows in the first 8 KiB bank and odd rows in the
// second), 10h and 12h (four planes at A000h, written through the
// sequencer's map mask) and 13h (one byte a pixel at A000h); the registers
// the picture code programs (map mask, graphics controller mode register,
// the 16 palette registers and the overscan, the DAC, the CGA palette); and
// the screen as RGB pixels through the palette in force.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

inline constexpr uint16_t kGraphicsSegment = 0xA000;
inline constexpr uint16_t kCgaSegment = 0xB800;
inline constexpr uint16_t kSequencerIndexPort = 0x3C4;
inline constexpr uint16_t kGraphicsControllerIndexPort = 0x3CE;
inline constexpr uint8_t kMapMaskIndex = 2;
inline constexpr uint8_t kGraphicsModeIndex = 5;

// What one graphics mode looks like.
struct GraphicsGeometry {
  int width = 0, height = 0;  // 0 x 0: not a graphics mode
  int colors = 0;
  bool Valid() const { return width > 0; }
};
GraphicsGeometry GeometryOf(uint8_t mode);

class GraphicsMemory {
 public:
  static constexpr size_t kPlaneSize = 0x10000;
  static constexpr size_t kCgaSize = 0x4000;
  static constexpr size_t kCgaBank = 0x2000;
  static constexpr int kPaletteRegisters = 17;  // 16 and the overscan

  // A BIOS mode set: memory cleared, registers and palette as the BIOS
  // leaves them for `mode`. A text mode leaves no graphics memory.
  void Reset(uint8_t mode);
  const GraphicsGeometry& Geometry() const { return geometry_; }
  uint8_t Mode() const { return mode_; }

  // Sequencer and graphics controller ports (index then data). TRUE when
  // the port is one of them.
  bool PortOut(uint16_t port, uint8_t value);
  bool PortIn(uint16_t port, uint8_t& value) const;
  uint8_t MapMask() const { return sequencer_[kMapMaskIndex] & 0x0F; }
  uint8_t GraphicsModeRegister() const { return controller_[kGraphicsModeIndex]; }

  // A block move to segment:offset. At A000h the planar modes write each
  // byte into every plane the map mask enables (write mode 0); mode 13h
  // takes one byte a pixel. B800h takes the CGA modes' memory. Bytes that
  // fall outside the mode's memory are dropped; in a text mode, or at a
  // segment the mode does not decode, nothing is written.
  void Write(uint16_t segment, uint32_t offset, const uint8_t* bytes, size_t count);

  // int 10h AX=1002h: the 16 palette registers and the overscan.
  void SetPaletteRegisters(const std::array<uint8_t, kPaletteRegisters>& values);
  // int 10h AX=1012h: `count` DAC registers from `first`, 3 six-bit
  // components each (higher bits are dropped, as the DAC keeps 6).
  void SetDacRegisters(int first, int count, const uint8_t* rgb);
  // int 10h AH=0Bh BH=01h: CGA colour palette 0 or 1 (bit 0 of palette
  // registers 1 to 3, as the EGA and VGA BIOS do it).
  void SetCgaPalette(uint8_t palette);

  const std::array<uint8_t, kPaletteRegisters>& PaletteRegisters() const { return palette_; }
  // DAC register n as 3 six-bit components.
  std::array<uint8_t, 3> Dac(int n) const;

  // The CGA modes' 16 KiB at B800h (empty in the other modes).
  const std::vector<uint8_t>& CgaMemory() const { return cga_; }
  // The colour number of pixel (x, y): the bits read from memory, before
  // the palette.
  uint8_t PixelValue(int x, int y) const;
  // The screen, Width x Height pixels of 3 bytes (red, green, blue, 0-255)
  // row after row from the top, through the palette in force.
  void ToRgb(std::vector<uint8_t>& out) const;

 private:
  uint8_t mode_ = 3;
  GraphicsGeometry geometry_{};
  std::vector<uint8_t> planes_;  // 4 x kPlaneSize for 10h and 12h; 64000 for 13h
  std::vector<uint8_t> cga_;     // kCgaSize for 4 and 6
  std::array<uint8_t, 8> sequencer_{};
  std::array<uint8_t, 16> controller_{};
  uint8_t sequencer_index_ = 0, controller_index_ = 0;
  std::array<uint8_t, kPaletteRegisters> palette_{};
  std::array<uint8_t, 256 * 3> dac_{};
};

}  // namespace platform

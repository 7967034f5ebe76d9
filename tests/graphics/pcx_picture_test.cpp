/*
 * Runs PCX pictures through PcxPicture on a headless machine and checks what reaches video memory
 * and the screen. A test builds a header and coded lines, and PictureRig::Show wraps them in a
 * temporary file and calls ShowPicture. A callback queued beforehand copies the mode, the graphics
 * memory and the screen while the picture waits for its key. Pixel checks read that copy, since
 * the text mode is back once the call returns.
 */
#include "graphics/pcx_picture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <optional>

#include "platform/headless/headless_backend.h"
#include "screen/devices.h"
#include "tests/graphics/pcx_builder.h"
#include "tests/graphics/png_image.h"
#include "tools/docwriter/docwriter.h"

namespace graphics {
namespace {

using graphics_test::ByteString;
using graphics_test::PcxHeader;
using platform::AdapterKind;

// The 8-bit component a 6-bit DAC shows for a palette byte given in 8 bits.
uint8_t Shown(uint8_t component) {
  // Keeps the top six bits and scales 0..63 to 0..255; adding 31 before the division rounds to the
  // nearest value. For 0x55: 85 >> 2 is 21, and (21 * 255 + 31) / 63 gives 85 again.
  return static_cast<uint8_t>(((component >> 2) * 255 + 31) / 63);
}

// Members are constructed in the order they are declared, and each takes references to earlier
// ones: pc needs backend, modes needs d.mouse, and picture needs all of pc, modes and d.waits.
// Moving a member up would hand out objects not yet built.
struct PictureRig {
  platform::HeadlessBackend backend;
  platform::Machine pc;
  screen::Devices d{pc};
  VideoModes modes{pc, d.mouse};
  PcxPicture picture{pc, modes, d.waits};
  std::string path;
  std::optional<graphics_test::RgbImage> seen;  // the screen at the wait, through a PNG
  uint8_t mode_seen = 0;
  std::optional<platform::GraphicsMemory> memory;  // video memory and registers at the wait
  // Valid only after the callback in Show has run; the optional is dereferenced without a check.
  const platform::GraphicsMemory& Memory() const { return *memory; }

  explicit PictureRig(AdapterKind adapter = AdapterKind::kVga) : backend(adapter), pc(backend) {
    // The counter separates rigs within one process and the process id separates test processes
    // running at once, so no two share a file.
    static int serial = 0;
    path = std::string(::testing::TempDir()) + "/pcx" + std::to_string(::getpid()) + "_" +
           std::to_string(++serial);
  }
  ~PictureRig() {
    ::unlink(path.c_str());
    ::unlink((path + ".png").c_str());
  }

  // Stores the picture between other bytes of a file, shows it, keeps the
  // screen at the wait and ends the wait with a key. `size` is the length
  // the picture is said to have (its own length when not given).
  bool Show(const ByteString& pcx, std::optional<uint32_t> size = std::nullopt,
            uint8_t following = 0xC1) {
    // The 37 bytes in front make the picture start at a nonzero offset, so a read from the start
    // of the file would meet 0x55 instead of a header.
    const ByteString before(37, 0x55);
    // The default 0xC1 is itself a run code with count 1, so reading beyond the picture would draw
    // pixels of colour 0xC1 rather than pass unnoticed.
    const ByteString after(5000, following);
    EXPECT_EQ(tools::WriteWholeFile(path, before + pcx + after, false), "");
    const int handle = pc.dos.Open(path, platform::OpenMode::kRead);
    EXPECT_GE(handle, 0);
    // Queued before ShowPicture because that call does not return until the wait is over. The
    // snapshot must also come ahead of the key, which ends the wait and with it the graphics mode.
    backend.Inspect([this](const platform::Machine& m) {
      mode_seen = m.video.GetMode();
      memory = m.video.Graphics();
      seen = graphics_test::ScreenThroughPng(m, path + ".png");
    });
    backend.Char(' ');
    const bool shown = picture.ShowPicture(handle, static_cast<uint32_t>(before.size()),
                                           size.value_or(static_cast<uint32_t>(pcx.size())));
    pc.dos.Close(handle);
    return shown;
  }

  // Needs a snapshot in `seen`, and coordinates inside it; neither is checked here.
  std::array<uint8_t, 3> Pixel(int x, int y) const {
    const uint8_t* p = seen->At(x, y);
    return {p[0], p[1], p[2]};
  }
};

std::array<uint8_t, 3> Rgb(uint8_t r, uint8_t g, uint8_t b) { return {r, g, b}; }

TEST(PcxPicture, A256ColourVersion5PictureFillsMode13hThroughItsOwnPalette) {
  PictureRig rig;
  ByteString raw;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) raw.push_back(static_cast<uint8_t>((x + 3 * y) & 0xFF));
  // Red rises, green falls and blue steps by 7, so swapped components or a wrong index show up:
  // entry 1 is (1, 254, 7).
  std::vector<uint8_t> palette(768);
  for (int i = 0; i < 256; ++i) {
    palette[3 * i] = static_cast<uint8_t>(i);
    palette[3 * i + 1] = static_cast<uint8_t>(255 - i);
    palette[3 * i + 2] = static_cast<uint8_t>((i * 7) & 0xFF);
  }
  ASSERT_TRUE(
      rig.Show(graphics_test::Pcx(PcxHeader{}, graphics_test::RunLengthCode(raw), &palette)));
  EXPECT_EQ(rig.mode_seen, 0x13);
  ASSERT_TRUE(rig.seen);
  ASSERT_EQ(rig.seen->width, 320);
  ASSERT_EQ(rig.seen->height, 200);
  // Mismatches are counted so that a wrong palette gives one failure, not up to 64000.
  int wrong = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int i = (x + 3 * y) & 0xFF;
      const auto want =
          Rgb(Shown(palette[3 * i]), Shown(palette[3 * i + 1]), Shown(palette[3 * i + 2]));
      if (rig.Pixel(x, y) != want) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
  // The DAC holds six bits a component: entry 128 has red 128, stored as 32.
  for (int n : {0, 128, 255}) EXPECT_EQ(rig.Memory().Dac(n)[0], palette[3 * n] >> 2) << "DAC " << n;
  EXPECT_EQ(rig.pc.video.GetMode(), 3) << "the text mode comes back";
  EXPECT_EQ(rig.backend.Pending(), 0u) << "the key ended the wait";
}

// The header's own palette is left all zero, so a reader that used it would show four black
// pixels. The data bytes need no coding, as none has both top bits set.
TEST(PcxPicture, Version2IsShownWithTheModesDefaultPalette) {
  PictureRig rig;
  PcxHeader h;
  h.version = 2;
  h.xmax = 3, h.ymax = 0, h.bytes_per_line = 4;
  ASSERT_TRUE(rig.Show(graphics_test::Pcx(h, ByteString{0, 1, 4, 15})));
  EXPECT_EQ(rig.Pixel(0, 0), Rgb(0, 0, 0));
  EXPECT_EQ(rig.Pixel(1, 0), Rgb(0, 0, 170));
  EXPECT_EQ(rig.Pixel(2, 0), Rgb(170, 0, 0));
  EXPECT_EQ(rig.Pixel(3, 0), Rgb(255, 255, 255));
}

// Four planes of one bit; each line's planes one after the other.
ByteString PlanarRows(int rows, const std::function<uint8_t(int plane, int y)>& byte) {
  // At one bit a pixel, 80 bytes cover 640 pixels, so each row adds 320 bytes to the stream.
  ByteString raw;
  for (int y = 0; y < rows; ++y)
    for (int p = 0; p < 4; ++p) raw.append(80, byte(p, y));
  return raw;
}

TEST(PcxPicture, SixteenColourPicturesChooseMode10hUpTo350RowsAndMode12hBeyond) {
  struct Case {
    uint16_t ymax;
    uint8_t mode;
    int rows_drawn;
  };
  // ymax is the last row's number, so 349 means 350 rows, the most mode 10h can hold; 350 already
  // needs mode 12h.
  for (const Case c : {Case{349, 0x10, 350}, Case{350, 0x12, 351}, Case{479, 0x12, 480}}) {
    PictureRig rig;
    PcxHeader h;
    h.bits = 1, h.planes = 4, h.xmax = 639, h.ymax = c.ymax, h.bytes_per_line = 80;
    // Colour 9 (planes 0 and 3): bright blue in the header's palette.
    h.palette16[27] = 0x55, h.palette16[28] = 0x55, h.palette16[29] = 0xFF;
    const ByteString raw =
        PlanarRows(c.ymax + 1, [](int p, int) { return p == 0 || p == 3 ? 0xFF : 0; });
    ASSERT_TRUE(rig.Show(graphics_test::Pcx(h, graphics_test::RunLengthCode(raw)))) << c.ymax;
    EXPECT_EQ(rig.mode_seen, c.mode) << c.ymax;
    EXPECT_EQ(rig.Memory().MapMask(), 0x0F) << "all planes again after the lines";
    const int last = rig.seen->height - 1;
    // The lowest row that is both drawn and on the screen: for ymax 350 it is row 350 of the 480
    // that mode 12h shows.
    EXPECT_EQ(rig.Pixel(639, std::min(last, c.rows_drawn - 1)), Rgb(85, 85, 255)) << c.ymax;
    if (c.mode == 0x10) {
      // Each component becomes two bits, 0x55 giving 1 and 0xFF giving 3. The low bit goes to rgb
      // and the high bit to RGB, so 55 55 FF is 111001b, or 0x39.
      EXPECT_EQ(rig.Memory().PaletteRegisters()[9], 0x39) << "EGA layout rgbRGB";
    }
  }
}

TEST(PcxPicture, ANarrowPictureIsDrawnFromTheLeftWithItsLastByteMasked) {
  {  // planar: 13 pixels, the last byte holds 5 of them
    PictureRig rig;
    PcxHeader h;
    h.bits = 1, h.planes = 4, h.xmax = 12, h.ymax = 0, h.bytes_per_line = 2;
    // The data sets every bit, including those for pixels 13 to 15, so only the mask can keep
    // these at 0. The eight bytes form a single run through all four planes.
    ASSERT_TRUE(rig.Show(graphics_test::Pcx(h, graphics_test::RunLengthCode(ByteString(8, 0xFF)))));
    EXPECT_EQ(rig.Memory().PixelValue(12, 0), 15);
    EXPECT_EQ(rig.Memory().PixelValue(13, 0), 0);
    EXPECT_EQ(rig.Memory().PixelValue(15, 0), 0);
  }
  {  // 2 bits a pixel: 6 pixels, the second byte holds 2
    PictureRig rig;
    PcxHeader h;
    h.bits = 2, h.xmax = 5, h.ymax = 0, h.bytes_per_line = 2;
    // Six pixels take 12 bits, so the last 4 bits of the second byte, pixels 6 and 7, are set in
    // the data but must not be drawn.
    ASSERT_TRUE(rig.Show(graphics_test::Pcx(h, graphics_test::RunLengthCode(ByteString(2, 0xFF)))));
    EXPECT_EQ(rig.Memory().PixelValue(5, 0), 3);
    EXPECT_EQ(rig.Memory().PixelValue(6, 0), 0);
  }
}

TEST(PcxPicture, CgaPicturesPutOddRowsInTheSecondBank) {
  struct Case {
    uint8_t bits;
    uint8_t mode;
    uint16_t width;
  };
  for (const Case c : {Case{1, 0x06, 640}, Case{2, 0x04, 320}}) {
    PictureRig rig(AdapterKind::kCga);
    PcxHeader h;
    h.bits = c.bits, h.xmax = c.width - 1, h.ymax = 3, h.bytes_per_line = 80;
    ByteString raw;
    // Each row has its own fill, 0x11 to 0x44, so one byte of memory tells which row landed there.
    for (int y = 0; y < 4; ++y) raw.append(80, static_cast<uint8_t>(0x11 * (y + 1)));
    ASSERT_TRUE(rig.Show(graphics_test::Pcx(h, graphics_test::RunLengthCode(raw))));
    EXPECT_EQ(rig.mode_seen, c.mode);
    // Even rows start at 0 and odd rows at 0x2000, 80 bytes apart within a bank: row 3 is the
    // second odd row, hence 0x2000 + 80.
    const std::vector<uint8_t>& memory = rig.Memory().CgaMemory();
    EXPECT_EQ(memory[0], 0x11) << "row 0";
    EXPECT_EQ(memory[0x2000], 0x22) << "row 1";
    EXPECT_EQ(memory[80], 0x33) << "row 2";
    EXPECT_EQ(memory[0x2000 + 80], 0x44) << "row 3";
    if (c.mode == 0x04) {  // palette 1: light cyan, light magenta, white
      EXPECT_EQ(rig.Pixel(0, 0), Rgb(0, 0, 0)) << "0x11: pixels 0, 1, 0, 1";
      EXPECT_EQ(rig.Pixel(3, 0), Rgb(85, 255, 255));
    } else {
      // At one bit a pixel 0x11 is 00010001b, so pixel 3 is the first one lit.
      EXPECT_EQ(rig.Pixel(3, 0), Rgb(255, 255, 255));
    }
  }
}

TEST(PcxPicture, ARunCrossingALineEndContinuesOnTheNextLine) {
  PictureRig rig;
  PcxHeader h;
  h.version = 2, h.xmax = 9, h.ymax = 2, h.bytes_per_line = 10;
  // 8 bytes of 2, a run of 5 bytes of 7 (3 of them on line 1), then line
  // 1's last 7 bytes and line 2's 10.
  ByteString coded{0xC8, 2, 0xC5, 7};
  coded += ByteString{0xC7, 9, 0xCA, 4};
  ASSERT_TRUE(rig.Show(graphics_test::Pcx(h, coded)));
  const platform::GraphicsMemory& g = rig.Memory();
  EXPECT_EQ(g.PixelValue(7, 0), 2);
  EXPECT_EQ(g.PixelValue(9, 0), 7);
  EXPECT_EQ(g.PixelValue(0, 1), 7);
  EXPECT_EQ(g.PixelValue(2, 1), 7);
  EXPECT_EQ(g.PixelValue(3, 1), 9);
  EXPECT_EQ(g.PixelValue(0, 2), 4);
  EXPECT_EQ(g.PixelValue(9, 2), 4);
}

TEST(PcxPicture, DataThatEndsEarlyIsDrawnAsFarAsItGoes) {
  PcxHeader h;
  h.version = 2, h.xmax = 9, h.ymax = 9, h.bytes_per_line = 10;
  const ByteString coded{0xCF, 5};  // one line and a half
  {
    PictureRig rig;  // the stated length ends there: what follows is not read
    ASSERT_TRUE(rig.Show(graphics_test::Pcx(h, coded)));
    const platform::GraphicsMemory& g = rig.Memory();
    EXPECT_EQ(g.PixelValue(9, 0), 5);
    EXPECT_EQ(g.PixelValue(4, 1), 5);
    EXPECT_EQ(g.PixelValue(5, 1), 0);
    EXPECT_EQ(g.PixelValue(0, 2), 0) << "the document's next bytes are no picture data";
  }
  {
    PictureRig rig;  // a length past the end of the file
    const ByteString pcx = graphics_test::Pcx(h, coded);
    // The zero filler decodes as plain pixels of colour 0, so reading goes on until the picture is
    // full or the file ends.
    EXPECT_TRUE(rig.Show(pcx, 0xFFFFFF00u, 0x00));
    EXPECT_EQ(rig.pc.video.GetMode(), 3);
  }
}

TEST(PcxPicture, RefusalsLeaveTheTextModeAlone) {
  struct Case {
    const char* what;
    AdapterKind adapter;
    std::function<void(PcxHeader&)> change;
  };
  const auto sixteen = [](PcxHeader& h) {
    h.bits = 1, h.planes = 4, h.xmax = 639, h.ymax = 349, h.bytes_per_line = 80;
  };
  const Case cases[] = {
      {"monochrome adapter", AdapterKind::kMono, [](PcxHeader&) {}},
      {"16 colours on a CGA", AdapterKind::kCga, sixteen},
      {"256 colours on an EGA", AdapterKind::kEga, [](PcxHeader&) {}},
      {"manufacturer", AdapterKind::kVga, [](PcxHeader& h) { h.manufacturer = 11; }},
      {"encoding", AdapterKind::kVga, [](PcxHeader& h) { h.encoding = 0; }},
      {"depth", AdapterKind::kVga, [](PcxHeader& h) { h.bits = 4; }},
      {"planes", AdapterKind::kVga, [](PcxHeader& h) { h.planes = 3; }},
      {"line too long for the buffer", AdapterKind::kVga,
       [](PcxHeader& h) { h.bits = 1, h.planes = 4, h.bytes_per_line = 985; }},
  };
  // A complete palette goes with every case, so a missing one cannot be the cause of a refusal.
  std::vector<uint8_t> palette(768, 0);
  for (const Case& c : cases) {
    PictureRig rig(c.adapter);
    rig.pc.video.SetCursorPosition(0, 0);
    // Setting a mode clears the screen, so the letter would reveal a switch to graphics and back
    // even though the final mode is 3 again.
    rig.pc.video.WriteCharAttr('A', 0x1E, 1);
    PcxHeader h;
    c.change(h);
    EXPECT_FALSE(rig.Show(graphics_test::Pcx(h, ByteString{0xC5, 1}, &palette))) << c.what;
    EXPECT_EQ(rig.pc.video.GetMode(), 3) << c.what;
    EXPECT_EQ(rig.pc.video.CharAt(0, 0), 'A') << c.what << ": the screen is untouched";
  }
  {
    PictureRig rig;  // no 0Ch marker 769 bytes from the end
    std::vector<uint8_t> palette_only(768, 0);
    ByteString pcx = graphics_test::Pcx(PcxHeader{}, ByteString{0xC5, 1}, &palette_only);
    // The marker sits just before the 768 palette bytes, at size - 769. The end meant is that of
    // the picture, since Show puts 5000 more bytes behind it.
    pcx[pcx.size() - 769] = 0x0B;
    EXPECT_FALSE(rig.Show(pcx));
  }
  {
    PictureRig rig;  // shorter than its header
    // The file does hold the full 128 bytes and more, so the refusal has to come from the stated
    // length of 100.
    EXPECT_FALSE(rig.Show(graphics_test::HeaderBytes(PcxHeader{}), 100));
  }
}

}  // namespace
}  // namespace graphics

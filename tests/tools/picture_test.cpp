// Pictures: PNG files become the PCX the reader shows (256 colours up to
// 320 x 200, 16 colours up to 640 x 480, colours kept exactly), PCX files
// are stored as they are, and a picture chapter holds them.
#include <gtest/gtest.h>
#include <png.h>

#include "tests/tools/build_helpers.h"
#include "tools/authoring/picture_import.h"

namespace tools {
namespace {

struct Rgba {
  uint16_t width, height;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel
};

// A picture whose pixel (x, y) has colour number colour(x, y) of a palette
// of distinct greys and reds.
template <class F>
Rgba Picture(uint16_t w, uint16_t h, F colour) {
  Rgba p{w, h, {}};
  for (unsigned y = 0; y < h; ++y)
    for (unsigned x = 0; x < w; ++x) {
      unsigned c = colour(x, y);
      p.rgb.insert(p.rgb.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(255 - c),
                                 static_cast<uint8_t>(c * 7)});
    }
  return p;
}

std::string Png(const Rgba& p) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = p.width;
  image.height = p.height;
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, p.rgb.data(), 0, nullptr));
  std::string out(size, '\0');
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, p.rgb.data(), 0, nullptr));
  out.resize(size);
  return out;
}

unsigned Le16(const ByteString& b, size_t at) { return b[at] | b[at + 1] << 8; }

// Decodes the run-length coded lines that follow the header, as the
// reader does: a byte with both top bits set is a count for the next.
ByteString DecodeLines(const ByteString& pcx, size_t line_length, size_t lines) {
  ByteString out;
  size_t i = 128;
  while (out.size() < line_length * lines && i < pcx.size()) {
    uint8_t b = pcx[i++];
    if ((b & 0xC0) == 0xC0)
      out.append(b & 0x3F, pcx[i++]);
    else
      out.push_back(b);
  }
  return out;
}

// The RGB colour of every pixel of a PCX, back from its planes and palette.
std::vector<uint8_t> PcxRgb(const ByteString& pcx) {
  const unsigned w = Le16(pcx, 8) + 1, h = Le16(pcx, 10) + 1, planes = pcx[65], bpl = Le16(pcx, 66);
  ByteString lines = DecodeLines(pcx, size_t{planes} * bpl, h);
  const uint8_t* palette = planes == 1 ? pcx.data() + pcx.size() - 768 : pcx.data() + 16;
  std::vector<uint8_t> rgb;
  for (unsigned y = 0; y < h; ++y)
    for (unsigned x = 0; x < w; ++x) {
      const uint8_t* line = lines.data() + size_t{y} * planes * bpl;
      unsigned index = 0;
      if (planes == 1)
        index = line[x];
      else
        for (unsigned p = 0; p < planes; ++p)
          index |= ((line[p * bpl + x / 8] >> (7 - x % 8)) & 1u) << p;
      rgb.insert(rgb.end(), palette + index * 3, palette + index * 3 + 3);
    }
  return rgb;
}

TEST(Pictures, PngBecomesThePcxTheReaderShows) {
  struct Case {
    const char* what;
    Rgba picture;
    uint8_t bits, planes;
  } cases[] = {
      {"256 colours at 320 x 200",
       Picture(320, 200, [](unsigned x, unsigned y) { return (x + y) % 256; }), 8, 1},
      {"16 colours at 640 x 480",
       Picture(640, 480, [](unsigned x, unsigned y) { return (x / 40 + y) % 16; }), 1, 4},
      {"16 colours at 640 x 350, a width that is no multiple of 8",
       Picture(635, 350, [](unsigned x, unsigned) { return x % 16; }), 1, 4},
      {"few colours, small", Picture(13, 7, [](unsigned x, unsigned y) { return x * y % 3; }), 8,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto result = ImportPicture("p.png", Png(c.picture));
    ASSERT_TRUE(std::holds_alternative<ByteString>(result)) << std::get<std::string>(result);
    const ByteString& pcx = std::get<ByteString>(result);
    EXPECT_EQ(pcx[0], 10);
    EXPECT_EQ(pcx[1], 5);
    EXPECT_EQ(pcx[2], 1);
    EXPECT_EQ(pcx[3], c.bits);
    EXPECT_EQ(pcx[65], c.planes);
    EXPECT_EQ(Le16(pcx, 8), c.picture.width - 1u);
    EXPECT_EQ(Le16(pcx, 10), c.picture.height - 1u);
    EXPECT_EQ(Le16(pcx, 66) % 2, 0u) << "lines are an even number of bytes";
    if (c.planes == 1) {
      EXPECT_EQ(pcx[pcx.size() - 769], 0x0C) << "the palette's mark";
    }
    EXPECT_EQ(PcxRgb(pcx), c.picture.rgb);
  }
}

TEST(Pictures, WhatCannotBeShownIsRefused) {
  struct Case {
    const char* what;
    std::string name, bytes;
    const char* error;
  } cases[] = {
      {"17 colours at 640 x 480", "p.png",
       Png(Picture(640, 480, [](unsigned x, unsigned) { return x % 17; })),
       "the picture has 17 colours; the reader shows 256 at up to 320 x 200, 16 at up to 640 x "
       "480"},
      {"too large", "p.png", Png(Picture(641, 10, [](unsigned, unsigned) { return 1; })),
       "at most 640 x 480"},
      {"no picture at all", "notes.txt", "just text, long enough to be taken for something",
       "neither a PNG nor a PCX"},
      {"a damaged PNG", "p.png",
       Png(Picture(8, 8, [](unsigned, unsigned) { return 1; })).substr(0, 40), "PNG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto result = ImportPicture(c.name, c.bytes);
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_NE(std::get<std::string>(result).find(c.error), std::string::npos)
        << std::get<std::string>(result);
  }
  // A file named .pcx is the author's word: stored as it is.
  auto as_is = ImportPicture("old.PCX", "anything");
  ASSERT_TRUE(std::holds_alternative<ByteString>(as_is));
  EXPECT_EQ(std::get<ByteString>(as_is), ByteString(state::AsBytes("anything")));
}

TEST(Pictures, APictureChapterHoldsThePcx) {
  std::string png = Png(Picture(32, 20, [](unsigned x, unsigned) { return x % 5; }));
  BuildResult r = Build({{"doc/main.lzm", ":: Sommaire\n:: Logo\n@picture images/logo.png\n"},
                         {"doc/images/logo.png", png}});
  ASSERT_TRUE(r.ok) << Messages(r);
  ReadBack doc(r.document);
  ASSERT_TRUE(doc.Load("Logo"));
  const state::ChapterRecord& c = doc.Chapter();
  EXPECT_EQ(c.PageKind, 'I');
  ByteString pcx = std::get<ByteString>(ImportPicture("logo.png", png));
  EXPECT_EQ(c.PictureLength, pcx.size());
  EXPECT_EQ(r.document.bytes.substr(c.ChapterPosition, c.PictureLength), pcx)
      << "stored unscrambled";
}

}  // namespace
}  // namespace tools

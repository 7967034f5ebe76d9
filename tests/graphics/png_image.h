#pragma once
// The headless graphics screen as a PNG file, and PNG files read back, so
// that a test checks the pixels a person would see (and can look at them).
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc/machine.h"

namespace graphics_test {

struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel, row after row
  const uint8_t* At(int x, int y) const { return &rgb[3 * (static_cast<size_t>(y) * width + x)]; }
};

inline bool WritePng(const std::string& path, const RgbImage& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), 0, nullptr) != 0;
}

inline std::optional<RgbImage> ReadPng(const std::string& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return std::nullopt;
  png.format = PNG_FORMAT_RGB;
  RgbImage image{static_cast<int>(png.width), static_cast<int>(png.height), {}};
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) return std::nullopt;
  return image;
}

// The graphics screen the user sees now, through a PNG file at `path`.
inline std::optional<RgbImage> ScreenThroughPng(const platform::Machine& pc,
                                                const std::string& path) {
  const platform::GraphicsMemory& g = pc.video.Graphics();
  RgbImage shown{g.Geometry().width, g.Geometry().height, {}};
  g.ToRgb(shown.rgb);
  if (!WritePng(path, shown)) return std::nullopt;
  return ReadPng(path);
}

}  // namespace graphics_test

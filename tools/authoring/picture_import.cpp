/*
 * Turns a picture file's bytes into PCX bytes or an error text. ImportPicture passes PCX input
 * through, has libpng decode a PNG to packed RGB, then gives each colour an index and picks the
 * encoder by size and colour count. The 256-colour form is tried first, and the 16-colour form
 * takes what it cannot.
 */
#include "tools/authoring/picture_import.h"

#include <png.h>

#include <algorithm>
#include <map>

#include "tools/authoring/pcx_writer.h"

namespace tools {

namespace {

constexpr uint8_t kPcxManufacturer = 10;
constexpr size_t kPcxHeaderLength = 128;

struct RgbImage {
  uint16_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

std::variant<RgbImage, std::string> ReadPng(std::string_view bytes) {
  // libpng's simplified reader requires a zeroed structure with the version set.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
    return std::string("not a PNG file libpng can read: ") + image.message;
  // Set before PNG_IMAGE_SIZE, which works out the buffer size from the format: three bytes a
  // pixel here.
  image.format = PNG_FORMAT_RGB;
  if (image.width > 640 || image.height > 480) {
    std::string size = std::to_string(image.width) + " x " + std::to_string(image.height);
    // png_image_finish_read, which releases the reader's state, is not reached on this path. Past
    // this check both sizes fit in 16 bits.
    png_image_free(&image);
    return "the picture is " + size + "; the reader shows at most 640 x 480";
  }
  RgbImage out;
  out.width = static_cast<uint16_t>(image.width);
  out.height = static_cast<uint16_t>(image.height);
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  // The output has no alpha channel, so libpng blends transparent pixels onto this background.
  png_color black{0, 0, 0};
  if (!png_image_finish_read(&image, &black, out.rgb.data(), 0, nullptr))
    return std::string("the PNG file is damaged: ") + image.message;
  return out;
}

// The picture's colours in order of first appearance, and each pixel's
// index; false when there are more than `limit`.
bool Index(const RgbImage& rgb, size_t limit, IndexedImage& out) {
  std::map<Rgb, uint8_t> seen;
  out.width = rgb.width;
  out.height = rgb.height;
  out.pixels.reserve(size_t{rgb.width} * rgb.height);
  for (size_t i = 0; i + 2 < rgb.rgb.size(); i += 3) {
    Rgb c{rgb.rgb[i], rgb.rgb[i + 1], rgb.rgb[i + 2]};
    auto it = seen.find(c);
    if (it == seen.end()) {
      // Tested only for a new colour, so exactly `limit` colours pass. With a limit of at most 256
      // the index fits its byte.
      if (seen.size() == limit) return false;
      // The size before insertion is the index, which matches the place push_back gives the colour
      // in the palette.
      it = seen.emplace(c, static_cast<uint8_t>(seen.size())).first;
      out.palette.push_back(c);
    }
    out.pixels.push_back(it->second);
  }
  return true;
}

// Index stops at the first colour too many; the error message needs the full count.
size_t CountColours(const RgbImage& rgb) {
  std::map<Rgb, bool> seen;
  for (size_t i = 0; i + 2 < rgb.rgb.size(); i += 3)
    seen[{rgb.rgb[i], rgb.rgb[i + 1], rgb.rgb[i + 2]}] = true;
  return seen.size();
}

bool PcxName(std::string_view name) {
  if (name.size() < 4) return false;
  std::string end(name.substr(name.size() - 4));
  for (char& c : end) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return end == ".pcx";
}

}  // namespace

std::variant<ByteString, std::string> ImportPicture(std::string_view name, std::string_view bytes) {
  // A PNG begins with 89h, so this test cannot mistake one for a PCX file.
  bool pcx_header =
      bytes.size() >= kPcxHeaderLength && static_cast<uint8_t>(bytes[0]) == kPcxManufacturer;
  if (PcxName(name) || pcx_header)
    return ByteString(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  // The length test comes first because png_sig_cmp reads eight bytes.
  if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0)
    return std::string("neither a PNG nor a PCX file");
  auto read = ReadPng(bytes);
  if (auto* error = std::get_if<std::string>(&read)) return *error;
  const RgbImage& rgb = std::get<RgbImage>(read);
  IndexedImage indexed;
  if (rgb.width <= 320 && rgb.height <= 200 && Index(rgb, 256, indexed))
    return EncodePcx256(indexed);
  // A failed Index leaves a partial palette and pixels behind, and a second pass would append to
  // them.
  indexed = {};
  if (Index(rgb, 16, indexed)) return EncodePcx16(indexed);
  return "the picture has " + std::to_string(CountColours(rgb)) +
         " colours; the reader shows 256 at up to 320 x 200, 16 at up to 640 x 480";
}

}  // namespace tools

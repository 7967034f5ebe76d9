// Writes the seeds that come from the tests' fixtures: the damaged
// documents of the reader's tests (each damage the writer makes) for the
// document targets, and PCX pictures of each kind the decoder draws for the
// picture target.
//   write_seeds DIR    (DIR/document, DIR/chapter_reader, DIR/decompile, DIR/picture)
#include <cstdio>
#include <string>

#include "tests/graphics/pcx_builder.h"
#include "tests/startup/damaged_documents.h"
#include "tools/docwriter/docwriter.h"

namespace {

using tools::ByteString;

bool Save(const std::string& path, const ByteString& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// A picture of `width` x `height` in `planes` planes of `bits` bits, every
// byte of its lines `fill`.
ByteString Picture(int width, int height, uint8_t bits, uint8_t planes, uint8_t fill,
                   uint8_t version = 5) {
  graphics_test::PcxHeader h;
  h.version = version;
  h.bits = bits;
  h.planes = planes;
  h.xmax = static_cast<uint16_t>(width - 1);
  h.ymax = static_cast<uint16_t>(height - 1);
  h.bytes_per_line = static_cast<uint16_t>((width * bits + 7) / 8);
  for (int i = 0; i < 48; ++i) h.palette16[i] = static_cast<uint8_t>(i * 5);
  const ByteString raw(size_t{h.bytes_per_line} * planes * height, fill);
  const std::vector<uint8_t> palette(768, 0x15);
  return graphics_test::Pcx(h, graphics_test::RunLengthCode(raw), bits == 8 ? &palette : nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_seeds DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = true;
  int n = 0;
  for (const damaged::Damage& d : damaged::kDamages) {
    tools::DocumentPlan plan = damaged::Sample();
    d.damage(plan);
    const tools::WrittenDocument doc = tools::WriteDocument(plan);
    if (!doc.error.empty()) continue;
    const std::string name = "damaged." + std::to_string(n++);
    ok = Save(dir + "/chapter_reader/" + name, doc.bytes) && ok;
    ok = Save(dir + "/decompile/" + name, doc.bytes) && ok;
    ok = Save(dir + "/document/" + name, ByteString{0} + doc.bytes) && ok;
  }
  ok = Save(dir + "/picture/vga256.pcx", Picture(320, 200, 8, 1, 0x37)) && ok;
  ok = Save(dir + "/picture/ega16.pcx", Picture(640, 350, 1, 4, 0xA5)) && ok;
  ok = Save(dir + "/picture/vga16.pcx", Picture(640, 480, 1, 4, 0x3C)) && ok;
  ok = Save(dir + "/picture/cga4.pcx", Picture(320, 200, 2, 1, 0x1B, 3)) && ok;
  ok = Save(dir + "/picture/mono.pcx", Picture(640, 200, 1, 1, 0xF0, 2)) && ok;
  ok = Save(dir + "/picture/small.pcx", damaged::SmallPicture()) && ok;
  if (!ok) std::fprintf(stderr, "write_seeds: cannot write in %s\n", dir.c_str());
  return ok ? 0 : 1;
}

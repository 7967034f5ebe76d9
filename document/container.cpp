#include "document/container.h"

#include <cstring>

namespace document {

namespace {

uint64_t Little(std::basic_string_view<uint8_t> b, size_t at, size_t n) {
  uint64_t v = 0;
  for (size_t i = 0; i < n && at + i < b.size(); ++i) v |= uint64_t{b[at + i]} << (8 * i);
  return v;
}

uint32_t ElfImageLength(std::basic_string_view<uint8_t> h) {
  bool is64 = h.size() > 4 && h[4] == 2;
  uint64_t shoff = is64 ? Little(h, 0x28, 8) : Little(h, 0x20, 4);
  uint64_t shentsize = is64 ? Little(h, 0x3A, 2) : Little(h, 0x2E, 2);
  uint64_t shnum = is64 ? Little(h, 0x3C, 2) : Little(h, 0x30, 2);
  uint64_t end = shoff + shentsize * shnum;
  return end > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(end);
}

uint32_t MzImageLength(std::basic_string_view<uint8_t> h) {
  uint32_t last_page = static_cast<uint32_t>(Little(h, 2, 2));
  uint32_t pages = static_cast<uint32_t>(Little(h, 4, 2));
  // A last-page count of 0 means the last page is full.
  return last_page == 0 ? pages * 512 : pages * 512 - (512 - last_page);
}

}  // namespace

std::array<uint8_t, kBannerLength> ExpectedBanner() {
  std::array<uint8_t, kBannerLength> banner{};
  std::string text = "VELUMAR V";
  text += state::kVersionText;
  text += " Brumelisandequorvathe";
  std::memcpy(banner.data(), text.data(), std::min(text.size(), banner.size()));
  return banner;
}

uint32_t ImageLength(std::basic_string_view<uint8_t> head) {
  if (head.size() >= 4 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F')
    return ElfImageLength(head);
  static constexpr std::string_view kBareStart = "VELUMAR V";
  if (head.size() >= kBareStart.size() &&
      std::memcmp(head.data(), kBareStart.data(), kBareStart.size()) == 0)
    return 0;
  return MzImageLength(head);
}

bool OpenDocument(platform::Dos& dos, std::string_view program_path, state::MemvVars& vars) {
  state::DocumentFile& doc = vars.Document;
  int handle = dos.Open(program_path, platform::OpenMode::kRead);
  if (handle < 0) return false;
  doc.handle = handle;
  doc.FileLength = dos.Seek(handle, 0, platform::SeekOrigin::kEnd);

  uint8_t head[64] = {};
  dos.Seek(handle, 0, platform::SeekOrigin::kStart);
  int got = dos.Read(handle, head, sizeof head);
  doc.DocumentStart = ImageLength({head, got > 0 ? static_cast<size_t>(got) : 0});

  // Banner, with its last byte forced to NUL, then DirEnd; a short read
  // leaves zeros, which fail the comparison.
  uint8_t header[kBannerLength + 4] = {};
  dos.Seek(handle, doc.DocumentStart, platform::SeekOrigin::kStart);
  dos.Read(handle, header, sizeof header);
  header[kBannerLength - 1] = 0;
  doc.DirEnd = static_cast<uint32_t>(Little({header, sizeof header}, kBannerLength, 4));
  doc.DirStart = doc.DocumentStart + kHeaderLength;
  vars.WorkLine.Assign(std::basic_string_view<uint8_t>(header, kBannerLength));

  std::array<uint8_t, kBannerLength> expected = ExpectedBanner();
  // Compared as NUL-terminated texts.
  return std::strncmp(reinterpret_cast<const char*>(header),
                      reinterpret_cast<const char*>(expected.data()), kBannerLength) == 0;
}

}  // namespace document

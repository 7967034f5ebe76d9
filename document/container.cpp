#include "document/container.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "document/little_endian.h"

namespace document {

namespace {

// The fixed part of an MZ header, up to its relocation table offset: an
// image holds at least its own header.
constexpr int64_t kMzHeaderLength = 28;
constexpr int64_t kMzPage = 512;
uint32_t ElfImageLength(state::Bytes h) {
  bool is64 = h.size() > 4 && h[4] == 2;
  uint64_t shoff = is64 ? LoadLittle(h, 0x28, 8) : LoadLittle(h, 0x20, 4);
  uint64_t shentsize = is64 ? LoadLittle(h, 0x3A, 2) : LoadLittle(h, 0x2E, 2);
  uint64_t shnum = is64 ? LoadLittle(h, 0x3C, 2) : LoadLittle(h, 0x30, 2);
  uint64_t end = shoff + shentsize * shnum;
  return end > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(end);
}

uint32_t MzImageLength(state::Bytes h) {
  const int64_t last_page = static_cast<int64_t>(LoadLittle(h, 2, 2));
  const int64_t pages = static_cast<int64_t>(LoadLittle(h, 4, 2));
  // A last-page count of 0 means the last page is full; otherwise the image
  // ends 512 - last_page bytes before its last page does. Counted in 64
  // bits, so that a damaged header (no page, but a last-page count) cannot
  // wrap to a length near 4 GB; and an image is never shorter than the MZ
  // header it begins with.
  const int64_t image = pages * kMzPage - (last_page == 0 ? 0 : kMzPage - last_page);
  return static_cast<uint32_t>(std::max(image, kMzHeaderLength));
}

}  // namespace

Banner ExpectedBanner() {
  Banner banner{};
  std::string text(kBannerStart);
  text += state::kVersionText;
  text += " Brumelisandequorvathe";
  std::memcpy(banner.data(), text.data(), std::min(text.size(), banner.size()));
  return banner;
}

Banner ComparedBanner(const Banner& stored) {
  Banner compared = stored;
  compared.back() = 0;
  return compared;
}

bool BannerMatches(const Banner& stored) {
  const Banner seen = ComparedBanner(stored);
  const Banner expected = ExpectedBanner();
  return std::strncmp(reinterpret_cast<const char*>(seen.data()),
                      reinterpret_cast<const char*>(expected.data()), kBannerLength) == 0;
}

uint32_t ImageLength(state::Bytes head) {
  if (head.size() >= 4 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F')
    return ElfImageLength(head);
  if (head.size() >= kBannerStart.size() &&
      std::memcmp(head.data(), kBannerStart.data(), kBannerStart.size()) == 0)
    return 0;
  return MzImageLength(head);
}

DocumentHeader ReadHeader(state::Bytes bytes) {
  DocumentHeader header;
  auto copy = [&](size_t at, auto& field) {
    if (at < bytes.size())
      std::copy_n(bytes.begin() + at, std::min(field.size(), bytes.size() - at), field.begin());
  };
  copy(0, header.banner);
  header.DirEnd = static_cast<uint32_t>(LoadLittle(bytes, kDirEndOffset, 4));
  copy(kReservedOffset, header.reserved);
  return header;
}

uint32_t DirectoryRecordCount(uint32_t dir_start, uint32_t dir_end, uint64_t file_size) {
  const uint32_t count = (dir_end - dir_start) / kRecordLength;
  const uint64_t room = file_size > dir_start ? file_size - dir_start : 0;
  return static_cast<uint32_t>(std::min<uint64_t>(count, room / kRecordLength));
}

bool OpenDocument(platform::Dos& dos, std::string_view program_path, state::DocumentFile& doc,
                  Banner* banner_read) {
  int handle = dos.Open(program_path, platform::OpenMode::kRead);
  if (handle < 0) return false;
  doc.handle = handle;
  doc.FileLength = dos.Seek(handle, 0, platform::SeekOrigin::kEnd);

  uint8_t head[64] = {};
  dos.Seek(handle, 0, platform::SeekOrigin::kStart);
  int got = dos.Read(handle, head, sizeof head);
  doc.DocumentStart = ImageLength({head, got > 0 ? static_cast<size_t>(got) : 0});

  // The banner and DirEnd; the reserved bytes are never read. A short read
  // leaves zeros, which fail the banner check.
  uint8_t fields[kReservedOffset] = {};
  dos.Seek(handle, doc.DocumentStart, platform::SeekOrigin::kStart);
  dos.Read(handle, fields, sizeof fields);
  const DocumentHeader header = ReadHeader({fields, sizeof fields});
  doc.DirEnd = header.DirEnd;
  doc.DirStart = DirStartOf(doc.DocumentStart);
  if (banner_read) *banner_read = ComparedBanner(header.banner);
  return BannerMatches(header.banner);
}

namespace {

// A document's source: text (no NUL byte in its first bytes) with a
// chapter header or a directive at the start of a line.
bool LooksLikeSource(std::string_view head) {
  if (head.find('\0') != std::string_view::npos) return false;
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  for (std::string_view start : {"::", "@"})
    if (head.starts_with(start) || head.find("\n" + std::string(start)) != std::string_view::npos)
      return true;
  return false;
}

// Whether any version's banner stands anywhere in the file.
bool HoldsBanner(platform::Dos& dos, const state::DocumentFile& file) {
  constexpr int kChunk = 1 << 16;
  const size_t overlap = kBannerStart.size() - 1;
  std::string window;
  dos.Seek(file.handle, 0, platform::SeekOrigin::kStart);
  std::vector<char> chunk(kChunk);
  for (int got; (got = dos.Read(file.handle, chunk.data(), kChunk)) > 0;) {
    window.append(chunk.data(), static_cast<size_t>(got));
    if (window.find(kBannerStart) != std::string::npos) return true;
    window.erase(0, window.size() > overlap ? window.size() - overlap : 0);
  }
  return false;
}

}  // namespace

NotADocument WhyNoDocument(platform::Dos& dos, const state::DocumentFile& file) {
  if (file.FileLength == 0) return NotADocument::kEmpty;
  char head[4096];
  dos.Seek(file.handle, 0, platform::SeekOrigin::kStart);
  const int got = dos.Read(file.handle, head, sizeof head);
  if (got > 0 && LooksLikeSource({head, static_cast<size_t>(got)})) return NotADocument::kSource;
  return HoldsBanner(dos, file) ? NotADocument::kDamaged : NotADocument::kNoBanner;
}

std::string ReaderMark() {
  std::string mark(kReaderMarkTurned);
  for (char& c : mark) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return mark;
}

}  // namespace document

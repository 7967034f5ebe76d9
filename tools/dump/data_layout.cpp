#include "tools/dump/data_layout.h"

#include <algorithm>
#include <cstring>

#include "document/chapter_reader.h"

namespace tools {

namespace {

constexpr size_t kTagLength = 4;

uint32_t Le32(state::Bytes b, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v |= uint32_t{b[at + i]} << (8 * i);
  return v;
}

// The records the reader's lookup works on: the count DirEnd gives, cut to
// the whole records that lie in the file.
uint64_t RecordCount(const DocumentLayout& d) {
  uint32_t count = (d.dir_end - d.dir_start) / document::kRecordLength;
  uint64_t room = d.file_size > d.dir_start ? d.file_size - d.dir_start : 0;
  return std::min<uint64_t>(count, room / document::kRecordLength);
}

std::optional<ByteSpan> Extent(state::Bytes file, const DocumentLayout& d, const state::ChapterRecord& r, uint8_t key) {
  uint64_t at = r.ChapterPosition;
  if (at < d.records_end || at >= file.size()) return std::nullopt;
  if (r.PageKind == state::kKindPicture) return ByteSpan{at, std::min<uint64_t>(at + r.PictureLength, file.size())};
  return ByteSpan{at, ChapterEnd(file, at, key)};
}

std::vector<ByteSpan> Unreached(const DocumentLayout& d) {
  std::vector<ByteSpan> reached;
  for (const RecordLayout& r : d.records)
    if (r.extent && r.extent->Size() > 0) reached.push_back(*r.extent);
  std::sort(reached.begin(), reached.end(), [](const ByteSpan& a, const ByteSpan& b) { return a.from < b.from; });
  std::vector<ByteSpan> gaps;
  uint64_t at = d.records_end;
  for (const ByteSpan& s : reached) {
    if (s.from > at) gaps.push_back({at, s.from});
    at = std::max(at, s.to);
  }
  if (at < d.file_size) gaps.push_back({at, d.file_size});
  return gaps;
}

}  // namespace

uint64_t ChapterEnd(state::Bytes file, uint64_t from, uint8_t key) {
  bool stored_any = false, skipped_end = false;
  uint64_t i = from;
  while (i < file.size()) {
    uint64_t span = std::min<uint64_t>(file.size() - i, document::kMaxLinePiece);
    const void* nul = std::memchr(file.data() + i, key, span);
    if (!nul && span < document::kMaxLinePiece) break;  // a line the end of the file cuts: dropped
    uint64_t n = nul ? static_cast<uint64_t>(static_cast<const uint8_t*>(nul) - (file.data() + i)) + 1 : span;
    uint64_t length = nul ? n : n + 1;  // with its NUL
    uint8_t first = file[i] ^ key;
    i += n;
    if (first == document::kTagMark && length > kTagLength) continue;
    if (first == document::kEndMark) {
      if (stored_any || skipped_end) return i;
      skipped_end = true;
      continue;
    }
    stored_any = true;
  }
  return i;
}

LayoutResult AnalyseLayout(state::Bytes file, uint8_t key) {
  LayoutResult result;
  DocumentLayout d;
  d.file_size = file.size();
  d.document_start = document::ImageLength(file.substr(0, 64));
  if (uint64_t{d.document_start} + document::kHeaderLength > file.size()) {
    result.error = "the file ends before the document's header (" + std::to_string(file.size()) +
                   " bytes, the document starting at " + std::to_string(d.document_start) + ")";
    return result;
  }
  state::Bytes header = file.substr(d.document_start, document::kHeaderLength);
  std::copy_n(header.begin(), d.banner.size(), d.banner.begin());
  std::array<uint8_t, document::kBannerLength> expected = document::ExpectedBanner();
  // As the reader compares it: its last byte forced to NUL, as texts.
  std::array<uint8_t, document::kBannerLength> seen = d.banner;
  seen.back() = 0;
  d.banner_ok = std::strncmp(reinterpret_cast<const char*>(seen.data()), reinterpret_cast<const char*>(expected.data()),
                             document::kBannerLength) == 0;
  d.dir_end = Le32(header, document::kBannerLength);
  std::copy_n(header.begin() + document::kBannerLength + 4, d.reserved.size(), d.reserved.begin());
  d.dir_start = d.document_start + document::kHeaderLength;
  uint64_t count = RecordCount(d);
  d.records_end = d.dir_start + count * document::kRecordLength;
  d.records.resize(count);
  for (uint64_t k = 0; k < count; ++k) {
    RecordLayout& r = d.records[k];
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(d.dir_start + k * document::kRecordLength), r.raw.size(),
                r.raw.begin());
    r.record = document::DecodeRecord(r.raw);
  }
  for (RecordLayout& r : d.records) r.extent = Extent(file, d, r.record, key);
  d.unreached = Unreached(d);
  result.layout = std::move(d);
  return result;
}

}  // namespace tools

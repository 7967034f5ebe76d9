#include "tools/dump/data_layout.h"

#include <algorithm>
#include <unordered_map>

#include "document/chapter_lines.h"

namespace tools {

namespace {

// Where the lines read from a position end depends only on the position
// and on whether a text or end line has been read yet (after one, the next
// end line ends the chapter). Records sharing data, or pointing into each
// other's, share those answers: each line is walked once in each state,
// so that the whole directory is laid out in time linear in the file.
class ChapterEnds {
 public:
  ChapterEnds(state::Bytes file, uint8_t key) : file_(file), key_(key) {}

  uint64_t From(uint64_t from) {
    path_.clear();
    uint64_t i = from, end = 0;
    bool armed = false;
    for (;;) {
      const uint64_t step = Key(i, armed);
      if (auto known = known_.find(step); known != known_.end()) {
        end = known->second;
        break;
      }
      path_.push_back(step);
      std::optional<document::LineCut> cut =
          i < file_.size() ? document::CutLine(file_.substr(i), key_) : std::nullopt;
      if (!cut) {
        end = i;
        break;
      }
      i += cut->stored;
      if (cut->kind == document::LineKind::kEnd && armed) {
        end = i;
        break;
      }
      armed = armed || cut->kind != document::LineKind::kTag;
    }
    for (uint64_t step : path_) known_[step] = end;
    return end;
  }

 private:
  static uint64_t Key(uint64_t at, bool armed) { return at * 2 + (armed ? 1 : 0); }
  state::Bytes file_;
  uint8_t key_;
  std::unordered_map<uint64_t, uint64_t> known_;
  std::vector<uint64_t> path_;
};

std::optional<ByteSpan> Extent(state::Bytes file, const DocumentLayout& d,
                               const state::ChapterRecord& r, ChapterEnds& ends) {
  uint64_t at = r.ChapterPosition;
  if (at < d.records_end || at >= file.size()) return std::nullopt;
  if (r.PageKind == state::kKindPicture)
    return ByteSpan{at, std::min<uint64_t>(at + r.PictureLength, file.size())};
  return ByteSpan{at, ends.From(at)};
}

std::vector<ByteSpan> Unreached(const DocumentLayout& d) {
  std::vector<ByteSpan> reached;
  for (const RecordLayout& r : d.records)
    if (r.extent && r.extent->Size() > 0) reached.push_back(*r.extent);
  std::sort(reached.begin(), reached.end(),
            [](const ByteSpan& a, const ByteSpan& b) { return a.from < b.from; });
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
  document::ChapterLines lines;
  uint64_t i = from;
  // A line the end of the file cuts is dropped, as the reader drops it.
  while (i < file.size()) {
    std::optional<document::LineCut> cut = document::CutLine(file.substr(i), key);
    if (!cut) break;
    i += cut->stored;
    if (lines.Next(cut->kind) == document::LineRole::kEnd) break;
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
  const document::DocumentHeader header =
      document::ReadHeader(file.substr(d.document_start, document::kHeaderLength));
  d.banner = header.banner;
  d.banner_ok = document::BannerMatches(header.banner);
  d.dir_end = header.DirEnd;
  d.reserved = header.reserved;
  d.dir_start = document::DirStartOf(d.document_start);
  const uint64_t count = document::DirectoryRecordCount(d.dir_start, d.dir_end, d.file_size);
  d.records_end = d.dir_start + count * document::kRecordLength;
  d.records.resize(count);
  for (uint64_t k = 0; k < count; ++k) {
    RecordLayout& r = d.records[k];
    std::copy_n(
        file.begin() + static_cast<std::ptrdiff_t>(d.dir_start + k * document::kRecordLength),
        r.raw.size(), r.raw.begin());
    r.record = document::DecodeRecord(r.raw);
  }
  ChapterEnds ends(file, key);
  for (RecordLayout& r : d.records) r.extent = Extent(file, d, r.record, ends);
  d.unreached = Unreached(d);
  result.layout = std::move(d);
  return result;
}

}  // namespace tools

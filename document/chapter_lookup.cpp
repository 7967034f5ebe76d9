#include "document/chapter_lookup.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "document/chapter_lines.h"
#include "document/directory_record.h"
#include "document/tag_line.h"

namespace document {

uint32_t ChapterLookup::RecordCount() const {
  const state::DocumentFile& doc = doc_;
  // A failed seek for the file's length leaves it negative: no record then.
  const uint64_t file_size = doc.FileLength > 0 ? static_cast<uint64_t>(doc.FileLength) : 0;
  return DirectoryRecordCount(doc.DirStart, doc.DirEnd, file_size);
}

void ChapterLookup::ReadRecordBytes(uint32_t k, std::span<uint8_t, kRecordLength> bytes) const {
  RecordRun& run = records_;
  const uint32_t index = k - 1;
  const uint32_t first = index - index % kRecordsPerRead;
  if (run.bytes.empty() || run.handle != doc_.handle || run.dir_start != doc_.DirStart ||
      run.first_record != first) {
    run.handle = doc_.handle;
    run.dir_start = doc_.DirStart;
    run.first_record = first;
    run.bytes.assign(size_t{kRecordsPerRead} * kRecordLength, 0);
    const int64_t at = int64_t{doc_.DirStart} + int64_t{first} * kRecordLength;
    if (dos_.Seek(run.handle, at, platform::SeekOrigin::kStart) >= 0)
      dos_.Read(run.handle, run.bytes.data(), static_cast<int>(run.bytes.size()));
  }
  const auto from = run.bytes.begin() + size_t{index - first} * kRecordLength;
  std::copy(from, from + kRecordLength, bytes.begin());
}

void ChapterLookup::ReadRecord(uint32_t k) {
  RecordBytes bytes;
  ReadRecordBytes(k, bytes);
  page_.FoundRecord = DecodeRecord(bytes);
}

bool ChapterLookup::FindChapter(state::Bytes name, bool report, uint32_t& position) {
  state::NameText key;
  state::SetPaddedName(key, name);
  // One alias of the chapter on screen may redirect the name; its target is
  // not looked up again among the aliases.
  for (const state::ChapterAlias& alias : page_.CurrentChapter.Aliases) {
    if (alias.Name == key) {
      key = alias.Target;
      break;
    }
  }

  if (Search(key, page_.FoundRecord)) {
    position = page_.FoundRecord.ChapterPosition;
    return true;
  }
  position = 0;
  if (report) ReportNotFound(key);
  return false;
}

bool ChapterLookup::Search(const state::NameText& key, state::ChapterRecord& record) const {
  // Halving search over records 1..count. With two records left it reads
  // the upper one, unless that is the directory's last record.
  const uint32_t count = RecordCount();
  uint32_t low = 1, high = count;
  while (count > 0) {
    uint32_t k = high - low == 1 ? (high == count ? low : high) : low + (high - low) / 2;
    RecordBytes bytes;
    ReadRecordBytes(k, bytes);
    record = DecodeRecord(bytes);
    int c = state::CompareNames(key.View(), record.ChapterName.View());
    if (c == 0) return true;
    if (c < 0)
      high = k - 1;
    else
      low = k + 1;
    if (k == low || low > high) break;
  }
  return false;
}

std::basic_string<uint8_t> ChapterLookup::TitleOf(state::Bytes name) const {
  state::NameText key;
  state::SetPaddedName(key, name);
  state::ChapterRecord record;
  if (!Search(key, record) || record.PageKind == state::kKindPicture) return {};
  // The tags come first in a chapter: its first block holds its title.
  std::array<uint8_t, 4096> block{};
  if (dos_.Seek(doc_.handle, record.ChapterPosition, platform::SeekOrigin::kStart) < 0) return {};
  const int got = dos_.Read(doc_.handle, block.data(), static_cast<int>(block.size()));
  const uint8_t scramble = doc_.ScrambleKey;
  state::Bytes rest(block.data(), got > 0 ? static_cast<size_t>(got) : 0);
  for (std::optional<LineCut> cut; (cut = CutLine(rest, scramble)) && cut->kind != LineKind::kEnd;
       rest.remove_prefix(cut->stored)) {
    if (cut->kind != LineKind::kTag) continue;
    std::array<uint8_t, kLineBufferSize> line{};
    for (size_t i = 0; i < cut->stored; ++i) line[i] = rest[i] ^ scramble;
    const std::optional<TagLine> tag = ExpandTagLine(line, cut->length);
    if (!tag || tag->letters != "TIT") continue;
    state::Bytes title =
        tag->value.substr(0, std::min(tag->value.find(uint8_t{0}), tag->value.size()));
    while (!title.empty() && title.back() == ' ') title.remove_suffix(1);
    while (!title.empty() && title.front() == ' ') title.remove_prefix(1);
    return std::basic_string<uint8_t>(title);
  }
  return {};
}

void ChapterLookup::ReportNotFound(const state::NameText& key) {
  state::FixedText<264> message(key.View());
  message.Append(kNotAChapter);
  ui_.SaveScreen();
  ui_.MessageBox('E', message.View());
  ui_.RestoreScreen();
}

void ChapterLookup::BeginLoad(uint32_t position) {
  records_.bytes.clear();  // the directory is read again after a chapter
  const int handle = doc_.handle;
  dos_.Seek(handle, position, platform::SeekOrigin::kStart);
  state::ChapterDescriptor& c = page_.CurrentChapter;
  static_cast<state::ChapterRecord&>(c) = page_.FoundRecord;
  c.ClearTags();
  // The window follows the frame before the read, which keeps the end line
  // at the window's width.
  state::TextWindow& w = page_.Window;
  w.BarShown = false;
  w.Top = c.FrameTop + 1;
  w.Bottom = c.FrameBottom - 1;
  w.Right = c.FrameRight - 1;
  w.Left = c.FrameLeft + 1;
  w.Width = w.Right - w.Left + 1;
  w.Lines = w.Bottom - w.Top + 1;

  // A block holds at most what is left of a file of known length, and a
  // whole line: a small document costs no 128 KB buffer to clear.
  const int64_t length = doc_.FileLength;
  const uint64_t left = length <= 0         ? kBlockSize
                        : length > position ? static_cast<uint64_t>(length) - position
                                            : 0;
  block_.resize(static_cast<size_t>(std::clamp<uint64_t>(left + 1, 1024, kBlockSize)));
  reader_.BeginChapter(handle, block_);
}

void ChapterLookup::PlaceCursor() {
  page_.View.CursorColumn = page_.Window.Left;
  page_.View.CursorRow = page_.Window.Top;
}

void ChapterLookup::LoadChapter(uint32_t position) {
  BeginLoad(position);
  while (reader_.ReadBlock()) {
  }
  PlaceCursor();
}

bool ChapterLookup::LoadChapterStart(uint32_t position, uint32_t lines) {
  BeginLoad(position);
  while (reader_.ReadBlock() && page_.View.LineCount < lines) {
  }
  PlaceCursor();
  return reader_.Reading();
}

state::NameText BackgroundName(uint8_t n, state::FixedText<9>& number_text) {
  // Three digits and the NUL: the largest n, 255, just fits.
  char digits[4];
  std::snprintf(digits, sizeof digits, "%03u", unsigned{n});
  number_text.Assign(std::string_view(digits, 3));
  state::NameText name("Fond");
  name.Append(number_text.View());
  return name;
}

}  // namespace document

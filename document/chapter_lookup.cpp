#include "document/chapter_lookup.h"

#include <algorithm>
#include <cstdio>

#include "document/directory_record.h"

namespace document {

uint32_t ChapterLookup::RecordCount() const {
  const state::DocumentFile& doc = doc_;
  // A failed seek for the file's length leaves it negative: no record then.
  const uint64_t file_size = doc.FileLength > 0 ? static_cast<uint64_t>(doc.FileLength) : 0;
  return DirectoryRecordCount(doc.DirStart, doc.DirEnd, file_size);
}

void ChapterLookup::ReadRecordBytes(uint32_t k, std::span<uint8_t, kRecordLength> bytes) const {
  std::fill(bytes.begin(), bytes.end(), 0);
  const int handle = doc_.handle;
  const int64_t at = int64_t{doc_.DirStart} + int64_t{k - 1} * kRecordLength;
  if (dos_.Seek(handle, at, platform::SeekOrigin::kStart) >= 0)
    dos_.Read(handle, bytes.data(), kRecordLength);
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

  // Halving search over records 1..count. With two records left it reads
  // the upper one, unless that is the directory's last record.
  const uint32_t count = RecordCount();
  uint32_t low = 1, high = count;
  while (count > 0) {
    uint32_t k = high - low == 1 ? (high == count ? low : high) : low + (high - low) / 2;
    ReadRecord(k);
    int c = state::CompareNames(key.View(), page_.FoundRecord.ChapterName.View());
    if (c == 0) {
      position = page_.FoundRecord.ChapterPosition;
      return true;
    }
    if (c < 0)
      high = k - 1;
    else
      low = k + 1;
    if (k == low || low > high) break;
  }

  position = 0;
  if (report) ReportNotFound(key);
  return false;
}

void ChapterLookup::ReportNotFound(const state::NameText& key) {
  state::FixedText<264> message(key.View());
  message.Append(kNotAChapter);
  ui_.SaveScreen();
  ui_.MessageBox('E', message.View());
  ui_.RestoreScreen();
}

void ChapterLookup::LoadChapter(uint32_t position) {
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

  block_.resize(kBlockSize);
  reader_.ReadChapter(handle, block_);

  page_.View.CursorColumn = w.Left;
  page_.View.CursorRow = w.Top;
}

state::NameText BackgroundName(uint8_t n, state::FixedText<9>& number_text) {
  char digits[4];
  std::snprintf(digits, sizeof digits, "%03u", unsigned{n});
  number_text.Assign(std::string_view(digits, 3));
  state::NameText name("Fond");
  name.Append(number_text.View());
  return name;
}

}  // namespace document

#pragma once
// Finding a chapter by name in the sorted directory, and the loading half of
// showing it: reading its lines into the line list and setting the chapter
// descriptor and the text window. Drawing is the page view's: it erases the
// old title before LoadChapter, and clears the window image, places the
// cursor and draws the key bar after it.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "document/chapter_reader.h"
#include "document/container.h"
#include "document/reader_ui.h"
#include "platform/pc/dos.h"
#include "state/shared_state.h"

namespace document {

// " n'est pas un chapitre défini" in code page 850: follows the 20-byte key.
inline constexpr std::string_view kNotAChapter =
    " n'est pas un chapitre d\x82"
    "fini";

class ChapterLookup {
 public:
  ChapterLookup(platform::Dos& dos, const state::DocumentFile& document, state::PageState& page,
                ReaderUi& ui)
      : dos_(dos), doc_(document), page_(page), ui_(ui), reader_(dos, document, page, ui) {}

  // Looks `name` up (its first 20 bytes, space-padded, after the current
  // chapter's aliases). TRUE: the record is in FoundRecord and `position`
  // is its ChapterPosition. FALSE: `position` is 0, and the not-found message
  // is shown in a box when `report` is set; FoundRecord holds the last
  // record read.
  // The directory is searched by halving over its records; its size is
  // bounded by the file's, so a damaged DirEnd costs a few wrong reads.
  bool FindChapter(state::Bytes name, bool report, uint32_t& position);
  bool FindChapter(std::string_view name, bool report, uint32_t& position) {
    return FindChapter(state::AsBytes(name), report, position);
  }

  // Reads the chapter at `position`, whose record is in FoundRecord, into
  // the (reset) line list: CurrentChapter := FoundRecord with its tags
  // cleared, then read; TextWindow and the view's cursor cell follow the
  // chapter's frame (the reader keeps the end line at the window's width).
  void LoadChapter(uint32_t position);
  // The same in two steps, for a chapter shown while the rest is read:
  // LoadChapterStart reads blocks until the list holds `lines` text lines
  // (or the whole chapter) and places the cursor; TRUE when lines remain to
  // be read. ReadMore then reads one block more: TRUE while lines remain.
  // Nothing may read the chapter's lines as whole until it is FALSE.
  bool LoadChapterStart(uint32_t position, uint32_t lines);
  bool ReadMore() { return reader_.ReadBlock(); }

  // The title (its TIT tag, without its outer blanks) of the chapter named
  // `name`, from the first block of its data; empty when it has none or
  // there is no such chapter. Reads no shared state but the document and
  // its key, and changes none: a list can show titles at any time.
  std::basic_string<uint8_t> TitleOf(state::Bytes name) const;

  // The number of directory records the search works on: the count DirEnd
  // gives, cut to the records that lie within the file.
  uint32_t RecordCount() const;
  // Reads record `k` (1-based) into FoundRecord; a record cut by the end of
  // the file reads as zeros past it.
  void ReadRecord(uint32_t k);
  // The 66 bytes of record `k` (1-based) as stored; what the file does not
  // hold reads as zeros. Records are read kRecordsPerRead at a time (one
  // seek and one read), kept until a chapter is loaded or the document's
  // directory changes, so a listing or a search's last steps read nothing.
  void ReadRecordBytes(uint32_t k, std::span<uint8_t, kRecordLength> bytes) const;
  static constexpr uint32_t kRecordsPerRead = 64;

 private:
  void ReportNotFound(const state::NameText& key);
  // The halving search: TRUE with the record found, FALSE with the last
  // record read.
  bool Search(const state::NameText& key, state::ChapterRecord& record) const;
  void BeginLoad(uint32_t position);
  void PlaceCursor();

  platform::Dos& dos_;
  const state::DocumentFile& doc_;
  state::PageState& page_;
  ReaderUi& ui_;
  ChapterReader reader_;
  std::vector<uint8_t> block_;  // the chapter's blocks as read, kBlockSize bytes
  // The directory records read last: records first_record + 1 onwards, as
  // the file holds them (zeros past it), of the directory at dir_start in
  // the file open as handle; empty when none are kept.
  struct RecordRun {
    int handle = -1;
    uint32_t dir_start = 0;
    uint32_t first_record = 0;
    std::vector<uint8_t> bytes;
  };
  mutable RecordRun records_;
};

// The name of background chapter `n`: "Fond" and n in 3 digits ("Fond007"),
// its digits built in `number_text`.
state::NameText BackgroundName(uint8_t n, state::FixedText<9>& number_text);

}  // namespace document

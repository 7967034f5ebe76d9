#pragma once
// The chapter reader: turns the scrambled bytes of one chapter into the line
// list and the tag values of CurrentChapter.
#include <cstdint>
#include <span>

#include "document/chapter_lines.h"
#include "document/reader_ui.h"
#include "platform/pc/dos.h"
#include "state/shared_state.h"

namespace document {

inline constexpr size_t kBlockSize = 128 * 1024;  // bytes read at once

class ChapterReader {
 public:
  ChapterReader(platform::Dos& dos, const state::DocumentFile& document, state::PageState& page,
                ReaderUi& ui)
      : dos_(dos), doc_(document), page_(page), ui_(ui) {}

  // Reads the chapter that starts at `file`'s current position, in blocks
  // of `buffer.size()` bytes read one after the other, each line
  // unscrambled as it is copied out (a line cut by a block's end is moved
  // to the start of the buffer and the next block read behind it). Text lines and the end line go to
  // the line list, tag lines to CurrentChapter; reading stops at the end
  // line, at the end of the file, or when the heap refuses a line (the list
  // is then released and "Pas assez de mémoire !" shown).
  // Pre: the list is empty with a count of 0, StartLine names the line the
  // view starts at, the tag fields are cleared, the window follows the frame.
  void ReadChapter(int file, std::span<uint8_t> buffer) {
    BeginChapter(file, buffer);
    while (ReadBlock()) {
    }
  }

  // The same in steps, so that a chapter's first lines can be shown before
  // the rest is read: BeginChapter takes the file's position and the
  // buffer, which stay the reader's until the chapter is read; each
  // ReadBlock reads and handles one block, from where the last one ended
  // (the file's position may have moved in between), and is FALSE once the
  // chapter is read whole.
  void BeginChapter(int file, std::span<uint8_t> buffer);
  bool ReadBlock();
  bool Reading() const { return reading_; }

 private:
  enum class Next { kGoOn, kFinished };

  size_t CopyTextRun(const uint8_t* scrambled, size_t size);
  uint32_t LinesBeforeNextCount() const;
  void CopyLine(uint8_t* to, const uint8_t* scrambled, const LineCut& cut) const;
  void TakeLine(const uint8_t* scrambled, const LineCut& cut);
  Next HandleLine(const uint8_t* scrambled, const LineCut& cut);
  void ApplyTag(size_t cut_length);
  Next StoreEndLine(size_t length);
  Next CountText();
  Next OutOfMemory();

  platform::Dos& dos_;
  const state::DocumentFile& doc_;
  state::PageState& page_;
  ReaderUi& ui_;
  ChapterLines lines_;  // what each line of the chapter being read is
  // The chapter being read: the file, where its next block starts, the
  // buffer and the unfinished line kept at its start.
  int file_ = -1;
  int64_t next_block_ = 0;
  std::span<uint8_t> buffer_;
  size_t kept_ = 0;
  bool reading_ = false;
  uint8_t line_[kLineBufferSize] = {};
};

}  // namespace document

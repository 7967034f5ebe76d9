#pragma once
// The chapter reader: turns the scrambled bytes of one chapter into the line
// list and the tag values of CurrentChapter.
#include <cstdint>
#include <span>

#include "document/chapter_lines.h"
#include "document/reader_ui.h"
#include "platform/dos.h"
#include "state/shared_state.h"

namespace document {

inline constexpr size_t kBlockSize = 12'288;  // bytes read at once

class ChapterReader {
 public:
  ChapterReader(platform::Dos& dos, state::MemvVars& vars, ReaderUi& ui)
      : dos_(dos), vars_(vars), ui_(ui) {}

  // Reads the chapter that starts at `file`'s current position, one block of
  // `buffer.size()` bytes per seek (a line cut by the block's end is read
  // again at the start of the next one). Text lines and the end line go to
  // the line list, tag lines to CurrentChapter; reading stops at the end
  // line, at the end of the file, or when the heap refuses a line (the list
  // is then released and "Pas assez de mémoire !" shown).
  // Pre: the list is empty with a count of 0, StartLine names the line the
  // view starts at, the tag fields are cleared, WindowWidth is set.
  void ReadChapter(int file, std::span<uint8_t> buffer);

 private:
  enum class Next { kGoOn, kFinished };

  void TakeLine(const uint8_t* scrambled, const LineCut& cut, uint8_t key);
  Next HandleLine(const LineCut& cut);
  void ApplyTag(size_t cut_length);
  Next StoreEndLine(size_t length);
  Next StoreText(size_t length);
  Next OutOfMemory();

  platform::Dos& dos_;
  state::MemvVars& vars_;
  ReaderUi& ui_;
  ChapterLines lines_;  // what each line of the chapter being read is
  uint8_t line_[kLineBufferSize] = {};
};

}  // namespace document

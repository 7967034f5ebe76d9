#pragma once
// The chapter reader: turns the scrambled bytes of one chapter into the line
// list and the tag values of CurrentChapter.
#include <cstdint>
#include <span>

#include "document/reader_ui.h"
#include "platform/dos.h"
#include "state/memv_vars.h"

namespace document {

inline constexpr size_t kBlockSize = 12'288;      // bytes read at once
inline constexpr size_t kMaxLinePiece = 220;      // bytes of a line before it is cut
inline constexpr size_t kLineBufferSize = 261;    // a cut line, and its tag's expansion
inline constexpr uint8_t kTagMark = 0xF0;
inline constexpr uint8_t kEndMark = 0xFE;

class LECTMR3 {
 public:
  LECTMR3(platform::Dos& dos, state::MemvVars& vars, ReaderUi& ui) : dos_(dos), vars_(vars), ui_(ui) {}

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

  Next HandleLine(size_t length);
  void ApplyTag(size_t cut_length);
  Next StoreEndLine(size_t length);
  Next StoreText(size_t length);
  Next OutOfMemory();

  platform::Dos& dos_;
  state::MemvVars& vars_;
  ReaderUi& ui_;
  bool stored_any_ = false;   // a text line of this chapter is in the list
  bool skipped_end_ = false;  // its leading end line was passed over
  uint8_t line_[kLineBufferSize] = {};
};

}  // namespace document

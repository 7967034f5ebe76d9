#pragma once
// Where everything of a document lies in its file: the header, the
// directory records the reader sees, and for each record the bytes the
// reader reads for it (a chapter's lines up to its end line, a picture's
// length); and the bytes of the data area that no record reaches.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/container.h"
#include "document/directory_record.h"
#include "state/chapter.h"

namespace tools {

struct ByteSpan {
  uint64_t from = 0, to = 0;  // [from, to) in the file
  uint64_t Size() const { return to - from; }
};

struct RecordLayout {
  document::RecordBytes raw{};
  state::ChapterRecord record;
  // The bytes the reader takes for this record when its position lies in
  // the data area; nullopt when it points anywhere else.
  std::optional<ByteSpan> extent;
};

struct DocumentLayout {
  uint64_t file_size = 0;
  uint32_t document_start = 0, dir_start = 0, dir_end = 0;
  uint64_t records_end = 0;  // the data area runs from here to the end of the file
  document::Banner banner{};
  std::array<uint8_t, document::kReservedLength> reserved{};
  bool banner_ok = false;
  std::vector<RecordLayout> records;  // in directory order
  std::vector<ByteSpan> unreached;    // of the data area
};

struct LayoutResult {
  std::optional<DocumentLayout> layout;
  std::string error;  // why the file holds no document that can be laid out
};

LayoutResult AnalyseLayout(state::Bytes file, uint8_t key);

// The end of the lines the reader takes for a chapter at `from`: after its
// end line, or after the last whole line before the end of the file.
uint64_t ChapterEnd(state::Bytes file, uint64_t from, uint8_t key);

}  // namespace tools

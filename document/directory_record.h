#pragma once
// The 66-byte directory record as stored (little-endian) and in memory.
// The writer and the reader share this one description of its layout.
#include <array>
#include <cstdint>

#include "document/container.h"
#include "state/chapter.h"

namespace document {

using RecordBytes = std::array<uint8_t, kRecordLength>;

// Every field in file order. The name stops at a NUL; the 4 bytes at
// offset 43 fill both `PictureLength` and the two button attributes.
state::ChapterRecord DecodeRecord(const RecordBytes& bytes);

// The name's 20 bytes as held (the writer pads them); the 4 bytes at offset
// 43 come from `PictureLength` for a picture ("I"), from the two button
// attributes for any other kind.
RecordBytes EncodeRecord(const state::ChapterRecord& record);

}  // namespace document

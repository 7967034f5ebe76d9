#pragma once
// Small hand-built hosts: executable headers that give whatever image
// length a test needs, in files of whatever length, to put documents
// behind.
#include <cstdint>

#include "document/container.h"
#include "tools/docwriter/docwriter.h"

namespace tools {

inline void PutLe(ByteString& b, size_t at, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// A 64-bit ELF file of `size` bytes whose image ends where its section
// table of `sections` 64-byte entries at `table` ends.
inline ByteString ElfHost(uint64_t table, uint16_t sections, size_t size) {
  ByteString b(size, 0);
  b[0] = 0x7F, b[1] = 'E', b[2] = 'L', b[3] = 'F', b[4] = 2, b[5] = 1;
  PutLe(b, 0x28, table, 8);
  PutLe(b, 0x3A, 64, 2);
  PutLe(b, 0x3C, sections, 2);
  return b;
}

// A Linux reader as the build knows one: an ELF file of 128 bytes whose
// image carries the readers' mark.
inline ByteString ReaderHost() {
  ByteString b = ElfHost(64, 1, 128);
  const std::string mark = document::ReaderMark();
  b.replace(64, mark.size(), state::AsBytes(mark));
  return b;
}

// An MZ file of `size` bytes whose header counts `pages` pages of 512
// bytes, `last_page` of them in the last one (0: it is full).
inline ByteString MzHost(uint16_t last_page, uint16_t pages, size_t size) {
  ByteString b(size, 0);
  b[0] = 'M', b[1] = 'Z';
  PutLe(b, 2, last_page, 2);
  PutLe(b, 4, pages, 2);
  return b;
}

}  // namespace tools

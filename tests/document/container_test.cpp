/*
 * Checks how the front of a document file is read: the length of the program image before the
 * document, the fields of the fixed header, the match of its banner and the number of directory
 * records the file can hold. The inputs are byte strings or plain numbers built in memory, so no
 * file is opened. Table-driven tests run a list of cases through one function and name the case
 * that fails.
 */
#include "document/container.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tools/docwriter/docwriter.h"

namespace document {
namespace {

// The first bytes of an MZ file whose header claims `pages` pages and
// `last_page` bytes in the last one.
tools::ByteString MzHead(uint16_t pages, uint16_t last_page) {
  tools::ByteString head = tools::MzStub(64);
  // Both counts are stored low byte first, last_page in bytes 2 and 3 and pages in bytes 4 and 5.
  // A last_page of 600 (0x0258) becomes 0x58, 0x02.
  head[2] = static_cast<uint8_t>(last_page);
  head[3] = static_cast<uint8_t>(last_page >> 8);
  head[4] = static_cast<uint8_t>(pages);
  head[5] = static_cast<uint8_t>(pages >> 8);
  return head;
}

TEST(ImageLength, MzPagesAndLastPageNeverWrapNorFallBelowTheHeader) {
  // The last page replaces a full one: 2 pages with 88 bytes give 512 + 88 = 600. With 0 pages and
  // 100 bytes the sum would be 100 - 512, below zero, so the result is held at 28, as it is for an
  // image of 1 byte.
  struct Case {
    const char* what;
    uint16_t pages, last_page;
    uint32_t length;
  } cases[] = {
      {"a partial last page", 2, 88, 600},
      {"a last-page count of 0: the last page is full", 2, 0, 1024},
      {"the most pages a header can claim", 0xFFFF, 0, 0xFFFFu * 512},
      {"a last-page count above 512 counts as written", 3, 600, 3 * 512 + 88},
      {"no page and a last-page count: would wrap", 0, 100, 28},
      {"no page at all", 0, 0, 28},
      {"an image shorter than its header", 1, 1, 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tools::ByteString head = MzHead(c.pages, c.last_page);
    EXPECT_EQ(ImageLength(head), c.length);
  }
}

TEST(ImageLength, ABareDocumentStartsAtZero) {
  Banner banner = ExpectedBanner();
  EXPECT_EQ(ImageLength(state::Bytes(banner.data(), banner.size())), 0u);
}

TEST(DocumentHeader, FieldsComeFromTheirOffsetsAndAShortReadGivesZeros) {
  tools::ByteString bytes(kHeaderLength, '/');
  Banner expected = ExpectedBanner();
  std::memcpy(bytes.data(), expected.data(), expected.size());
  // DirEnd is stored low byte first, so 78 56 34 12 reads as 0x12345678, and the two bytes left by
  // the cut further down read as 0x5678.
  bytes[kDirEndOffset] = 0x78;
  bytes[kDirEndOffset + 1] = 0x56;
  bytes[kDirEndOffset + 2] = 0x34;
  bytes[kDirEndOffset + 3] = 0x12;
  DocumentHeader whole = ReadHeader(bytes);
  EXPECT_EQ(whole.banner, expected);
  EXPECT_EQ(whole.DirEnd, 0x12345678u);
  EXPECT_EQ(std::string(whole.reserved.begin(), whole.reserved.end()),
            std::string(kReservedLength, '/'));
  EXPECT_TRUE(BannerMatches(whole.banner));

  // Cut inside DirEnd: its missing high bytes and the reserved bytes are 0.
  DocumentHeader cut = ReadHeader(state::Bytes(bytes).substr(0, kDirEndOffset + 2));
  EXPECT_EQ(cut.DirEnd, 0x5678u);
  EXPECT_EQ(cut.reserved, (std::array<uint8_t, kReservedLength>{}));
  EXPECT_FALSE(BannerMatches(ReadHeader(state::Bytes(bytes).substr(0, 20)).banner))
      << "half a banner";
}

// Compared as NUL-terminated texts, after the last byte is forced to NUL:
// a byte after the text's NUL takes no part.
TEST(DocumentHeader, TheBannerCheckComparesTextsWithTheLastByteCleared) {
  struct Case {
    size_t at;
    bool matches;
  } cases[] = {{9, false}, {34, false}, {35, false}, {37, true}, {kBannerLength - 1, true}};
  for (const Case& c : cases) {
    Banner banner = ExpectedBanner();
    banner[c.at] = 'X';
    EXPECT_EQ(BannerMatches(banner), c.matches) << "byte " << c.at;
  }
  Banner last = ExpectedBanner();
  last[kBannerLength - 1] = 'X';
  EXPECT_EQ(ComparedBanner(last), ExpectedBanner());
}

TEST(DirectoryRecordCount, IsWhatDirEndGivesCutToTheWholeRecordsInTheFile) {
  constexpr uint32_t kStart = 1000;
  constexpr uint64_t kRoomy = 1'000'000;
  // The count is (DirEnd - DirStart) / 66, cut to the whole records between DirStart and the end
  // of the file. With DirEnd 66 below DirStart the 32-bit difference wraps to 4294967230, about 65
  // million records, and the 340 bytes the file has past DirStart cut that to 5.
  struct Case {
    const char* what;
    uint32_t dir_end;
    uint64_t file_size;
    uint32_t count;
  } cases[] = {
      {"three records", kStart + 3 * 66, kRoomy, 3},
      {"no record", kStart, kRoomy, 0},
      {"a part record past the last whole one", kStart + 2 * 66 + 65, kRoomy, 2},
      {"DirEnd below DirStart: the file cuts the huge count", kStart - 66, kStart + 5 * 66 + 10, 5},
      {"the file cut inside a record", kStart + 10 * 66, kStart + 4 * 66 + 30, 4},
      {"a file that ends before the directory", kStart + 3 * 66, kStart - 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DirectoryRecordCount(kStart, c.dir_end, c.file_size), c.count);
  }
  EXPECT_EQ(DirStartOf(kStart), kStart + 59);
}

}  // namespace
}  // namespace document

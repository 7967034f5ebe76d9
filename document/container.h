#pragma once
// The document appended to the program file: finding it behind the
// executable's image, its header and banner check, and the size of its
// directory. The rules are pure functions over bytes, shared by the
// reader's OpenDocument and the tools that analyse a document file.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/pc/dos.h"
#include "state/fixed_text.h"
#include "state/shared_state.h"

namespace document {

inline constexpr int kBannerLength = 39;
inline constexpr int kDirEndOffset = kBannerLength;  // 4 bytes
inline constexpr int kReservedOffset = kDirEndOffset + 4;
inline constexpr int kReservedLength = 16;
inline constexpr int kHeaderLength =
    kReservedOffset + kReservedLength;  // 59: banner, DirEnd, reserved
inline constexpr int kRecordLength = 66;
static_assert(kHeaderLength == 59);

using Banner = std::array<uint8_t, kBannerLength>;

// The banner's text up to its version: every version's document starts
// with it (a file that does is a bare document).
inline constexpr std::string_view kBannerStart = "VELUMAR V";

// Every lisezmoi reader carries this text in its program image, so that
// lisezmoi-build tells it from any other Linux program. It is kept here
// with the case of its letters turned: a program that only looks for the
// mark does not carry it, and is not taken for a reader.
inline constexpr std::string_view kReaderMarkTurned = "lISEZMOI rEADER: DOCUMENTS GO BEHIND IT";
// The mark itself.
std::string ReaderMark();

// The header's fields as stored.
struct DocumentHeader {
  Banner banner{};
  uint32_t DirEnd = 0;
  std::array<uint8_t, kReservedLength> reserved{};
};

// Length of the executable image in front of the document, from the header
// at the start of the file: an MZ header (pages and last-page bytes; never
// below the MZ header itself, never wrapped when the header is damaged), an
// ELF header (the image ends where its section header table ends), or a
// bare document (it starts with its banner: length 0). `head` holds the
// file's first bytes (64 are enough).
uint32_t ImageLength(state::Bytes head);

// The header from the bytes at the document's start; what `bytes` lacks
// reads as zeros (a short read leaves them, and they fail the banner check).
DocumentHeader ReadHeader(state::Bytes bytes);

// The banner the reader accepts, NUL-padded to 39 bytes.
Banner ExpectedBanner();
// A stored banner as the check compares it: its last byte forced to NUL,
// so that any value there is accepted.
Banner ComparedBanner(const Banner& stored);
// The banner check: the compared banner equals the expected one as
// NUL-terminated texts.
bool BannerMatches(const Banner& stored);

// Where the directory starts: right after the header.
constexpr uint32_t DirStartOf(uint32_t document_start) { return document_start + kHeaderLength; }

// The number of directory records a lookup works on: (DirEnd - DirStart)
// div 66 in unsigned 32-bit arithmetic, as stored (a DirEnd below DirStart
// gives a huge count), cut to the whole records that lie within a file of
// `file_size` bytes.
uint32_t DirectoryRecordCount(uint32_t dir_start, uint32_t dir_end, uint64_t file_size);

// Opens the program file, finds the document and checks its banner. Fills
// `file` and returns true for a valid document; false when the banner does
// not match or the file cannot be read (the caller ends the program).
// `banner_read`, when given, receives the banner as compared (NUL-ended).
bool OpenDocument(platform::Dos& dos, std::string_view program_path, state::DocumentFile& file,
                  Banner* banner_read = nullptr);

// What a file OpenDocument refused plainly is, when it is plainly no
// document at all: the user is told that, rather than that a document was
// damaged. kDamaged: a banner stands somewhere in it, as in a document cut,
// moved or packed.
enum class NotADocument { kDamaged, kEmpty, kSource, kNoBanner };
// `file` is the refused file, still open.
NotADocument WhyNoDocument(platform::Dos& dos, const state::DocumentFile& file);

}  // namespace document

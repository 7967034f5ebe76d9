#pragma once
// The document appended to the program file: finding it behind the
// executable's image, and its banner check.
#include <cstdint>
#include <string_view>

#include "platform/dos.h"
#include "state/memv_vars.h"

namespace document {

inline constexpr int kBannerLength = 39;
inline constexpr int kHeaderLength = 59;  // banner, DirEnd, 16 reserved bytes
inline constexpr int kRecordLength = 66;

// Length of the executable image in front of the document, from the header
// at the start of the file: an MZ header (pages and last-page bytes), an ELF
// header (the image ends where its section header table ends), or a bare
// document (it starts with its banner: length 0). `head` holds the file's
// first bytes (64 are enough).
uint32_t ImageLength(std::basic_string_view<uint8_t> head);

// The banner the reader accepts, NUL-padded to 39 bytes.
std::array<uint8_t, kBannerLength> ExpectedBanner();

// Opens the program file, finds the document and checks its banner. Fills
// `file` and returns true for a valid document; false when the banner does
// not match or the file cannot be read (the caller ends the program).
bool OpenDocument(platform::Dos& dos, std::string_view program_path, state::MemvVars& vars);

}  // namespace document

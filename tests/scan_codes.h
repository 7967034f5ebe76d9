#pragma once
// DOS scan codes of the keys the scenarios press, named once for every
// test. They are written out here, not taken from the reader's own tables,
// so that a wrong code in the reader fails a test instead of moving with it.
#include <cstdint>

namespace scan_codes {

inline constexpr uint8_t kAltE = 0x12, kAltI = 0x17, kAltP = 0x19, kAltX = 0x2D;
inline constexpr uint8_t kF1 = 0x3B, kF5 = 0x3F, kF10 = 0x44;
inline constexpr uint8_t kHomeKey = 0x47, kUpKey = 0x48, kPgUpKey = 0x49, kLeftKey = 0x4B,
                         kRightKey = 0x4D, kEndKey = 0x4F, kDownKey = 0x50, kPgDnKey = 0x51;
inline constexpr uint8_t kShiftF1 = 0x54, kCtrlF1 = 0x5E, kAltF1 = 0x68;
inline constexpr uint8_t kCtrlPgDn = 0x76, kCtrlHome = 0x77, kCtrlPgUp = 0x84;
inline constexpr uint8_t kF11 = 0x85, kF12 = 0x86, kAltPgUp = 0x99, kAltPgDn = 0xA1;
inline constexpr uint8_t kAltS = 0x1F, kAltG = 0x22, kDelKey = 0x53;  // bookmarks
inline constexpr uint8_t kShiftTabKey = 0x0F, kShiftF3 = 0x56, kInsKey = 0x52, kCtrlLeftKey = 0x73;
// Scan codes that come with characters.
inline constexpr uint8_t kScanC = 0x2E, kScanA = 0x1E, kScanZ = 0x2C;

}  // namespace scan_codes

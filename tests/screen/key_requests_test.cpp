// The key table: what each key asks for, with and without Shift, and the
// keys that stand in for keys terminals keep for themselves.
#include "screen/key_requests.h"

#include <gtest/gtest.h>

#include <ios>

#include "tests/scan_codes.h"

namespace screen {
namespace {

TEST(KeyRequests, EachKeyMakesItsRequest) {
  struct Row {
    Key key;
    bool shift;
    Request request;
  };
  namespace scan = scan_codes;
  const Row rows[] = {
      {Character(13), false, Request::kFollowButton},
      {Character(27), false, Request::kBack},
      {Character(9), false, Request::kNextButton},
      {Character(8), false, Request::kErase},
      {Extended(scan::kShiftTabKey), true, Request::kPreviousButton},
      {Extended(scan::kUpKey), false, Request::kScrollUp},
      {Extended(scan::kUpKey), true, Request::kPreviousChapter},
      {Extended(scan::kDownKey), true, Request::kNextChapter},
      {Extended(scan::kPgDnKey), true, Request::kPageDown},  // Shift changes only Up and Down
      {Extended(scan::kHomeKey), false, Request::kTop},
      {Extended(scan::kEndKey), false, Request::kBottom},
      {Extended(scan::kF1), false, Request::kHelp},
      {Extended(scan::kF5), false, Request::kFunctionChapter},
      {Extended(scan::kF10), false, Request::kFunctionChapter},
      {Extended(scan::kShiftF1), false, Request::kNone},  // a stand-in, read after it is replaced
      {Extended(scan::kAltF1), false, Request::kMonochrome},
      {Extended(scan::kCtrlHome), false, Request::kSummary},
      {Extended(scan::kCtrlPgDn), false, Request::kKeywordIndex},
      {Extended(scan::kCtrlPgUp), false, Request::kHistory},
      {Extended(scan::kAltI), false, Request::kChapterInfo},
      {Extended(scan::kAltS), false, Request::kBookmark},
      {Character(4), false, Request::kBookmark},  // Ctrl-D
      {Extended(scan::kAltG), false, Request::kBookmarkList},
      {Character(2), false, Request::kBookmarkList},  // Ctrl-B
      {Character(6), false, Request::kSearch},        // Ctrl-F
      {Character(14), false, Request::kNextMatch},    // Ctrl-N
      {Extended(scan::kAltP), false, Request::kPrint},
      {Extended(scan::kAltE), false, Request::kExtract},
      {Extended(scan::kAltX), false, Request::kQuit},
      {Extended(scan::kDelKey), false, Request::kRemove},
      {Extended(scan::kInsKey), false, Request::kInsertMode},
      {Extended(0xFE), true, Request::kPreviousChapter},  // Shift + left click
      {Extended(0xFF), false, Request::kNextChapter},     // Shift + right click
      {Character(' '), false, Request::kCharacter},
      {Character('q'), true, Request::kCharacter},
      {Character(0xE9), false, Request::kCharacter},
      {Character(1), false, Request::kNone},            // Ctrl-A
      {Extended(scan::kScanA), false, Request::kNone},  // Alt-A
  };
  for (const Row& r : rows)
    EXPECT_EQ(RequestOf(r.key, r.shift), r.request)
        << "code " << std::hex << r.key.code << " extended " << r.key.extended << " shift "
        << r.shift;
}

// A second row for a key and a Shift state would never be read.
TEST(KeyRequests, NoKeyIsReadTwice) {
  for (size_t i = 0; i < std::size(kKeyRequests); ++i)
    for (size_t j = i + 1; j < std::size(kKeyRequests); ++j)
      EXPECT_FALSE(kKeyRequests[i].key == kKeyRequests[j].key &&
                   kKeyRequests[i].with_shift == kKeyRequests[j].with_shift)
          << "rows " << i << " and " << j;
}

TEST(StandIns, UnusedKeysStandForKeysTerminalsKeep) {
  struct Row {
    Key in, out;
  };
  const Row rows[] = {
      {Extended(scan_codes::kF11), kKeyCtrlPgDn},      // F11
      {Extended(scan_codes::kAltPgDn), kKeyCtrlPgDn},  // Alt-PgDn
      {Extended(scan_codes::kF12), kKeyCtrlPgUp},      // F12
      {Extended(scan_codes::kAltPgUp), kKeyCtrlPgUp},  // Alt-PgUp
      {Extended(scan_codes::kCtrlF1), kKeyAltF1},      // Ctrl-F1
      {Extended(scan_codes::kShiftF1), kKeyAltF1},     // Shift-F1
      {kKeyCtrlPgDn, kKeyCtrlPgDn},                    // the keys themselves still work
      {kKeyAltF1, kKeyAltF1},
      {Extended(scan_codes::kF10), Extended(scan_codes::kF10)},  // F10
      {Character(0x85), Character(0x85)},                        // the character à, not F11
  };
  for (const Row& r : rows) {
    EXPECT_EQ(StoodFor(r.in), r.out)
        << "code " << std::hex << r.in.code << " extended " << r.in.extended;
  }
}

}  // namespace
}  // namespace screen

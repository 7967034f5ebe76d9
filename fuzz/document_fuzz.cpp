// Fuzz target: any bytes as the reader's own file, the whole reader on the
// headless machine: it opens the document, judges its key, shows its first
// chapter and takes keys. The input's first byte says how many keys follow
// it (0: a fixed tour that opens chapters from the keyword index, pages,
// scrolls, follows buttons, opens the information box, prints and goes
// back); the rest is the file. Nothing may crash, write outside a buffer,
// or loop without reading input.
#include <cstdint>

#include "fuzz/headless_run.h"
#include "platform/pc/scan_codes.h"

namespace {

constexpr uint8_t kEnter = 13, kEsc = 27, kTab = 9;
namespace scan = platform::scan;
constexpr uint8_t kUp = scan::kUp, kDown = scan::kDown, kPageUp = scan::kPgUp,
                  kPageDown = scan::kPgDn, kEnd = scan::kEnd, kHome = scan::kHome,
                  kLeft = scan::kLeft, kRight = scan::kRight, kCtrlPageDown = scan::kCtrlPgDn,
                  kCtrlHome = scan::kCtrlHome, kAltI = scan::kI, kAltP = scan::kP, kAltE = scan::kE,
                  kAltX = scan::kX, kF11 = scan::kF11;

// The keys a chosen byte stands for.
void Key(platform::HeadlessBackend& b, uint8_t k) {
  switch (k % 20) {
    case 0:
      b.Char(kEnter);
      break;
    case 1:
      b.Char(kEsc);
      break;
    case 2:
      b.Char(kTab);
      break;
    case 3:
      b.Extended(kDown);
      break;
    case 4:
      b.Extended(kUp);
      break;
    case 5:
      b.Extended(kPageDown);
      break;
    case 6:
      b.Extended(kPageUp);
      break;
    case 7:
      b.Extended(kEnd);
      break;
    case 8:
      b.Extended(kHome);
      break;
    case 9:
      b.Extended(kRight);
      break;
    case 10:
      b.Extended(kLeft);
      break;
    case 11:
      b.Extended(kCtrlPageDown);
      break;
    case 12:
      b.Extended(kAltI);
      break;
    case 13:
      b.Extended(kAltP);
      break;
    case 14:
      b.Extended(kAltE);
      break;
    case 15:
      b.Extended(kF11);
      break;
    case 16:
      b.Char('n');
      break;
    case 17:
      b.Click(1 + (k >> 3) % 80, 1 + (k >> 1) % 25);
      break;
    case 18:
      b.Char('a' + (k >> 5));
      break;
    default:
      b.Extended(scan::kTab, platform::kLeftShift);
      break;  // Shift-Tab
  }
}

void Tour(platform::HeadlessBackend& b) {
  for (int k = 0; k < 3; ++k) {
    b.Extended(kCtrlPageDown);
    for (int i = 0; i < k; ++i) b.Extended(kDown);
    b.Char(kEnter);
    b.Char(kTab).Char(kEnter).Extended(kPageDown).Extended(kEnd);
    b.Extended(kRight).Extended(kHome);
    b.Extended(kAltI).Char('n').Char(kEsc);
    b.Click(40, 12).Char(kEsc);
  }
  b.Extended(kAltE).Char(kEnter).Char(kEsc);
  b.Extended(kCtrlHome).Char(kTab).Char(kEnter).Char(kEsc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t keys = data[0] % 32;
  if (size < 1 + keys) return 0;
  static fuzz::MemoryFile file("document");
  fuzz::RunReader(file, data + 1 + keys, size - 1 - keys, [&](platform::HeadlessBackend& b) {
    if (keys == 0) Tour(b);
    for (size_t i = 0; i < keys; ++i) Key(b, data[1 + i]);
    b.Char(kEsc).Char(kEsc).Extended(kAltX).Char('o');
  });
  return 0;
}

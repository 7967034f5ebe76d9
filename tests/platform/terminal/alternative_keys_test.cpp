/*
 * Checks two small mappings: AlternativeKey, which turns spare key strokes into ones that
 * terminals tend to keep for themselves, and WheelKey, which turns wheel reports into arrow keys.
 */
#include "platform/terminal/alternative_keys.h"

#include <gtest/gtest.h>

#include "platform/mouse_driver.h"

namespace platform::terminal {
namespace {

TEST(AlternativeKeys, UnusedKeysStandForKeysTerminalsKeep) {
  const KeyStroke kCtrlPgDn{0, 0x76, kCtrl}, kCtrlPgUp{0, 0x84, kCtrl}, kAltF1{0, 0x68, kAlt};
  struct Row {
    KeyStroke in, out;
  };
  // Extended keys have character 0 and are told apart by scan code, so 85h counts as F11 only in
  // the scan field. Strokes without a substitute come back unchanged.
  const Row rows[] = {
      {{0, 0x85, 0}, kCtrlPgDn},        // F11
      {{0, 0xA1, kAlt}, kCtrlPgDn},     // Alt-PgDn
      {{0, 0x86, 0}, kCtrlPgUp},        // F12
      {{0, 0x99, kAlt}, kCtrlPgUp},     // Alt-PgUp
      {{0, 0x5E, kCtrl}, kAltF1},       // Ctrl-F1
      {{0, 0x54, kLeftShift}, kAltF1},  // Shift-F1
      {kCtrlPgDn, kCtrlPgDn},           // the keys themselves still work
      {kAltF1, kAltF1},
      {{0, 0x44, 0}, {0, 0x44, 0}},  // F10
      {{0x85, 0, 0}, {0x85, 0, 0}},  // the character à, not F11
  };
  for (const Row& r : rows) {
    KeyStroke got = AlternativeKey(r.in);
    EXPECT_EQ(got, r.out) << "scan " << std::hex << int{r.in.scan} << " char "
                          << int{r.in.character};
  }
}

// Scan codes 48h and 50h are the Up and Down arrows; a button press yields no key.
TEST(AlternativeKeys, WheelScrollsByTheCursorKeys) {
  MouseReport up{MouseReport::Action::kWheelUp, 0, 4, 4, 0};
  MouseReport down{MouseReport::Action::kWheelDown, 0, 4, 4, 0};
  MouseReport press{MouseReport::Action::kPress, kLeftButton, 4, 4, 0};
  EXPECT_EQ(WheelKey(up), (KeyStroke{0, 0x48, 0}));
  EXPECT_EQ(WheelKey(down), (KeyStroke{0, 0x50, 0}));
  EXPECT_FALSE(WheelKey(press).has_value());
}

}  // namespace
}  // namespace platform::terminal

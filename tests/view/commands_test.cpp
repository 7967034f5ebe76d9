// The viewer's key reader: stand-in keys, the wheel, and the keys as typed
// for the plain key reader.
#include "view/commands.h"

#include <gtest/gtest.h>

#include "tests/scan_codes.h"
#include "tests/view/view_fixture.h"
#include "view/viewer_input.h"

namespace view {
namespace {

using platform::kAlt;
using platform::kCtrl;
using platform::kLeftShift;

// The fixture members used to build input sit in the base class, so they exist before it does.
struct Reader : ViewFixture {
  ViewerInput input{d, vars.Page, vars.Options, vars.Input, furniture, image, buttons};
  Reader() { EXPECT_TRUE(d.mouse.MouseReset()); }
  Key Next() {
    Key k;
    input.GetKeyOrMouse(k.extended, k.code);
    return k;
  }
};

TEST(ViewerKeys, StandInsAreReadAsTheirKeysAndThePlainReaderSeesThemAsTyped) {
  Reader r;
  r.backend.Extended(scan_codes::kF11)
      .Extended(scan_codes::kShiftF1, kLeftShift)
      .Extended(scan_codes::kAltPgUp, kAlt);
  EXPECT_EQ(r.Next(), screen::kKeyCtrlPgDn);
  EXPECT_EQ(r.Next(), screen::kKeyAltF1);
  EXPECT_FALSE(r.vars.Input.ShiftHeld) << "Shift-F1 is Alt-F1, without Shift";
  EXPECT_EQ(r.Next(), screen::kKeyCtrlPgUp);

  r.backend.Extended(scan_codes::kF11).Extended(scan_codes::kF12, kCtrl);
  uint16_t code = 0;
  // ReadKey takes from the same queue as GetKeyOrMouse but does no mapping: F11 stays F11 here,
  // where Next turned it into Ctrl-PgDn.
  EXPECT_TRUE(r.d.text_screen.ReadKey(code));
  EXPECT_EQ(code, scan_codes::kF11);
  EXPECT_TRUE(r.d.text_screen.ReadKey(code));
  EXPECT_EQ(code, scan_codes::kF12);
}

TEST(ViewerKeys, TheWheelGivesThreeCursorKeysANotch) {
  Reader r;
  // Shift held from the last key does not make the wheel's Up the
  // previous chapter.
  r.backend.Char('a', kLeftShift).Wheel(2).Wheel(-1).Char('b');
  EXPECT_EQ(r.Next(), screen::Character('a'));
  EXPECT_EQ(r.Next(), screen::kKeyDown);
  EXPECT_FALSE(r.vars.Input.ShiftHeld);
  // Wheel(2) is worth 2 x 3 = 6 Downs. The first was read above, ahead of the Shift check, so the
  // count resumes at 2.
  for (int i = 2; i <= 6; ++i) EXPECT_EQ(r.Next(), screen::kKeyDown) << i;
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(r.Next(), screen::kKeyUp) << i;
  EXPECT_EQ(r.Next(), screen::Character('b'));

  r.backend.Wheel(100).Char('c');
  int downs = 0;
  // The loop ends by reading the 'c' queued after the wheel, which also shows that a key still
  // gets through behind a full wheel. At three keys a notch, 100 notches would be 300 Downs.
  for (Key k = r.Next(); k == screen::kKeyDown; k = r.Next()) ++downs;
  EXPECT_EQ(downs, 15) << "no more notches wait than keys would";
}

}  // namespace
}  // namespace view

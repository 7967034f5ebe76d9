/*
 * Scripts keys, clicks and pauses on a headless backend and checks what the waiting calls, the key
 * and mouse readers and the adapter probe make of them. Blocking calls take their input from the
 * backend's queue, so a test queues events first, then calls, and may check that Pending() is back
 * to 0. Tests that push straight into the keyboard or call a reader that does not wait go round
 * that queue or let the machine idle first. The tests outside the fixture that need a machine
 * build their own, one for each adapter kind in the last.
 */
#include <gtest/gtest.h>

#include "graphics/video_modes.h"
#include "platform/headless/headless_backend.h"
#include "platform/machine.h"
#include "screen/devices.h"
#include "view/furniture.h"

namespace view {
namespace {

using platform::HeadlessBackend;
using platform::ScreenAttr;
using platform::ScreenRow;

class Input : public ::testing::Test {
 protected:
  // Declaration order matters: the machine is built on the backend and the devices on the machine,
  // and members are constructed from top to bottom.
  HeadlessBackend backend;
  platform::Machine pc{backend};
  screen::Devices d{pc};
  // Clicks count only after a successful reset; a failed ASSERT here keeps the test body from
  // running.
  void SetUp() override { ASSERT_TRUE(d.mouse.MouseReset()); }
};

// The quit prompt's letters: O at (14, 32), N at (14, 44).
uint8_t Choose(screen::Devices& d) {
  // 7Fh is the attribute of the current choice and 70h that of the other one. The first position
  // goes with O, the second with N.
  return d.waits.ChooseOneOfTwo({.row = 14, .column = 32}, {.row = 14, .column = 44}, 0x7F, 0x70,
                                'O', 'N');
}

TEST_F(Input, ChooseOneOfTwoByKeysAndClicks) {
  backend.Char('o');
  EXPECT_EQ(Choose(d), 'O');
  EXPECT_EQ(ScreenAttr(pc, 14, 32), 0x7F);
  EXPECT_EQ(ScreenAttr(pc, 14, 44), 0x70);

  backend.Char('x');
  EXPECT_EQ(Choose(d), 'X') << "another key comes back upper-cased";

  backend.Click(5, 5, platform::kRightButton);
  EXPECT_EQ(Choose(d), 'N') << "a right click anywhere is the second answer";

  // Click takes the column first, then the row, the reverse of the positions given to
  // ChooseOneOfTwo.
  backend.Click(32, 14, platform::kLeftButton);
  EXPECT_EQ(Choose(d), 'O');

  backend.Click(44, 14, platform::kLeftButton);
  EXPECT_EQ(Choose(d), 'N');
  EXPECT_EQ(ScreenAttr(pc, 14, 44), 0x0F);

  // 4Fh is also the code of the letter O, so a reader that ignored the extended flag would take
  // End for a yes. Extended keys give 0 instead.
  backend.Extended(0x4F);  // End: its scan code is the letter O
  EXPECT_EQ(Choose(d), 0);
  EXPECT_EQ(backend.Pending(), 0u);
}

TEST_F(Input, ChooseOneOfTwoLeavesThePointerAsFound) {
  // Hidden beforehand, so a choice that showed the pointer for its own use and left it on would be
  // caught.
  d.mouse.HidePointer();
  backend.Char('n');
  EXPECT_EQ(Choose(d), 'N');
  EXPECT_FALSE(d.mouse.PointerVisible);
}

TEST_F(Input, KeyPressedDropsAWaitingCtrlCButKeepsTheNextKey) {
  // Pushed straight into the keyboard, since KeyPressed only looks and does not wait for the
  // backend to deliver. The Ctrl-C is removed and the A stays for the next reader.
  pc.keyboard.Push({3, 0x2E, platform::kCtrl});
  pc.keyboard.Push({'A', 0x1E, 0});
  EXPECT_TRUE(d.waits.KeyPressed());
  // Guards the Peek below against an empty keyboard.
  ASSERT_EQ(pc.keyboard.Size(), 1u);
  EXPECT_EQ(pc.keyboard.Peek()->character, 'A');
  pc.keyboard.Flush();
  pc.keyboard.Push({3, 0x2E, platform::kCtrl});
  EXPECT_FALSE(d.waits.KeyPressed());
}

TEST_F(Input, ReadKeyGivesCtrlCAsCharacterThree) {
  backend.Char(3, platform::kCtrl);
  uint16_t code = 0;
  // The result tells the two kinds of code apart: false for a character, true for an extended key
  // whose scan code is in code.
  EXPECT_FALSE(d.text_screen.ReadKey(code));
  EXPECT_EQ(code, 3);
  backend.Extended(0x3B);
  EXPECT_TRUE(d.text_screen.ReadKey(code));
  EXPECT_EQ(code, 0x3B);
}

TEST_F(Input, WaitKeyOrClickEndsOnAKeyOrAClickAndDiscardsIt) {
  // The pause makes the wait start with no key there, so it has to last until z arrives.
  backend.Pause(500).Char('z');
  d.waits.WaitKeyOrClick();
  EXPECT_TRUE(pc.keyboard.Empty());
  backend.Click(10, 10, platform::kLeftButton);
  d.waits.WaitKeyOrClick();
  EXPECT_EQ(backend.Pending(), 0u);
  EXPECT_EQ(pc.mouse.Peek().buttons, 0) << "returns once the button is up";
}

TEST_F(Input, DelayWaitsWholeTicks) {
  int64_t start = backend.clock().NowNs();
  d.waits.Delay(0);
  // Even Delay(0) waits for the next tick, so it takes more than nothing but at most one tick of
  // about 54.9 ms.
  int64_t one = backend.clock().NowNs() - start;
  EXPECT_GT(one, 0);
  EXPECT_LE(one, 55'000'000);
  start = backend.clock().NowNs();
  d.waits.Delay(18);
  int64_t elapsed = backend.clock().NowNs() - start;
  // Eighteen whole ticks are at least 988.2 ms; the part of a tick already running when the call
  // starts may add one more, up to 1045 ms.
  EXPECT_GE(elapsed, 18 * 54'900'000LL);
  EXPECT_LE(elapsed, 19 * 55'000'000LL);
}

TEST_F(Input, ReadMouseDecodesOnlyStatesZeroToThree) {
  backend.Mouse(3, 3, platform::kMiddleButton);
  // ReadMouse does not wait, so the machine must idle once to take in the scripted mouse state.
  pc.Idle();
  // Preset to true so that a reader that cleared them would show; the second half presets false to
  // prove that both are really set.
  bool left = true, right = true;
  int x, y;
  d.mouse.ReadMouse(left, right, x, y);
  EXPECT_TRUE(left && right) << "middle button: left and right stay as preset";
  backend.Mouse(3, 3, platform::kLeftButton | platform::kRightButton);
  pc.Idle();
  left = right = false;
  d.mouse.ReadMouse(left, right, x, y);
  EXPECT_TRUE(left && right);
  d.mouse.PointerToCell();
  EXPECT_EQ(d.mouse.MouseColumn, 3);
  EXPECT_EQ(d.mouse.MouseRow, 3);
}

TEST_F(Input, NoMouseDriverMeansKeyboardOnly) {
  pc.mouse.SetInstalled(false);
  EXPECT_FALSE(d.mouse.MouseReset());
  d.mouse.SetPointerVisible(true);
  EXPECT_FALSE(pc.mouse.PointerVisible());
  // With no driver the click cannot answer, and the choice comes from the key behind it.
  backend.Click(1, 1).Char('o');
  EXPECT_EQ(Choose(d), 'O');
}

TEST(UpperCase, OnlyAsciiLetters) {
  // The accented letter must come through unchanged: only a to z are raised.
  state::FixedText<8> text("aZé1b");
  screen::Waits::UpperCase(text);
  EXPECT_EQ(text.Str(), "AZé1B");
}

TEST(MessageBoxGeometry, ErrorAndHelpKinds) {
  HeadlessBackend backend;
  platform::Machine pc{backend};
  screen::Devices d{pc};
  state::MemvVars vars;
  Furniture more(d, vars);
  const std::string text38(38, 'x');

  // Kind E blocks until a key comes, so the key has to be waiting before the box is drawn.
  backend.Char(' ');
  more.MessageBox('E', text38);
  EXPECT_EQ(pc.video.CharAt(10, 17), 0xDA) << "44 wide from column 18";
  EXPECT_EQ(pc.video.CharAt(10, 17 + 43), 0xBF);
  // Forty cells from column 20: the 38 letters and the two cells of the key sign.
  EXPECT_EQ(platform::ScreenSpan(pc, 12, 20, 40), text38 + "<┘");
  EXPECT_EQ(ScreenAttr(pc, 12, 21), 0x7C);
  EXPECT_EQ(backend.Pending(), 0u) << "kind E waited for the key";

  d.text_screen.ClearScreen(0x07);
  more.MessageBox('h', text38);
  EXPECT_EQ(pc.video.CharAt(10, 18), 0xDA) << "42 wide from column 19";
  EXPECT_EQ(pc.video.CharAt(10, 18 + 41), 0xBF);

  d.text_screen.ClearScreen(0x07);
  backend.Char(' ');
  more.MessageBox('E', std::string(10, 'y'), 11);
  EXPECT_EQ(platform::ScreenSpan(pc, 12, 35, 12), "yyyyyyyyyy< ") << "what does not fit is dropped";
}

TEST(BottomBar, BytesAndBrighterWords) {
  HeadlessBackend backend;
  platform::Machine pc{backend};
  screen::Devices d{pc};
  state::MemvVars vars;
  Furniture more(d, vars);
  more.DrawBar();
  EXPECT_EQ(ScreenRow(pc, 25).substr(0, 3), "   ") << "not shown without BarShown";
  // The bar stays undrawn until this is set, so the first DrawBar must leave row 25 blank.
  vars.Window.BarShown = true;
  more.DrawBar();
  EXPECT_EQ(ScreenRow(pc, 25),
            " Home│Fin│▲│▼│↑│↓│←│→█ Boutons│Tab+│Tab-│<─┘│Esc│^PgDn█ Sommaire│^Home█ Aide F1 ");
  EXPECT_EQ(ScreenAttr(pc, 25, 24), 0x7F);
  // Columns 56 and 77 are blanks beside the bright words Sommaire and Aide; they pin down where
  // the brighter attribute starts and stops.
  EXPECT_EQ(ScreenAttr(pc, 25, 56), 0x70);
  EXPECT_EQ(ScreenAttr(pc, 25, 57), 0x7F);
  EXPECT_EQ(ScreenAttr(pc, 25, 76), 0x7F);
  EXPECT_EQ(ScreenAttr(pc, 25, 77), 0x70);
}

TEST(DetectAdapter, OnlyTheNewestAnsweringClassIsSet) {
  using platform::AdapterKind;
  struct Case {
    AdapterKind kind;
    bool mono, cga, ega, vga;
  };
  for (Case c : {Case{AdapterKind::kVga, 0, 0, 0, 1}, Case{AdapterKind::kEga, 0, 0, 1, 0},
                 Case{AdapterKind::kCga, 0, 1, 0, 0}, Case{AdapterKind::kMono, 1, 0, 0, 0},
                 Case{AdapterKind::kNone, 0, 0, 0, 0}}) {
    HeadlessBackend backend(c.kind);
    platform::Machine pc{backend};
    screen::Mouse mouse(pc);
    graphics::VideoModes modes(pc, mouse);
    // Selects cursor register 0Fh and stores a known value, so that a probe that writes there can
    // be checked for restoring it.
    pc.video.PortOut(0x3D4, 0x0F);
    pc.video.PortOut(0x3D5, 0x12);
    modes.DetectAdapter();
    const graphics::VideoAdapter& a = modes.Adapter();
    EXPECT_EQ(a.mono, c.mono) << int(c.kind);
    EXPECT_EQ(a.cga, c.cga) << int(c.kind);
    EXPECT_EQ(a.ega, c.ega) << int(c.kind);
    EXPECT_EQ(a.vga, c.vga) << int(c.kind);
    if (c.kind == AdapterKind::kCga) {
      // Selects the register again, as the probe may have left another index selected.
      pc.video.PortOut(0x3D4, 0x0F);
      EXPECT_EQ(pc.video.PortIn(0x3D5), 0x12) << "the probe puts the cursor register back";
    }
  }
}

}  // namespace
}  // namespace view

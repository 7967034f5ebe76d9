// Waits: the keyboard flush, key and click waits, the two-letter prompt and
// delays.
#include <gtest/gtest.h>

#include "tests/scan_codes.h"
#include "tests/screen/screen_fixture.h"

namespace screen {
namespace {

using platform::ScreenAttr;

// The quit prompt's letters: O at (14, 32), N at (14, 44).
uint8_t Choose(screen::Devices& d) {
  // The first answer starts in 0x7F and the second in 0x70. The result is the chosen letter,
  // another key's character in upper case, or 0 for a key without a character.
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

  // Click takes the column first, so (32, 14) is the cell of the O at row 14, column 32.
  backend.Click(32, 14, platform::kLeftButton);
  EXPECT_EQ(Choose(d), 'O');

  backend.Click(44, 14, platform::kLeftButton);
  EXPECT_EQ(Choose(d), 'N');
  EXPECT_EQ(ScreenAttr(pc, 14, 44), 0x0F);

  // End has scan code 0x4F, which is also ASCII O. The prompt must judge by the character, which
  // is 0 here, or End would answer yes.
  backend.Extended(scan_codes::kEndKey);  // End: its scan code is the letter O
  EXPECT_EQ(Choose(d), 0);
  EXPECT_EQ(backend.Pending(), 0u);
}

TEST_F(Input, ChooseOneOfTwoLeavesThePointerAsFound) {
  d.mouse.HidePointer();
  backend.Char('n');
  EXPECT_EQ(Choose(d), 'N');
  EXPECT_FALSE(d.mouse.PointerVisible);
}

// KeyPressed removes a Ctrl-C at the head of the buffer, then reports whether a key is left. It
// only looks at that key: the A is still there for the next read. With nothing behind the Ctrl-C
// the answer is false.
TEST_F(Input, KeyPressedDropsAWaitingCtrlCButKeepsTheNextKey) {
  pc.keyboard.Push({3, scan_codes::kScanC, platform::kCtrl});
  pc.keyboard.Push({'A', scan_codes::kScanA, 0});
  EXPECT_TRUE(d.waits.KeyPressed());
  ASSERT_EQ(pc.keyboard.Size(), 1u);
  EXPECT_EQ(pc.keyboard.Peek()->character, 'A');
  pc.keyboard.Flush();
  pc.keyboard.Push({3, scan_codes::kScanC, platform::kCtrl});
  EXPECT_FALSE(d.waits.KeyPressed());
}

// Alt-X counts only with character 0; the same scan code with the letter x does not.
TEST_F(Input, AFlushRemembersAnAltXItThrewAwayOnce) {
  pc.keyboard.Push({'x', 0x2D, platform::kAlt});  // Alt-x with its letter is another key
  pc.keyboard.Push({'A', scan_codes::kScanA, 0});
  d.waits.FlushKeyboard();
  EXPECT_TRUE(pc.keyboard.Empty());
  EXPECT_FALSE(d.waits.TakeQuitAsked());
  // The Alt-X waits behind another key, so the flush has to check more than the first key it
  // drops.
  pc.keyboard.Push({'A', scan_codes::kScanA, 0});
  pc.keyboard.Push({0, scan_codes::kAltX, platform::kAlt});
  d.waits.FlushKeyboard();
  EXPECT_TRUE(pc.keyboard.Empty());
  EXPECT_TRUE(d.waits.TakeQuitAsked());
  EXPECT_FALSE(d.waits.TakeQuitAsked()) << "once";
}

TEST_F(Input, WaitKeyOrClickEndsOnAKeyOrAClickAndDiscardsIt) {
  backend.Pause(500).Char('z');
  d.waits.WaitKeyOrClick();
  EXPECT_TRUE(pc.keyboard.Empty());
  backend.Click(10, 10, platform::kLeftButton);
  d.waits.WaitKeyOrClick();
  EXPECT_EQ(backend.Pending(), 0u);
  EXPECT_EQ(pc.mouse.Peek().buttons, 0) << "returns once the button is up";
}

// A tick is about 54.9 ms, and a wait may begin inside one. Delay(0) therefore ends within one
// tick, and Delay(18) takes from 18 to 19 ticks, here 988.2 to 1045 ms.
TEST_F(Input, DelayWaitsWholeTicks) {
  int64_t start = backend.clock().NowNs();
  d.waits.Delay(0);
  int64_t one = backend.clock().NowNs() - start;
  EXPECT_GT(one, 0);
  EXPECT_LE(one, 55'000'000);
  start = backend.clock().NowNs();
  d.waits.Delay(18);
  int64_t elapsed = backend.clock().NowNs() - start;
  EXPECT_GE(elapsed, 18 * 54'900'000LL);
  EXPECT_LE(elapsed, 19 * 55'000'000LL);
  // The longest waits end, a tick short of what the count cannot reach.
  backend.Pause(8'000'000).Char('k');
  start = backend.clock().NowNs();
  d.waits.Delay(0xFFFF);
  // The two waits together last about 7,200 s, less than the scripted pause of 8,000 s, so the k
  // never arrives and the result is false.
  EXPECT_FALSE(d.waits.WaitKeyFor(0xFFFF));
  elapsed = backend.clock().NowNs() - start;
  EXPECT_GE(elapsed, 2 * 0xFFFELL * 54'900'000LL);
  EXPECT_LE(elapsed, 2 * 0xFFFFLL * 55'000'000LL);
}

// Whatever waits in the script, a delay lasts its ticks and hands no key
// over; time the script lets pass meanwhile is taken from it.
TEST(Delay, LastsItsTicksWhateverTheScriptHolds) {
  struct Case {
    const char* what;
    void (*queue)(platform::HeadlessBackend&);
    // Script steps left after the delay of about one second. The 300 ms pause is used up and
    // leaves its key; the 5,000 ms pause is only partly spent and still counts as one.
    size_t pending_after;
  };
  const Case cases[] = {
      {"nothing", [](platform::HeadlessBackend&) {}, 0},
      {"a key", [](platform::HeadlessBackend& b) { b.Char('k'); }, 1},
      {"a pause, then a key", [](platform::HeadlessBackend& b) { b.Pause(300).Char('k'); }, 1},
      {"a pause longer than the delay", [](platform::HeadlessBackend& b) { b.Pause(5'000); }, 1},
  };
  for (const Case& c : cases) {
    // A new machine for each case keeps leftover steps and elapsed time out of the next one.
    platform::HeadlessBackend backend;
    platform::Machine pc{backend};
    screen::Devices d{pc};
    c.queue(backend);
    const int64_t start = backend.clock().NowNs();
    d.waits.Delay(18);
    const int64_t elapsed = backend.clock().NowNs() - start;
    EXPECT_GE(elapsed, 18 * 54'900'000LL) << c.what;
    EXPECT_LE(elapsed, 19 * 55'000'000LL) << c.what;
    // The key must still be in the script, not moved into the keyboard buffer.
    EXPECT_TRUE(pc.keyboard.Empty()) << c.what;
    EXPECT_EQ(backend.Pending(), c.pending_after) << c.what;
  }
}

TEST_F(Input, NoMouseDriverMeansKeyboardOnly) {
  // SetUp has already reset the mouse with success, so the driver is taken away here and the reset
  // repeated, now failing.
  pc.mouse.SetInstalled(false);
  EXPECT_FALSE(d.mouse.MouseReset());
  d.mouse.SetPointerVisible(true);
  EXPECT_FALSE(pc.mouse.PointerVisible());
  // The click comes before the key and must not keep the prompt from reading the o.
  backend.Click(1, 1).Char('o');
  EXPECT_EQ(Choose(d), 'O');
}

// Only a and b change: Z is already a capital, and é and 1 pass through as they are.
TEST(UpperCase, OnlyAsciiLetters) {
  state::FixedText<8> text("aZé1b");
  screen::Waits::UpperCase(text);
  EXPECT_EQ(text.Str(), "AZé1B");
}

}  // namespace
}  // namespace screen

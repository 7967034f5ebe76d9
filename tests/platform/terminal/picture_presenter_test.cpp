/*
 * Drives PicturePresenter with hand-made terminal replies and emulated video screens, and checks
 * the escape sequences it appends to a string, so no terminal is needed. A setting and the replies
 * decide the way a picture is shown; Frame then draws the Video for a PictureTerminal, and Leave
 * takes the picture down again. The presenter remembers what it last sent, which is why the order
 * of the Frame and Leave calls matters within a test.
 */
#include "platform/terminal/picture_presenter.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::terminal {
namespace {

using Kind = TerminalReply::Kind;

// Replies count in order of arrival: the device attributes close the question, so a kitty answer
// before them wins over sixels and one after them changes nothing. A way set by name ignores the
// replies, and an unknown word behaves like "auto".
TEST(PicturePresenter, TheWayComesFromTheSettingOrFromTheTerminalsAnswers) {
  Glyphs glyphs{CodePage::k850, false};
  struct Case {
    const char* setting;
    std::vector<TerminalReply> replies;
    PictureWay way;
  };
  const TerminalReply da_plain{Kind::kDeviceAttributes, false, false};
  const TerminalReply da_sixels{Kind::kDeviceAttributes, true, false};
  const TerminalReply kitty_ok{Kind::kKittyGraphics, false, true};
  const Case cases[] = {
      {nullptr, {}, PictureWay::kSymbols},
      {"auto", {da_plain}, PictureWay::kSymbols},
      {"auto", {da_sixels}, PictureWay::kSixels},
      {"auto", {kitty_ok, da_sixels}, PictureWay::kKitty},
      {"auto", {da_plain, kitty_ok}, PictureWay::kSymbols},  // a late answer is no answer
      {"sixels", {}, PictureWay::kSixels},
      {"kitty", {da_sixels}, PictureWay::kKitty},
      {"symbols", {da_sixels}, PictureWay::kSymbols},
      {"off", {kitty_ok}, PictureWay::kOff},
      {"nonsense", {da_sixels}, PictureWay::kSixels},
  };
  for (const Case& c : cases) {
    // A new presenter for each case, since the replies taken in earlier would otherwise still
    // count.
    PicturePresenter p(PictureSettingFrom(c.setting), glyphs);
    for (const TerminalReply& r : c.replies) p.TakeReply(r);
    EXPECT_EQ(p.Way(), c.way) << (c.setting ? c.setting : "unset");
  }
  EXPECT_TRUE(PicturePresenter(PictureSetting::kAuto, glyphs).AsksTerminal());
  EXPECT_FALSE(PicturePresenter(PictureSetting::kSymbols, glyphs).AsksTerminal())
      << "nothing to ask when the way is set";
}

// A 320 x 200 screen in mode 13h: colour 4 on the left half.
Video RedLeftHalf() {
  // In mode 13h each pixel is one byte, so row y starts at offset y * 320; the last row ends at
  // 64000, inside the 64 KB graphics segment.
  Video video;
  video.SetMode(0x13);
  std::vector<uint8_t> row(320, 0);
  std::fill(row.begin(), row.begin() + 160, 4);
  for (uint32_t y = 0; y < 200; ++y)
    video.WriteVideoMemory(kGraphicsSegment, y * 320, row.data(), 320);
  return video;
}

TEST(PicturePresenter, SymbolsFillTheTerminalRowByRowPlacedAndCentred) {
  Glyphs glyphs{CodePage::k850, false};
  PicturePresenter p(PictureSetting::kSymbols, glyphs);
  Video video = RedLeftHalf();
  PictureTerminal t;
  // The cells give 1000 x 600 pixels. At 4:3 the full height of 600 takes a width of 800, which is
  // 80 columns; the 20 left over are split in two, so the picture starts after 10.
  t.columns = 100, t.rows = 30, t.cell_width = 10, t.cell_height = 20;
  t.colors = ColorMode::kTrueColor;
  std::string out;
  p.Frame(video, t, false, out);
  ASSERT_TRUE(p.Shown());
  EXPECT_EQ(out.find('\n'), std::string::npos) << "no line feeds: each row is placed";
  // 30 rows at 4:3 with cells twice as high as wide: 80 columns, from 11.
  EXPECT_NE(out.find("\x1b[1;11H"), std::string::npos);
  EXPECT_NE(out.find("\x1b[30;11H"), std::string::npos);
  EXPECT_EQ(out.find("\x1b[31;"), std::string::npos);
  // The pattern leaves out the leading 38 or 48, so the red may be a foreground or a background
  // colour.
  EXPECT_NE(out.find(";2;170;0;0"), std::string::npos) << "the VGA's red, in 24-bit colour";

  std::string again;
  p.Frame(video, t, false, again);
  EXPECT_EQ(again, "") << "the same screen is not sent twice";
  // The third argument forces a redraw. The string was still empty after the second call, so
  // whatever it holds now comes from this one.
  p.Frame(video, t, true, again);
  EXPECT_NE(again, "") << "unless asked to, after a resize";

  std::string leave;
  p.Leave(leave);
  EXPECT_FALSE(p.Shown());
  EXPECT_NE(leave.find("\x1b[2J"), std::string::npos);
}

TEST(PicturePresenter, PixelProtocolsSendOneImageAndKittyDeletesItAfter) {
  Glyphs glyphs{CodePage::k850, false};
  Video video = RedLeftHalf();
  PictureTerminal t;
  {
    // Each protocol has a block and a presenter of its own, so that what one has sent cannot
    // affect the other's output.
    PicturePresenter p(PictureSetting::kSixels, glyphs);
    std::string out;
    p.Frame(video, t, false, out);
    EXPECT_NE(out.find("\x1bP"), std::string::npos) << "a sixel image";
    std::string leave;
    p.Leave(leave);
    // A kitty command must not go to a terminal that was only sent sixels.
    EXPECT_EQ(leave.find("\x1b_G"), std::string::npos);
  }
  {
    PicturePresenter p(PictureSetting::kKitty, glyphs);
    std::string out;
    p.Frame(video, t, false, out);
    EXPECT_NE(out.find("\x1b_G"), std::string::npos) << "a kitty image";
    std::string leave;
    p.Leave(leave);
    // In the kitty protocol a=d is the delete action.
    EXPECT_NE(leave.find("\x1b_Ga=d"), std::string::npos) << "deleted on the way back";
  }
}

TEST(PicturePresenter, OffNamesThePictureInACentredBox) {
  Glyphs glyphs{CodePage::k850, false};
  PicturePresenter p(PictureSetting::kOff, glyphs);
  Video video;
  video.SetMode(0x12);
  // The name is in code page 850 bytes, where 0x82 is é; the box must show it converted to UTF-8.
  video.SetPictureLabel({std::basic_string<uint8_t>{'P', 'r', 0x82}, 640, 480, 16});
  std::string out;
  p.Frame(video, PictureTerminal{}, false, out);
  EXPECT_NE(out.find("Image Pré : 640 x 480, 16 couleurs"), std::string::npos) << out;
  // Row 13 is the middle one of 25, with 12 above and 12 below.
  EXPECT_NE(out.find("\x1b[13;"), std::string::npos) << "on the middle row";
  std::string text;
  // A fresh Video is in a text mode. The presenter has just drawn the box, and still adds nothing
  // here.
  p.Frame(Video{}, PictureTerminal{}, false, text);
  EXPECT_EQ(text, "") << "nothing for a text mode";
}

}  // namespace
}  // namespace platform::terminal

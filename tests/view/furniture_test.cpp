// The screen furniture: the message box and the bottom bar.
#include "view/furniture.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_backend.h"
#include "platform/pc/machine.h"
#include "screen/devices.h"

namespace view {
namespace {

using platform::HeadlessBackend;
using platform::ScreenAttr;
using platform::ScreenRow;

TEST(MessageBoxGeometry, ErrorAndHelpKinds) {
  HeadlessBackend backend;
  platform::Machine pc{backend};
  screen::Devices d{pc};
  state::MemvVars vars;
  Furniture furniture(d, vars.Page, vars.Request);
  const std::string text38(38, 'x');

  backend.Char(' ');
  furniture.MessageBox('E', text38);
  // CharAt counts rows and columns from 0, while ScreenSpan and ScreenAttr count from 1, so (10,
  // 17) is row 11, column 18. The box covers columns 18 to 61, and its text starts at column 20,
  // one blank in from the border.
  EXPECT_EQ(pc.video.CharAt(10, 17), 0xDA) << "44 wide from column 18";
  EXPECT_EQ(pc.video.CharAt(10, 17 + 43), 0xBF);
  EXPECT_EQ(platform::ScreenSpan(pc, 12, 20, 40), text38 + "<┘");
  EXPECT_EQ(ScreenAttr(pc, 12, 21), 0x7C);
  EXPECT_EQ(backend.Pending(), 0u) << "kind E waited for the key";

  d.text_screen.ClearScreen(0x07);
  furniture.MessageBox('h', text38);
  EXPECT_EQ(pc.video.CharAt(10, 18), 0xDA) << "42 wide from column 19";
  EXPECT_EQ(pc.video.CharAt(10, 18 + 41), 0xBF);

  d.text_screen.ClearScreen(0x07);
  backend.Char(' ');
  // The limit of 11 cells holds the ten letters and only the first half of the two-cell key mark.
  furniture.MessageBox('E', std::string(10, 'y'), 11);
  EXPECT_EQ(platform::ScreenSpan(pc, 12, 35, 12), "yyyyyyyyyy< ") << "what does not fit is dropped";
}

TEST(BottomBar, BytesAndBrighterWords) {
  HeadlessBackend backend;
  platform::Machine pc{backend};
  screen::Devices d{pc};
  state::MemvVars vars;
  Furniture furniture(d, vars.Page, vars.Request);
  furniture.DrawBar();
  EXPECT_EQ(ScreenRow(pc, 25).substr(0, 3), "   ") << "not shown without BarShown";
  vars.Page.Window.BarShown = true;
  furniture.DrawBar();
  EXPECT_EQ(ScreenRow(pc, 25),
            " Home│Fin│▲│▼│↑│↓│←│→█ Boutons│Tab+│Tab-│<─┘│Esc│^PgDn█ Sommaire│^Home█ Aide F1 ");
  // Column 24 is the B of Boutons. Columns 56 and 57 are the blank before Sommaire and its S, and
  // 76 and 77 the last letter of Aide and the blank after it, so both edges of a bright word are
  // checked.
  EXPECT_EQ(ScreenAttr(pc, 25, 24), 0x7F);
  EXPECT_EQ(ScreenAttr(pc, 25, 56), 0x70);
  EXPECT_EQ(ScreenAttr(pc, 25, 57), 0x7F);
  EXPECT_EQ(ScreenAttr(pc, 25, 76), 0x7F);
  EXPECT_EQ(ScreenAttr(pc, 25, 77), 0x70);
}

}  // namespace
}  // namespace view

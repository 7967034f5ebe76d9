// Buttons: selecting with Tab, following by Enter and by a click.
#include <gtest/gtest.h>

#include "tests/view/view_fixture.h"

namespace view {
namespace {

class ButtonsTest : public ::testing::Test, public ViewFixture {};

TEST_F(ButtonsTest, TabWrapsBothWays) {
  Load({"[A] x [B]", "", "[C]"});
  buttons.SelectButton(false);
  EXPECT_EQ(vars.Page.View.TargetName.Str(), "A");
  EXPECT_EQ(ImageAttr(1, 2), 0x4F);
  buttons.SelectButton(false);
  buttons.SelectButton(false);
  EXPECT_EQ(vars.Page.View.TargetName.Str(), "C");
  buttons.SelectButton(false);
  EXPECT_EQ(vars.Page.View.TargetName.Str(), "A") << "Tab from the last wraps to the first";
  EXPECT_EQ(ImageAttr(3, 2), 0x1A) << "the old one painted back";
  buttons.SelectButton(true);
  EXPECT_EQ(vars.Page.View.TargetName.Str(), "C") << "Shift-Tab from the first wraps to the last";
}

TEST_F(ButtonsTest, NoButtonsLeavesTheSelectionEmpty) {
  Load({"rien"});
  buttons.SelectButton(false);
  EXPECT_EQ(vars.Page.View.SelectedRow, 0);
  Load({"[Seul]"});
  buttons.SelectButton(false);
  buttons.SelectButton(false);
  EXPECT_EQ(vars.Page.View.TargetName.Str(), "Seul");
  buttons.SelectButton(true);
  EXPECT_EQ(vars.Page.View.SelectedColumn, 1)
      << "a marker in cell 1 of row 1 is found backwards too";
}

TEST_F(ButtonsTest, ActivateFollowsTheHiddenNameOrTheVisibleText) {
  std::vector<std::string> jumped;
  buttons.SetJump([&](state::Bytes name, bool report) {
    EXPECT_TRUE(report);
    jumped.emplace_back(name.begin(), name.end());
  });
  Load(
      {"\x0D\x1B[Un texte visible tres long\xF0"
       "Cible cachee] ["
       "\xFF\x03"
       "bVingt et un caracteres]"});
  buttons.ActivateButton();
  EXPECT_TRUE(jumped.empty()) << "Enter with no selection does nothing";
  buttons.SelectButton(false);
  buttons.ActivateButton();
  buttons.SelectButton(false);
  buttons.ActivateButton();
  ASSERT_EQ(jumped.size(), 2u);
  EXPECT_EQ(jumped[0], "Cible cachee");
  EXPECT_EQ(jumped[1], "bbbVingt et un carac") << "the first 20 characters of the visible text";
}

// Whatever comes before a button on its line, Enter follows the button
// drawn in the selected cell.
TEST_F(ButtonsTest, ActivateFollowsTheButtonDrawnWhereverItStands) {
  struct Case {
    const char* line;
    int tabs;  // Tab presses
    const char* target;
  };
  const Case cases[] = {
      {"[B\xF0Y]\t[A\xF0X][C\xF0Z]", 2, "X"},  // a tab takes four cells
      {"\t[Voir\xF0"
       "Cible]",
       1, "Cible"},
      {"\x0D\x0D\x41[Un\xF0U] [Deux\xF0"
       "D]",
       2, "D"},  // 0Dh 0Dh c shows no c
      {"\xFF\x05-[Un\xF0U][Deux\xF0"
       "D]",
       2, "D"},                           // a run of five cells
      {"[Un\xF0\xFF\x03xy]", 1, "xxxy"},  // a run in the hidden name
  };
  for (const Case& c : cases) {
    std::vector<std::string> jumped;
    buttons.SetJump(
        [&](state::Bytes name, bool) { jumped.emplace_back(name.begin(), name.end()); });
    buttons.Deselect();
    Load({c.line});
    for (int k = 0; k < c.tabs; ++k) buttons.SelectButton(false);
    buttons.ActivateButton();
    ASSERT_EQ(jumped.size(), 1u) << c.line;
    EXPECT_EQ(jumped[0], c.target) << c.line;
  }
}

TEST_F(ButtonsTest, ClicksOnTheTextOrOpeningMarkerSelectOnTheClosingOneNot) {
  Load({"xx [Un] [Deux] yy"});
  // Window column 2 is image cell 1: "xx [Un] [Deux]" starts at screen column 2.
  EXPECT_FALSE(buttons.ClickButton(3, 2)) << "plain text";
  EXPECT_TRUE(buttons.ClickButton(3, 12));
  EXPECT_EQ(vars.Page.View.TargetName.Str(), "Deux");
  EXPECT_TRUE(buttons.ClickButton(3, 5)) << "the opening marker";
  EXPECT_EQ(vars.Page.View.TargetName.Str(), "Un");
  EXPECT_FALSE(buttons.ClickButton(3, 8)) << "the closing marker";
  EXPECT_EQ(vars.Page.View.TargetName.Str(), "Un");
}

TEST_F(ButtonsTest, AClickWorksWithTheWindowScrolledRight) {
  Load({std::string(100, '.') + "[Loin]"});
  for (int k = 0; k < 50; ++k) Press(Request::kScrollRight);
  // Image cell 101 is at screen column 2 + 100 - 50.
  EXPECT_TRUE(buttons.ClickButton(3, 53));
  EXPECT_EQ(vars.Page.View.TargetName.Str(), "Loin");
}

}  // namespace
}  // namespace view

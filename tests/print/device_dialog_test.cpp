// The output device dialog and its file name box: the boxes as drawn, every
// answer, the name kept as typed, and the screen, cursor, keys and mouse as
// they were afterwards.
#include "print/device_dialog.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/print/print_fixture.h"

namespace print {
namespace {

std::string Row(const platform::Machine& m, int row, int column, int count) {
  return platform::ScreenSpan(m, row, column, count);
}

TEST(ChooseOutputDevice, BoxTextsAttributesAndMouseConfinement) {
  PrintFixture f;
  f.d.mouse.MouseReset();
  std::vector<std::string> rows;
  std::vector<uint8_t> attrs;
  int min_x = 0, max_x = 0, min_y = 0, max_y = 0;
  // Queued ahead of the Esc, so it sees the dialog while it waits for its answer. Everything has
  // to be copied out here, because the box is gone when ChooseOutputDevice returns.
  f.backend.Inspect([&](const platform::Machine& m) {
    for (int row = 12; row <= 16; ++row) rows.push_back(Row(m, row, 20, 42));
    for (auto [row, column] : std::vector<std::pair<int, int>>{
             {12, 20}, {13, 21}, {13, 24}, {14, 24}, {14, 28}, {15, 60}, {14, 61}, {16, 21}})
      attrs.push_back(platform::ScreenAttr(m, row, column));
    min_x = m.mouse.MinX(), max_x = m.mouse.MaxX(), min_y = m.mouse.MinY(), max_y = m.mouse.MaxY();
  });
  f.backend.Char(0x1B);
  f.dialog.ChooseOutputDevice();
  ASSERT_EQ(rows.size(), 5u);
  std::string line;
  for (int i = 0; i < 39; ++i) line += "─";
  // The span is 42 cells and the frame 41, so the last byte, the cell right of the frame, is left
  // out of the comparison.
  EXPECT_EQ(rows[0].substr(0, rows[0].size() - 1), "┌" + line + "┐");
  EXPECT_EQ(rows[1], "│   Choix du périphérique de sortie     │ ");
  EXPECT_EQ(rows[2], "│      [I]mprimante     [D]isque        │ ");
  const uint8_t want[] = {0x7F, 0x70, 0x7F, 0x70, 0x70, 0x70, 0x07, 0x07};
  for (size_t i = 0; i < attrs.size(); ++i) EXPECT_EQ(attrs[i], want[i]) << "cell " << i;
  // The mouse limits are in pixels, eight to a cell. 160 to 464 are columns 21 to 59 counted from
  // 1, just inside the frame at 20 and 60; 96 to 104 are rows 13 and 14, the title and the
  // choices.
  EXPECT_EQ(min_x, 160);
  EXPECT_EQ(max_x, 464);
  EXPECT_EQ(min_y, 96);
  EXPECT_EQ(max_y, 104);
  // Once the dialog ends the pointer may roam the whole 640 x 200 screen again.
  EXPECT_EQ(f.pc.mouse.MinX(), 0);
  EXPECT_EQ(f.pc.mouse.MaxX(), 639);
  EXPECT_EQ(f.pc.mouse.MinY(), 0);
  EXPECT_EQ(f.pc.mouse.MaxY(), 199);
}

struct Answer {
  const char* what;
  // Queues the keys and clicks before the dialog opens; the check on Pending proves that it used
  // them all.
  std::function<void(PrintFixture&)> give;
  std::string device;
};
void PrintTo(const Answer& a, std::ostream* os) { *os << a.what; }

class ChooseOutputDeviceAnswer : public ::testing::TestWithParam<Answer> {};

TEST_P(ChooseOutputDeviceAnswer, SetsOutputDeviceAndPutsTheScreenBack) {
  PrintFixture f;
  f.d.mouse.MouseReset();
  f.d.boxes.WriteAt("under the dialog", {.row = 14, .column = 30}, 0x1E);
  f.d.text_screen.SetCursor({.row = 9, .column = 7});
  const auto before = f.pc.video.TextMemory();
  // A name from before makes the cancelled cases mean something: the empty name they expect shows
  // that cancelling clears the device rather than leaving the old one.
  f.vars.Print.OutputDevice.Assign("OLD");
  GetParam().give(f);
  f.dialog.ChooseOutputDevice();
  EXPECT_EQ(f.vars.Print.OutputDevice.Str(), GetParam().device);
  EXPECT_TRUE(f.pc.video.TextMemory() == before);
  EXPECT_EQ(f.pc.video.CursorColumn() + 1, 7);
  EXPECT_EQ(f.pc.video.CursorRow() + 1, 9);
  EXPECT_EQ(f.vars.Page.Window.cursor_depth, 0);
  EXPECT_EQ(f.backend.Pending(), 0u);
}

// Seventy characters, past the 65 of a DOS name, and in both cases, so that a cut or a change of
// case would show.
const std::string k70 = std::string(35, 'a') + std::string(35, 'B');

INSTANTIATE_TEST_SUITE_P(
    Table, ChooseOutputDeviceAnswer,
    ::testing::Values(
        Answer{"i", [](PrintFixture& f) { f.Keys("i"); }, "PRN"},
        Answer{"I", [](PrintFixture& f) { f.Keys("I"); }, "PRN"},
        Answer{"a click on the I", [](PrintFixture& f) { f.backend.Click(28, 14); }, "PRN"},
        Answer{"Esc cancels", [](PrintFixture& f) { f.Keys("\x1b"); }, ""},
        Answer{"Enter cancels", [](PrintFixture& f) { f.Keys("\r"); }, ""},
        Answer{"another key cancels", [](PrintFixture& f) { f.Keys("x"); }, ""},
        Answer{"an extended key cancels", [](PrintFixture& f) { f.Keys("{F1}"); }, ""},
        Answer{"a file name keeps its case", [](PrintFixture& f) { f.Keys("dSortie.Txt\r"); },
               "Sortie.Txt"},
        Answer{"accents are kept", [](PrintFixture& f) { f.Keys("D\x82t\x82.txt\r"); },
               "\x82t\x82.txt"},
        Answer{"a click on the D asks for the name",
               [](PrintFixture& f) {
                 f.backend.Click(45, 14);
                 // Backspace at the first cell does nothing, Home stays there, and Del removes the
                 // x, so only the a is left. This needs those editing keys switched on in the name
                 // field.
                 f.Keys("x{Left}\b{Home}{Del}a\r");
               },
               "a"},
        Answer{"Esc in the name cancels", [](PrintFixture& f) { f.Keys("dname\x1b"); }, ""},
        Answer{"a name past 65 is kept whole", [](PrintFixture& f) { f.Keys("d" + k70 + "\r"); },
               k70}));

TEST(InputDialog, BoxPromptFieldAndModeA) {
  PrintFixture f;
  f.d.mouse.MouseReset();
  f.d.mouse.SetPointerVisible(false);
  f.editor.ResetEditKeys();
  // Only F3 is on before the call. The box must ignore it while open, then give back exactly this
  // set: F3 on and Home off.
  f.editor.EnableEditKey("F3");
  std::vector<std::string> rows;
  std::vector<uint8_t> attrs;
  // Starts as true, so the check for a hidden pointer cannot pass unless the inspection ran.
  bool pointer_during = true;
  f.backend.Type("ab");
  f.backend.Inspect([&](const platform::Machine& m) {
    for (int row = 16; row <= 21; ++row) rows.push_back(Row(m, row, 1, 80));
    for (auto [row, column] : std::vector<std::pair<int, int>>{
             {16, 1}, {17, 2}, {17, 32}, {17, 77}, {18, 2}, {19, 3}, {19, 76}, {20, 78}, {21, 79}})
      attrs.push_back(platform::ScreenAttr(m, row, column));
    pointer_during = m.mouse.PointerVisible();
  });
  // F3 must not end the input; if it did, the exit key would not be Enter's 0x0D.
  f.Keys("{F3}\r");  // F3 is switched off in the box
  state::FixedText<65> text("x");
  int16_t exit_key = 0;
  const auto prompt = platform::Cp850("Fichier à Créer ?");
  // The field is 74 cells wide, columns 3 to 76, inside a frame of 78. The prompt stands on row
  // 17, centred on column 40: its 17 characters take columns 32 to 48.
  f.dialog.InputDialog(state::Bytes(prompt), 74, 17, 40, text, exit_key);
  // The x was there before and keeps its case.
  EXPECT_EQ(text.Str(), "xAB") << "mode A upper-cases what is typed";
  EXPECT_EQ(exit_key, 0x0D);
  ASSERT_EQ(rows.size(), 6u);
  std::string line;
  for (int i = 0; i < 76; ++i) line += "─";
  EXPECT_EQ(rows[0], "┌" + line + "┐  ");
  EXPECT_EQ(rows[1],
            "│" + std::string(30, ' ') + "Fichier à Créer ?" + std::string(29, ' ') + "│  ");
  EXPECT_EQ(rows[3], "│ xAB" + std::string(72, ' ') + "│  ");
  const uint8_t want[] = {0x7F, 0x00, 0x0F, 0x00, 0x70, 0x0F, 0x0F, 0x70, 0x07};
  for (size_t i = 0; i < attrs.size(); ++i) EXPECT_EQ(attrs[i], want[i]) << "cell " << i;
  EXPECT_FALSE(pointer_during);
  EXPECT_TRUE(f.pc.mouse.PointerVisible());
  EXPECT_TRUE(f.editor.KeyEnabled(EditKey::kF3)) << "the caller's keys come back";
  EXPECT_FALSE(f.editor.KeyEnabled(EditKey::kHome));
}

}  // namespace
}  // namespace print

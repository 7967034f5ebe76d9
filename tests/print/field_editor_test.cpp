// The field editor: every mode and key, from a table of keys typed and the
// text, field index and exit key they leave.
#include "print/field_editor.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/print/print_fixture.h"
#include "tests/scan_codes.h"

namespace print {
namespace {

// One run of EditField: the settings, the keys typed, and what must be left in the field and in
// its two outputs.
struct Edit {
  const char* what;
  char mode;
  std::vector<std::string_view> enabled;  // key names switched on
  std::string initial;
  uint16_t width;
  std::string keys;
  std::string result;
  // Where the form goes next. From field 2 of 3, Enter and Down give 3, Up gives 1, and a function
  // key stays at 2. Esc gives 4, one past the last field.
  int16_t field_index;  // field 2 of 3
  // The character code for Enter and Esc, the scan code for a function key or Alt with a letter,
  // and 0 when a movement key left the field.
  int16_t exit_key;
};

void PrintTo(const Edit& e, std::ostream* os) { *os << e.what; }

// Not every key: most function keys are missing, which lets the table test F1 and F12 as switched
// off while all these are on.
const std::vector<std::string_view> kAll = {"F3",   "F0",  "F11",    "HOME",  "FIN", "PGUP", "PGDW",
                                            "HAUT", "BAS", "GAUCHE", "DROIT", "BKS", "DEL"};

// A full field behaves differently at its end and inside. With width 3, "abcd" gives "abd",
// because d replaces c on the last cell; x typed at the start of "abc" pushes the c out and gives
// "xab". The modes filter what is typed: N keeps digits, signs and the point, H also takes a
// space, and O takes only o and n in either case. Esc must undo every edit, even after deletions.
const Edit kEdits[] = {
    {"mode A upper-cases a to z, not accents", 'A', {}, "", 20, "ab\x82z\r", "AB\x82Z", 3, 0x0D},
    {"mode a keeps the case", 'a', {}, "", 20, "Ab\x90z\r", "Ab\x90z", 3, 0x0D},
    {"Esc gives the initial text back", 'A', kAll, "INIT", 20, "xy{Home}\b{Del}\x1b", "INIT", 4,
     0x1B},
    {"typing on the last cell of a full field replaces it",
     'a',
     {},
     "",
     3,
     "abcd\r",
     "abd",
     3,
     0x0D},
    {"insert inside a full field drops its last character", 'a', kAll, "abc", 3, "{Home}x\r", "xab",
     3, 0x0D},
    {"insert inside the text moves the rest right", 'a', kAll, "abc", 10, "{Left}{Left}x\r", "axbc",
     3, 0x0D},
    {"overwrite keeps what follows the cursor", 'a', kAll, "abcdef", 10, "{Home}{Ins}XY\r",
     "XYcdef", 3, 0x0D},
    {"Insert twice is insert again", 'a', kAll, "abc", 10, "{Home}{Ins}{Ins}X\r", "Xabc", 3, 0x0D},
    {"keys switched off do nothing",
     'a',
     {},
     "abc",
     10,
     "{Left}{Home}\b{Del}{Up}{F3}x\r",
     "abcx",
     3,
     0x0D},
    {"Backspace removes before the cursor", 'a', kAll, "abcd", 10, "{Left}\b\r", "abd", 3, 0x0D},
    {"Backspace at position 1 does nothing", 'a', kAll, "ab", 10, "{Home}\b\r", "ab", 3, 0x0D},
    {"mode O has no Backspace", 'O', kAll, "oN", 10, "\b\r", "oN", 3, 0x0D},
    {"Delete removes under the cursor", 'a', kAll, "abc", 10, "{Home}{Del}\r", "bc", 3, 0x0D},
    {"Delete after the text does nothing", 'a', kAll, "abc", 10, "{Del}\r", "abc", 3, 0x0D},
    {"Right stops after the text", 'a', kAll, "ab", 10, "{Home}{Right}{Right}{Right}x\r", "abx", 3,
     0x0D},
    {"Left stops at the first cell", 'a', kAll, "ab", 10, "{Left}{Left}{Left}x\r", "xab", 3, 0x0D},
    {"End on a full field leaves it", 'a', kAll, "abc", 3, "{Home}{End}", "abc", 3, 0},
    {"End goes after the text", 'a', kAll, "abc", 10, "{Home}{End}x\r", "abcx", 3, 0x0D},
    {"mode N takes signed decimals", 'N', {}, "", 20, "1a+.-b2 \r", "1+.-2", 3, 0x0D},
    {"mode H takes hexadecimal, upper-cased", 'H', {}, "", 20, "0af g9\r", "0AF 9", 3, 0x0D},
    {"mode h keeps the case", 'h', {}, "", 20, "aF\r", "aF", 3, 0x0D},
    {"mode O takes the letters of yes or no", 'O', {}, "", 20, "yOnNx\r", "OnN", 3, 0x0D},
    {"control characters are ignored", 'a', {}, "", 20, "a\x01\tb\r", "ab", 3, 0x0D},
    {"an enabled function key leaves", 'a', kAll, "ab", 10, "x{F3}", "abx", 2, 0x3D},
    {"with Shift too", 'a', kAll, "", 10, "{56}", "", 2, 0x56},
    {"F10 is named F0", 'a', kAll, "", 10, "{F10}", "", 2, 0x44},
    {"Alt F11", 'a', kAll, "", 10, "{8B}", "", 2, 0x8B},
    {"a function key switched off does nothing", 'a', kAll, "", 10, "{F1}{F12}\r", "", 3, 0x0D},
    {"Alt with a letter always leaves", 'a', {}, "", 10, "{1E}", "", 2, 0x1E},
    {"Alt with a key outside the list does nothing", 'a', {}, "", 10, "{2C}\r", "", 3, 0x0D},
    {"Up goes to the previous field", 'a', kAll, "", 10, "{Up}", "", 1, 0},
    {"Down to the next", 'a', kAll, "", 10, "{Down}", "", 3, 0},
    {"Page Up to the first", 'a', kAll, "", 10, "{PgUp}", "", 1, 0},
    {"Page Down to the last", 'a', kAll, "", 10, "{PgDn}", "", 3, 0},
    {"an initial text wider than the field is cut to it",
     'a',
     {},
     "abcdef",
     4,
     "\r",
     "abcd",
     3,
     0x0D},
};

class FieldEditorKeys : public ::testing::TestWithParam<Edit> {};

TEST_P(FieldEditorKeys, LeaveTextIndexAndExitKey) {
  const Edit& e = GetParam();
  PrintFixture f;
  // Starts with every key off, so that only those the case names are on.
  f.editor.ResetEditKeys();
  for (std::string_view name : e.enabled) f.editor.EnableEditKey(name);
  f.Keys(e.keys);
  state::FixedText<65> result;
  // A value no case expects, so an output that EditField never sets fails the check.
  int16_t index = -7, exit_key = -7;
  f.editor.EditField(3, 2, e.width, {.row = 10, .column = 5}, 0x1E, state::AsBytes(e.initial),
                     e.mode, result, index, exit_key);
  EXPECT_EQ(result.Str(), e.result);
  EXPECT_EQ(index, e.field_index);
  EXPECT_EQ(exit_key, e.exit_key);
  EXPECT_EQ(f.backend.Pending(), 0u) << "every key was read";
  // The field shows the text in its attribute, blanks after it.
  std::string cells;
  // Row 10, column 5 counted from 1 is row 9, column 4 in text memory, with two bytes to a cell.
  for (int c = 0; c < e.width; ++c)
    cells += static_cast<char>(f.pc.video.TextMemory()[2 * (9 * 80 + 4 + c)]);
  // A result in the table must not be longer than its width: the difference is unsigned and would
  // wrap to a huge count.
  EXPECT_EQ(cells, e.result + std::string(e.width - e.result.size(), ' '));
  EXPECT_EQ(platform::ScreenAttr(f.pc, 10, 5 + e.width - 1), 0x1E);
  EXPECT_FALSE(f.pc.video.GetCursorShape().Visible()) << "hidden when the editing ends";
}

INSTANTIATE_TEST_SUITE_P(Table, FieldEditorKeys, ::testing::ValuesIn(kEdits));

// A field of no width has no cell to type in: it is left at once, as by
// Enter, with nothing in it, reading no key and writing nothing.
TEST(FieldEditor, AFieldOfNoWidthIsLeftAtOnce) {
  PrintFixture f;
  f.editor.ResetEditKeys();
  for (std::string_view name : kAll) f.editor.EnableEditKey(name);
  // Five keys: x, Backspace, Home, Left and Enter. All five must still be pending at the end,
  // which shows that the exit key did not come from the Enter queued here.
  f.Keys("x\b{Home}{Left}\r");
  const std::string screen = platform::ScreenText(f.pc);
  state::FixedText<65> result;
  int16_t index = -7, exit_key = -7;
  f.editor.EditField(3, 2, 0, {.row = 10, .column = 5}, 0x1E, state::AsBytes("abc"), 'a', result,
                     index, exit_key);
  EXPECT_EQ(result.Str(), "");
  EXPECT_EQ(index, 3);
  EXPECT_EQ(exit_key, 0x0D);
  EXPECT_EQ(f.backend.Pending(), 5u);
  EXPECT_EQ(platform::ScreenText(f.pc), screen);
}

TEST(FieldEditor, EditFieldUpAndDownAtTheEndsOfTheFormDoNothing) {
  for (uint16_t number : {1, 3}) {
    PrintFixture f;
    for (std::string_view name : kAll) f.editor.EnableEditKey(name);
    // Both movement keys must be refused, since they would leave with exit key 0; only the Enter
    // after them ends the editing.
    f.Keys(number == 1 ? "{Up}{PgUp}\r" : "{Down}{PgDn}\r");
    state::FixedText<20> result;
    int16_t index = 0, exit_key = 0;
    f.editor.EditField(3, number, 10, {.row = 1, .column = 1}, 0x07, {}, 'a', result, index,
                       exit_key);
    // Enter on the last field gives 4, the same index as Esc, so a caller tells the two apart by
    // the exit key.
    EXPECT_EQ(index, number + 1) << "field " << number;
    EXPECT_EQ(exit_key, 0x0D);
  }
}

TEST(FieldEditor, EnableEditKeyByItsPlaceInTheKeyNames) {
  struct Case {
    std::string_view name;
    int key;  // -1: none
  };
  // A name counts only where it begins a key's name, and in capitals. "F" is enough for the first
  // key, F1, but "AUT" lies inside HAUT and "OMEF" would run from HOME into FIN, so neither
  // switches anything on.
  const Case cases[] = {{"F1", 0},   {"F", 0},      {"F0", 9},    {"F11", 10},
                        {"F12", 11}, {"HOME", 12},  {"FIN", 13},  {"PGDW", 15},
                        {"BAS", 17}, {"DROIT", 19}, {"DEL", 21},  {"1", -1},
                        {"", -1},    {"AUT", -1},   {"home", -1}, {"OMEF", -1}};
  for (const Case& c : cases) {
    PrintFixture f;
    f.editor.EnableEditKey(c.name);
    // Every key is looked at, so a name that switched on a second key would fail. With key -1 no
    // index matches, and all must be off.
    for (int k = 0; k < static_cast<int>(kEditKeyCount); ++k)
      EXPECT_EQ(f.editor.KeyEnabled(static_cast<EditKey>(k)), k == c.key)
          << "\"" << c.name << "\" key " << k;
  }
}

TEST(FieldEditor, SavedKeysComeBack) {
  PrintFixture f;
  f.editor.EnableEditKey("BKS");
  f.editor.SaveEditKeys();
  f.editor.ResetEditKeys();
  f.editor.EnableEditKey("DEL");
  // Restoring replaces the whole set rather than adding to it, so DEL, switched on after the save,
  // goes off again.
  f.editor.RestoreEditKeys();
  EXPECT_TRUE(f.editor.KeyEnabled(EditKey::kBackspace));
  EXPECT_FALSE(f.editor.KeyEnabled(EditKey::kDelete));
}

TEST(FieldEditor, CursorFollowsThePositionInTheShapeOfTheTypingMode) {
  PrintFixture f;
  struct Seen {
    int column;
    uint8_t start;
  };
  std::vector<Seen> seen;
  // Records the cursor each time the editor comes back for input: before the first key, after the
  // x, and after Ins, which is scan code 0x52.
  auto look = [&seen](const platform::Machine& m) {
    seen.push_back({m.video.CursorColumn() + 1, m.video.GetCursorShape().start});
  };
  f.backend.Inspect(look).Char('x').Inspect(look).Extended(0x52).Inspect(look).Char('\r');
  state::FixedText<20> result;
  int16_t index = 0, exit_key = 0;
  f.editor.EditField(1, 1, 10, {.row = 4, .column = 30}, 0x07, state::AsBytes("ab"), 'a', result,
                     index, exit_key);
  ASSERT_EQ(seen.size(), 3u);
  // The field starts at column 30 and "ab" takes two cells, so the cursor waits at 32.
  EXPECT_EQ(seen[0].column, 32) << "after the initial text";
  EXPECT_EQ(seen[0].start, 6) << "underline: insert";
  EXPECT_EQ(seen[1].column, 33);
  EXPECT_EQ(seen[1].start, 6) << "shown again after the write";
  EXPECT_EQ(seen[2].start, 1) << "block: overwrite";
  EXPECT_EQ(f.pc.video.CursorColumn() + 1, 30) << "at the field's start when it ends";
}

// One key at a time, as the editing loop applies it: the state before, the
// key, the state after, in a form of three fields, a field of five cells
// with the initial text "init".
struct Step {
  const char* what;
  char mode;
  bool keys_on;  // every named key on, or none
  // Positions count from 1. In a field of five cells, 1 to 5 are cells, and 6, one past the width,
  // means that the field has been left.
  FieldState before;
  screen::Key key;
  FieldState after;
};

void PrintTo(const Step& s, std::ostream* os) { *os << s.what; }

// The defaults are the usual start: insert mode, the middle field of three, no exit key. A row
// therefore spells out only what differs.
FieldState State(std::string_view text, int position, bool insert = true, int16_t index = 2,
                 int16_t exit_key = 0) {
  FieldState s;
  s.text.Assign(text);
  s.position = position;
  s.insert = insert;
  s.field_index = index;
  s.exit_key = exit_key;
  return s;
}

using screen::Character;
using screen::Extended;
namespace scan = scan_codes;

// Refused keys must leave the state exactly as it was, so their two states are equal. When a key
// leaves the field the position becomes 6, whatever it was: Enter in "ab" at 2 gives 6 with index
// 3. Up in the first field does not leave, so the position stays at 1. A character on the last
// cell of a full field replaces it and the cursor stays at 5 instead of going to 6, which would
// end the editing.
const Step kSteps[] = {
    {"a character inserted inside the text", 'a', true, State("ac", 2), Character('b'),
     State("abc", 3)},
    {"appended after the text", 'a', true, State("ab", 3), Character('c'), State("abc", 4)},
    {"inserted in a full field, its last character lost", 'a', true, State("abcde", 1),
     Character('x'), State("xabcd", 2)},
    {"on the last cell, replaced, and the cursor stays", 'a', true, State("abcde", 5),
     Character('x'), State("abcdx", 5)},
    {"overwrite keeps what follows", 'a', true, State("abc", 1, false), Character('x'),
     State("xbc", 2, false)},
    {"mode A upper-cases", 'A', false, State("", 1), Character('q'), State("Q", 2)},
    {"mode N refuses a letter", 'N', false, State("1", 2), Character('q'), State("1", 2)},
    {"Tab is no character", 'a', true, State("ab", 3), Character('\t'), State("ab", 3)},
    {"Enter leaves for the next field", 'a', false, State("ab", 2), Character('\r'),
     State("ab", 6, true, 3, 0x0D)},
    {"Esc gives the initial text and the index after the form", 'a', false, State("xyz", 2),
     Character(27), State("init", 6, true, 4, 0x1B)},
    {"Backspace removes before the cursor", 'a', true, State("abc", 3), Character(8),
     State("ac", 2)},
    {"not in mode O", 'O', true, State("on", 3), Character(8), State("on", 3)},
    {"nor switched off", 'a', false, State("abc", 3), Character(8), State("abc", 3)},
    {"Del removes under the cursor", 'a', true, State("abc", 1), Extended(scan::kDelKey),
     State("bc", 1)},
    {"Ins toggles the mode", 'a', false, State("ab", 1), Extended(scan::kInsKey),
     State("ab", 1, false)},
    {"Right stops after the text", 'a', true, State("ab", 3), Extended(scan::kRightKey),
     State("ab", 3)},
    {"Left", 'a', true, State("ab", 3), Extended(scan::kLeftKey), State("ab", 2)},
    {"Home", 'a', true, State("ab", 3), Extended(scan::kHomeKey), State("ab", 1)},
    {"End on a full field leaves it", 'a', true, State("abcde", 1), Extended(scan::kEndKey),
     State("abcde", 6, true, 3, 0)},
    {"Up to the previous field", 'a', true, State("a", 1), Extended(scan::kUpKey),
     State("a", 6, true, 1)},
    {"Up from the first field stays", 'a', true, State("a", 1, true, 1), Extended(scan::kUpKey),
     State("a", 1, true, 1)},
    {"PgDn to the last field", 'a', true, State("a", 1), Extended(scan::kPgDnKey),
     State("a", 6, true, 3)},
    {"a function key that is on leaves in place with its code", 'a', true, State("a", 2),
     Extended(scan::kShiftF3), State("a", 6, true, 2, scan::kShiftF3)},
    {"one that is off does nothing", 'a', false, State("a", 2), Extended(scan::kF1), State("a", 2)},
    {"Alt with a letter leaves, keys on or not", 'a', false, State("a", 2), Extended(scan::kAltX),
     State("a", 6, true, 2, scan::kAltX)},
    {"Alt-Z does not", 'a', false, State("a", 2), Extended(scan::kScanZ), State("a", 2)},
    {"nor Ctrl-Left", 'a', true, State("a", 2), Extended(scan::kCtrlLeftKey), State("a", 2)},
};

class FieldSteps : public ::testing::TestWithParam<Step> {};

TEST_P(FieldSteps, OneKeyGivesTheNextState) {
  const Step& s = GetParam();
  // The initial text differs from every text in the table, so "init" can only come from Esc.
  FieldRules rules{.width = 5, .mode = s.mode, .field_count = 3, .initial = state::AsBytes("init")};
  // One flag sets all the keys, so a row with keys off also shows which keys need no switch:
  // Enter, Esc, Ins and Alt with a letter.
  rules.keys.fill(s.keys_on);
  // The new state is returned and the one before is left alone, so every step starts only from
  // what its row gives.
  const FieldState after = FieldStep(s.before, s.key, rules);
  EXPECT_EQ(after.text.Str(), s.after.text.Str());
  EXPECT_EQ(after.position, s.after.position);
  EXPECT_EQ(after.insert, s.after.insert);
  EXPECT_EQ(after.field_index, s.after.field_index);
  EXPECT_EQ(after.exit_key, s.after.exit_key);
}

INSTANTIATE_TEST_SUITE_P(Table, FieldSteps, ::testing::ValuesIn(kSteps));

}  // namespace
}  // namespace print

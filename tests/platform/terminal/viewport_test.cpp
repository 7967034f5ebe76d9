// Where the PC screen lands on terminals of every size, and how the part a
// small terminal shows follows the focus.
#include "platform/terminal/viewport.h"

#include <gtest/gtest.h>

#include "platform/terminal/input_parser.h"
#include "platform/terminal/startup_queries.h"

namespace platform::terminal {
namespace {

// Both corners are inclusive and count from 0, so the last cell of the PC screen is row 24, column
// 79.
ScreenArea Cell(int row, int column) { return {row, column, row, column}; }
// A focus names the item itself, then the box around it; here both are the same cell.
FocusTarget At(int row, int column) { return {Cell(row, column), Cell(row, column)}; }

TEST(Viewport, PlacesThePcScreenAtEverySize) {
  struct Case {
    int columns, rows;
    Placement place;
    bool partial;
  };
  // The placement lists the top and left margins, the first PC row and column shown, then the rows
  // and columns shown. Margins are half the spare cells, rounded down: 100 x 30 leaves 20 columns
  // and 5 rows, hence 10 and 2.
  const Case cases[] = {
      {80, 25, {0, 0, 0, 0, 25, 80}, false},
      {80, 24, {0, 0, 0, 0, 24, 80}, true},
      {60, 20, {0, 0, 0, 0, 20, 60}, true},
      {100, 30, {2, 10, 0, 0, 25, 80}, false},
      {101, 31, {3, 10, 0, 0, 25, 80}, false},  // the odd cell after it
      {132, 43, {9, 26, 0, 0, 25, 80}, false},
      {120, 20, {0, 20, 0, 0, 20, 80}, true},  // centred across, partial down
      {40, 12, {0, 0, 0, 0, 12, 40}, true},
  };
  for (const Case& c : cases) {
    Viewport v;
    v.Resize(c.columns, c.rows);
    EXPECT_EQ(v.Place(), c.place) << c.columns << " x " << c.rows;
    EXPECT_EQ(v.Partial(), c.partial) << c.columns << " x " << c.rows;
    EXPECT_FALSE(v.TooSmall());
  }
  // One column under 40 or one row under 12 is too small, however ample the other side.
  for (auto [columns, rows] : {std::pair{39, 25}, std::pair{80, 11}, std::pair{0, 0}}) {
    Viewport v;
    v.Resize(columns, rows);
    EXPECT_TRUE(v.TooSmall()) << columns << " x " << rows;
  }
}

TEST(Viewport, MapsTheMouseToThePcCellUnderIt) {
  struct Case {
    int columns, rows, move_rows, move_columns;
    int x, y;  // terminal cell, 1-based
    bool on_pc;
    int pc_x, pc_y;  // PC cell, 1-based
  };
  // At 100 x 30 the left margin is 10, so x = 11 is PC column 1 and x = 10 misses. At 60 x 20,
  // moved by 5 rows and 20 columns, the corner 1,1 is PC column 21, row 6.
  const Case cases[] = {
      {100, 30, 0, 0, 11, 3, true, 1, 1},     {100, 30, 0, 0, 10, 3, false, 0, 0},
      {100, 30, 0, 0, 90, 27, true, 80, 25},  {100, 30, 0, 0, 91, 27, false, 0, 0},
      {100, 30, 0, 0, 50, 28, false, 0, 0},   {132, 43, 0, 0, 27, 10, true, 1, 1},
      {132, 43, 0, 0, 106, 34, true, 80, 25}, {80, 24, 1, 0, 1, 1, true, 1, 2},
      {80, 24, 1, 0, 80, 24, true, 80, 25},   {60, 20, 5, 20, 1, 1, true, 21, 6},
      {60, 20, 5, 20, 60, 20, true, 80, 25},  {80, 25, 0, 0, 81, 1, false, 0, 0},
  };
  for (const Case& c : cases) {
    Viewport v;
    v.Resize(c.columns, c.rows);
    // Rows come before columns here, but x before y in ToPc.
    v.MoveBy(c.move_rows, c.move_columns);
    int x = 0, y = 0;
    EXPECT_EQ(v.ToPc(c.x, c.y, x, y), c.on_pc)
        << c.columns << " x " << c.rows << " at " << c.x << "," << c.y;
    if (c.on_pc) {
      EXPECT_EQ(std::pair(x, y), std::pair(c.pc_x, c.pc_y)) << c.x << "," << c.y;
    }
  }
}

// Each kind of focus, at the sizes a user has, and a resize in the middle.
TEST(Viewport, FollowsTheFocusMovingAsLittleAsItCan) {
  const ScreenArea quit_prompt{11, 19, 14, 59};
  const ScreenArea wide_popup{4, 4, 17, 75};  // 72 columns
  const ScreenArea script_box{17, 9, 21, 74};
  struct Step {
    const char* what;
    int columns, rows;  // a resize first, unless 0
    FocusTarget focus;
    int first_row, first_column;
  };
  // One viewport goes through all the steps, so each result depends on the one before. At 80 x 24
  // the last row needs first row 1, and the quit prompt then leaves it there. At 60 x 20 a button
  // ending at column 70 needs 70 - 59 = 11. The script cursor at column 72 needs 13; once it is
  // back at 12, the view goes on to the box's edge at 9.
  const Step steps[] = {
      {"a chapter opens: the top-left corner", 80, 24, At(0, 0), 0, 0},
      {"Tab to a button on the last row", 0, 0, {{24, 5, 24, 20}, {24, 5, 24, 20}}, 1, 0},
      {"the quit prompt, already in sight", 0, 0, {Cell(11, 19), quit_prompt}, 1, 0},
      {"the prompt's answer at its cursor", 0, 0, {Cell(13, 31), quit_prompt}, 1, 0},
      {"back to the top-left corner", 0, 0, At(0, 0), 0, 0},
      {"a resize to 60 x 20 keeps it", 60, 20, At(0, 0), 0, 0},
      {"a pop-up wider than the terminal: its top-left part", 0, 0, {Cell(4, 4), wide_popup}, 0, 0},
      {"its button on the far right", 0, 0, {{10, 60, 10, 70}, wide_popup}, 0, 11},
      {"a script's field, its cursor far right in a wide box",
       0,
       0,
       {Cell(19, 72), script_box},
       2,
       13},
      {"the cursor back at the field's start: the box's left edge again",
       0,
       0,
       {Cell(19, 12), script_box},
       2,
       9},
      {"a resize in the middle of the field", 100, 30, {Cell(19, 12), script_box}, 0, 0},
      {"and back to 80 x 24", 80, 24, {Cell(19, 12), script_box}, 0, 0},
      {"a button on the last row at 80 x 24", 0, 0, {{24, 60, 24, 70}, {24, 60, 24, 70}}, 1, 0},
  };
  Viewport v;
  for (const Step& s : steps) {
    if (s.columns > 0) v.Resize(s.columns, s.rows);
    v.Follow(s.focus);
    EXPECT_EQ(std::pair(v.Place().first_row, v.Place().first_column),
              std::pair(s.first_row, s.first_column))
        << s.what;
  }
}

TEST(Viewport, AMoveByHandStaysUntilTheFocusChanges) {
  Viewport v;
  v.Resize(60, 20);
  v.Follow(At(0, 0));
  EXPECT_TRUE(v.MoveBy(3, 8));
  EXPECT_FALSE(v.Follow(At(0, 0))) << "the same focus: the view stays where it was moved";
  EXPECT_EQ(v.Place().first_row, 3);
  // The view stops at 25 - 20 = 5 rows and 80 - 60 = 20 columns, so the move by one below has
  // nowhere to go and returns false.
  EXPECT_TRUE(v.MoveBy(100, 100));
  EXPECT_EQ(std::pair(v.Place().first_row, v.Place().first_column), std::pair(5, 20))
      << "never past the PC screen";
  EXPECT_FALSE(v.MoveBy(1, 1));
  EXPECT_TRUE(v.Follow({Cell(2, 2), Cell(2, 2)}));
  EXPECT_EQ(std::pair(v.Place().first_row, v.Place().first_column), std::pair(2, 2));

  Viewport whole;
  whole.Resize(100, 30);
  EXPECT_FALSE(whole.MoveBy(1, 1)) << "nothing to move where all of it shows";
}

TEST(Viewport, MarksShowWhereThePcScreenGoesOnOffTheFocus) {
  Viewport v;
  v.Resize(80, 24);
  v.Follow(At(0, 0));
  EXPECT_EQ(v.Marks(), (std::vector<EdgeMark>{{23, 40, 0x1F}})) << "a row below";
  // The button covers columns 30 to 50 of the edge row, and the usual mark at 80 / 2 = 40 would
  // land on it. The mark must step outside that span, on either side.
  v.Follow({{23, 30, 23, 50}, {23, 30, 23, 50}});  // a button under the middle of the edge
  ASSERT_EQ(v.Marks().size(), 1u);
  EXPECT_EQ(v.Marks()[0].row, 23);
  EXPECT_TRUE(v.Marks()[0].column < 30 || v.Marks()[0].column > 50) << v.Marks()[0].column;
  v.MoveBy(1, 0);
  EXPECT_EQ(v.Marks(), (std::vector<EdgeMark>{{0, 40, 0x1E}})) << "a row above";

  v.Resize(60, 20);
  v.Follow(At(0, 0));
  // The view now spans rows 2 to 21 and columns 10 to 69, so part of the PC screen is hidden on
  // all four sides. The marks are expected in the order top, bottom, left, right.
  v.MoveBy(2, 10);
  EXPECT_EQ(v.Marks(),
            (std::vector<EdgeMark>{{0, 30, 0x1E}, {19, 30, 0x1F}, {10, 0, 0x11}, {10, 59, 0x10}}));
  v.Resize(100, 30);
  EXPECT_TRUE(v.Marks().empty()) << "all of the PC screen shows";
}

// The pictures_auto option puts the graphics question in front, and a multiplexer drops the one
// about mode 69. Each string closes with ESC [ c: terminals answer in order, so the reply to it
// shows that no earlier answer is still due.
TEST(StartupQueries, OneTableEndedByTheDeviceAttributes) {
  EXPECT_EQ(StartupQueries({.pictures_auto = true, .multiplexer = false}),
            "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[?69$p\x1b[>0q\x1b[c");
  EXPECT_EQ(StartupQueries({.pictures_auto = false, .multiplexer = false}),
            "\x1b[?69$p\x1b[>0q\x1b[c");
  EXPECT_EQ(StartupQueries({.pictures_auto = false, .multiplexer = true}), "\x1b[>0q\x1b[c")
      << "no margins asked of a multiplexer, only the version tmux answers itself";

  // The answer to the margins' question is a reply, whole, never keys.
  Glyphs glyphs(CodePage::k850, false);
  InputParser parser(glyphs);
  // The reply is the nine bytes from ESC to y, so the parser must stop before the x.
  ParseResult r = parser.Parse("\x1b[?69;2$yx", false);
  ASSERT_EQ(r.status, ParseResult::Status::kEvent);
  EXPECT_EQ(r.used, 9u) << "the x after it is a key of its own";
  EXPECT_EQ(r.input.kind, ParsedInput::Kind::kReply);
  EXPECT_EQ(r.input.reply.kind, TerminalReply::Kind::kDecMode);
  EXPECT_EQ(std::pair(r.input.reply.mode, r.input.reply.state), std::pair(69, 2));
  // A reply cut before its y: while more input may come the parser waits, and once none will it
  // swallows the piece instead of giving its bytes out as keys.
  EXPECT_EQ(parser.Parse("\x1b[?69;0$", false).status, ParseResult::Status::kNeedMore);
  EXPECT_EQ(parser.Parse("\x1b[?69;0$", true).input.kind, ParsedInput::Kind::kIgnored);
}

}  // namespace
}  // namespace platform::terminal

/*
 * Checks that what the writer sends brings a terminal to the PC screen held in Video. A test edits
 * the video memory, has the writer append a frame to a string and clears the dirty spans, so the
 * next frame starts from the new edits. The writer remembers cursor, pen and scroll region from
 * frame to frame, so expected bytes depend on the frames before them. Some tests compare exact
 * bytes; others feed them to an Emulator and compare its cells, colours and cursor with the video
 * memory, shifted by where the writer placed the screen.
 */
#include "platform/terminal/ansi_writer.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/terminal/input_parser.h"
#include "tests/platform/terminal/emulator.h"

namespace platform::terminal {
namespace {

class Writer : public ::testing::Test {
 protected:
  Glyphs glyphs{CodePage::k850, false};
  Video video;
  AnsiWriter writer{glyphs, {ColorMode::k16, true}};

  // A first full frame with the cursor hidden: the terminal's cursor is
  // then at the end of row 25, column unknown, and the pen is 07h.
  void SetUp() override {
    // Bit 5 of the start line, 20h, hides the cursor, so frames need no move back to it after
    // drawing.
    video.SetCursorShape(0x20, 0);
    Frame();
  }
  std::string Frame() {
    std::string out;
    writer.Frame(video, out);
    video.ClearDirty();
    return out;
  }
  // The default 07h matches the pen SetUp leaves, so a poke without an attribute adds no colour
  // sequence while that pen is still set.
  void Poke(int row, int column, uint8_t ch, uint8_t attr = 0x07) {
    video.PokeCell(row * kColumns + column, ch, attr);
  }
};

#define EXPECT_BYTES(actual, expected) EXPECT_EQ(Escaped(actual), Escaped(expected))

TEST_F(Writer, SendsOnlyChangedCellsWithTheShortestMoves) {
  Poke(0, 5, 'A');
  EXPECT_BYTES(Frame(), "\x1b[1;6HA");
  Poke(0, 6, 'B');
  Poke(0, 7, 'C');
  EXPECT_BYTES(Frame(), "BC") << "adjacent cells need no move";
  // The cursor stands at column 8 after C, so four blanks reach column 12 in 4 bytes, where ESC
  // [13G takes 5. For column 20 the gap is 7 and the column move wins.
  Poke(0, 12, 'D');
  EXPECT_BYTES(Frame(), "    D") << "unchanged cells sent again: shorter than the move";
  Poke(0, 20, 'd');
  EXPECT_BYTES(Frame(), "\x1b[21Gd") << "a jump within the row moves by column";
  Poke(0, 0, 'a');
  EXPECT_BYTES(Frame(), "\ra") << "the first column is a carriage return away";
  Poke(1, 4, 'b');
  EXPECT_BYTES(Frame(), "\n\x1b[5Gb") << "the next row is a line feed away";
  Poke(2, 12, 'E');
  EXPECT_BYTES(Frame(), "\n\x1b[13GE");
  Poke(2, 12, 'E');
  EXPECT_BYTES(Frame(), "") << "a cell rewritten with its own value";
  Poke(2, 79, 'F');
  Poke(3, 0, 'G');
  EXPECT_BYTES(Frame(), "\x1b[80GF\r\nG") << "no reliance on the wrap after the last column";
  Poke(24, 0, 'H');
  EXPECT_BYTES(Frame(), "\x1b[25HH");
}

TEST_F(Writer, SendsOnlyTheColourParametersThatDiffer) {
  Poke(0, 5, 'A', 0x1E);
  EXPECT_BYTES(Frame(), "\x1b[1;6H\x1b[93;44mA");
  Poke(0, 6, 'B', 0x1F);
  EXPECT_BYTES(Frame(), "\x1b[97mB");
  Poke(0, 7, 'C', 0x9F);
  EXPECT_BYTES(Frame(), "\x1b[5mC") << "bit 7 is blink";
  // 64h after 9Fh changes three things: blink ends (25), foreground 4 becomes 31 and background 6
  // becomes 43. PC colours have blue in bit 0 and red in bit 2, ANSI the other way round.
  Poke(0, 8, 'D', 0x64);
  EXPECT_BYTES(Frame(), "\x1b[25;31;43mD") << "PC red is ANSI 1, PC brown ANSI 3";
}

TEST_F(Writer, ShowsTheCursorOnlyWhenItsShapeAsks) {
  video.SetCursorPosition(3, 4);
  video.SetCursorShape(6, 7);
  EXPECT_BYTES(Frame(), "\x1b[4;5H\x1b[3 q\x1b[?25h");
  video.SetCursorShape(0x26, 7);
  EXPECT_BYTES(Frame(), "\x1b[?25l");
  video.SetCursorShape(0, 7);
  EXPECT_BYTES(Frame(), "\x1b[1 q\x1b[?25h") << "a block, where it already was";
  video.SetCursorPosition(3, 10);
  EXPECT_BYTES(Frame(), "\x1b[11G");
  Poke(0, 0, 'x');
  EXPECT_BYTES(Frame(), "\x1b[Hx\x1b[4;11H") << "back to the cursor after drawing";
  video.SetCursorPosition(25, 0);
  EXPECT_BYTES(Frame(), "\x1b[?25l") << "a cursor below the screen is not shown";

  AnsiWriter no_shapes(glyphs, {ColorMode::k16, false});
  video.SetCursorPosition(0, 0);
  std::string out;
  no_shapes.Frame(video, out);
  EXPECT_EQ(out.find(" q"), std::string::npos);
}

// Removes the writer's own CSI sequences and moves (CR, LF), leaving the
// glyphs.
std::string WithoutSequences(std::string_view s) {
  std::string text;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || s[i] == '\n') continue;
    if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '[') {
      // Steps over ESC and [ first: [ is 5Bh, itself in the range 40h to 7Eh that ends a sequence,
      // so the search would stop on it. The outer loop's own step then passes the final byte: ESC
      // [1;6H followed by A leaves A.
      i += 2;
      while (i < s.size() && !(s[i] >= 0x40 && s[i] <= 0x7E)) ++i;
      continue;
    }
    text += s[i];
  }
  return text;
}

TEST_F(Writer, ScreenBytesNeverReachTheTerminalRaw) {
  // Byte b goes to row b / 64, column b % 64, so 200 lands on row 3, column 8. Attribute 1Fh
  // differs from the 07h already on the screen, so even the byte for a space counts as changed and
  // is sent, which the total of 256 below needs.
  for (int b = 0; b < 256; ++b) Poke(b / 64, b % 64, static_cast<uint8_t>(b), 0x1F);
  const std::string text = WithoutSequences(Frame());
  std::string_view rest = text;
  int glyphs_seen = 0;
  while (!rest.empty()) {
    auto [c, n] = DecodeUtf8(rest);
    // Has to stop the test: a length of 0 would leave `rest` as it is and the loop would not end.
    ASSERT_GT(n, 0u);
    ASSERT_NE(c, U'\uFFFD') << "not UTF-8 at glyph " << glyphs_seen;
    EXPECT_FALSE(c < 0x20 || (c >= 0x7F && c < 0xA0))
        << "control character U+" << std::hex << int(c);
    rest.remove_prefix(n);
    ++glyphs_seen;
  }
  EXPECT_EQ(glyphs_seen, 256);
}

TEST_F(Writer, TooSmallATerminalShowsOnlyAMessageUntilResized) {
  writer.Resize(39, 20);
  const std::string message = Frame();
  EXPECT_NE(message.find("40 x 12 au moins"), std::string::npos) << Escaped(message);
  EXPECT_NE(message.find("(actuellement 39 x 20)"), std::string::npos) << Escaped(message);
  EXPECT_NE(message.find("\x1b[?25l"), std::string::npos);
  Poke(10, 10, 'Q');
  EXPECT_BYTES(Frame(), "") << "the screen waits in video memory";
  // The frame before cleared the dirty spans, so Q has to come back from a full repaint out of
  // video memory. At 100 x 30 the 80 x 25 screen is centred: (100 - 80) / 2 = 10 and (30 - 25) / 2
  // = 2, so cell 10,10 shows on row 12, column 20.
  writer.Resize(100, 30);
  const std::string repaint = Frame();
  EXPECT_TRUE(repaint.starts_with("\x1b[0m\x1b[2J")) << Escaped(repaint);
  Emulator term(100, 30);
  term.Feed(repaint);
  EXPECT_EQ(term.Row(12).substr(0, 21), "                    Q")
      << "centred: 10 columns and 2 rows in";

  writer.Resize(40, 11);
  EXPECT_NE(Frame().find("Agrandissez"), std::string::npos) << "a row short of 12";
  // Smaller than 80 x 25 but above the minimum, so no message replaces the picture; the part shown
  // starts at the PC screen's top left, and Q keeps its own row and column.
  writer.Resize(70, 20);
  Emulator small(70, 20);
  small.Feed(Frame());
  EXPECT_EQ(small.Row(10).substr(0, 11), "          Q") << "at 70 x 20 a part of the screen shows";

  for (auto [columns, rows] : {std::pair{30, 10}, std::pair{10, 3}}) {
    std::vector<std::string> lines = TooSmallMessage(columns, rows);
    EXPECT_EQ(lines.size(), 4u);
    for (const std::string& line : lines) EXPECT_LE(static_cast<int>(line.size()), columns) << line;
  }
  EXPECT_EQ(TooSmallMessage(30, 10)[1], "40 x 12 au moins");
  EXPECT_EQ(TooSmallMessage(30, 10)[2], "(actuellement 30 x 10)");
  EXPECT_EQ(TooSmallMessage(79, 11).size(), 2u) << "one line where it fits";
  for (auto [columns, rows] : {std::pair{79, 11}, std::pair{30, 10}})
    EXPECT_EQ(TooSmallMessage(columns, rows).back(), "Alt-X pour quitter");
}

// With no pen before it, a sequence starts with 0, the reset, and then names the colours in full.
// How bright colours are sent depends on the mode: 1Eh, yellow on blue, is 93;44 with 16 colours
// and 1;33;44 with 8, where bold stands for brightness.
TEST(ColorModes, DegradeToWhatTheTerminalShows) {
  struct Row {
    ColorMode mode;
    uint8_t attr;
    const char* sgr;
  };
  const Row rows[] = {
      {ColorMode::k16, 0x1E, "\x1b[0;93;44m"},
      {ColorMode::k16, 0x87, "\x1b[0;5;37;40m"},
      {ColorMode::k8, 0x1E, "\x1b[0;1;33;44m"},
      {ColorMode::k8, 0x08, "\x1b[0;1;30;40m"},
      {ColorMode::kLinuxConsole, 0x9C, "\x1b[0;1;31;44m"},  // no blink
      {ColorMode::kTrueColor, 0x16, "\x1b[0;38;2;170;85;0;48;2;0;0;170m"},
      {ColorMode::kTrueColor, 0x08, "\x1b[0;38;2;85;85;85;48;2;0;0;0m"},
      // White on light grey, the quit prompt's: grey as the palette's #a8a8a8.
      {ColorMode::k256, 0x7F, "\x1b[0;97;48;5;248m"},
      {ColorMode::k256, 0x1E, "\x1b[0;93;44m"},  // near enough: the 16 indexes
      {ColorMode::k256, 0x68, "\x1b[0;38;5;240;48;5;130m"},
      {ColorMode::k256, 0x4C, "\x1b[0;38;5;203;41m"},
  };
  for (const Row& r : rows) {
    std::string out;
    AppendPenChange(out, nullptr, PenFor(r.attr, r.mode), r.mode);
    EXPECT_EQ(Escaped(out), Escaped(r.sgr)) << "attribute " << std::hex << int{r.attr};
  }
  std::string off;
  // Both have foreground 7 and differ in brightness, so 22, bold off, is enough on its own.
  const Pen bright = PenFor(0x0F, ColorMode::k8), dark = PenFor(0x07, ColorMode::k8);
  AppendPenChange(off, &bright, dark, ColorMode::k8);
  EXPECT_EQ(Escaped(off), Escaped("\x1b[22m"));
}

TEST(ClosingScreen, PlainRowsWithColoursAndNoTrailingBlanks) {
  Glyphs glyphs(CodePage::k850, false);
  Video video;
  video.SetCursorPosition(0, 0);
  // Lays down three blanks on blue, then B and é over the first two. The third is kept in the
  // output because its background shows; the blanks in 07h after it are dropped, as are the rows
  // below the last one with text.
  video.WriteCharAttr(' ', 0x1E, 3);
  video.PokeCell(0, 'B', 0x1E);
  video.PokeCell(1, 0x82, 0x1E);  // é
  video.PokeCell(2 * kColumns + 1, 'x', 0x07);
  EXPECT_BYTES(ClosingScreen(video, glyphs, ColorMode::k16),
               "\x1b[0;93;44mB\xc3\xa9 \x1b[0m\r\n"
               "\r\n"
               "\x1b[0;37;40m x\x1b[0m\r\n");
  EXPECT_EQ(ClosingScreen(video, glyphs, ColorMode::k16, 2), "")
      << "a row wider than the terminal would wrap: the screen is left out";
  video.SetMode(0x12);
  EXPECT_EQ(ClosingScreen(video, glyphs, ColorMode::k16), "");
}

// The colour a cell should show: an index (0-15) or, in true colour, RGB.
bool SameColor(const VTermColor& got, int pc_color, ColorMode mode) {
  if (mode == ColorMode::kTrueColor) {
    Rgb want = VgaColor(pc_color);
    return VTERM_COLOR_IS_RGB(&got) && got.rgb.red == want.r && got.rgb.green == want.g &&
           got.rgb.blue == want.b;
  }
  // PC blue 1, green 2, cyan 3, red 4, magenta 5, brown 6 in ANSI order.
  static constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  // The 256-colour entries of the PC colours far from the usual 16's.
  static constexpr int kFar256[16] = {0, 0, 0, 0, 0, 0, 130, 248, 240, 0, 0, 0, 203, 207, 0, 0};
  const bool sixteen = mode == ColorMode::k16 || mode == ColorMode::k256;
  // Bright colours have indexes 8 to 15 with 16 or more colours; with 8 the index stays within 0
  // to 7 and the caller checks bold instead. Bright red, 12, is 1 + 8 = 9 with 16 colours and 1
  // with 8.
  const int bright = sixteen ? pc_color & 8 : 0;
  int want = kAnsiOfPc[pc_color & 7] + bright;
  // A 0 in the table means no far entry, so the index worked out above stands. Bright red has 203
  // there, which replaces 9.
  if (mode == ColorMode::k256 && kFar256[pc_color] != 0) want = kFar256[pc_color];
  return VTERM_COLOR_IS_INDEXED(&got) && got.indexed.idx == want;
}

// The PC cells shown, where `place` puts them.
// The PC cells shown, where `place` puts them; `marks` show their arrows.
void ExpectSameScreen(const Emulator& term, const Video& video, ColorMode mode, int frame,
                      const Placement& place = {}, const std::vector<EdgeMark>& marks = {}) {
  // Marks are checked first and their cells skipped below, since an arrow covers what the PC
  // screen has there.
  for (const EdgeMark& m : marks)
    ASSERT_EQ(term.Cell(m.row, m.column).chars[0], ToUnicode(CodePage::k850, m.glyph))
        << "frame " << frame << " mark at " << m.row << "," << m.column;
  for (int r = place.first_row; r < place.first_row + place.rows; ++r) {
    for (int c = place.first_column; c < place.first_column + place.columns; ++c) {
      const uint8_t ch = video.IsTextMode() ? video.CharAt(r, c) : ' ';
      const uint8_t attr = video.IsTextMode() ? video.AttrAt(r, c) : 0x07;
      // From PC to terminal cell: take off the first row and column shown, then add where the
      // placement starts. Centred in 100 x 30, PC cell 0,0 is terminal cell 2,10.
      const int term_row = r - place.first_row + place.top;
      const int term_column = c - place.first_column + place.left;
      if (std::any_of(marks.begin(), marks.end(), [&](const EdgeMark& m) {
            return m.row == term_row && m.column == term_column;
          }))
        continue;
      VTermScreenCell cell = term.Cell(term_row, term_column);
      // The emulator gives 0 for an erased or untouched cell, which looks the same as a space.
      char32_t shown = cell.chars[0] ? cell.chars[0] : U' ';
      ASSERT_EQ(shown, ToUnicode(CodePage::k850, ch))
          << "frame " << frame << " cell " << r << "," << c;
      ASSERT_TRUE(SameColor(cell.fg, attr & 0x0F, mode))
          << "frame " << frame << " fg at " << r << "," << c;
      ASSERT_TRUE(SameColor(cell.bg, (attr >> 4) & 7, mode))
          << "frame " << frame << " bg at " << r << "," << c;
      ASSERT_EQ(bool(cell.attrs.blink), (attr & 0x80) != 0) << "frame " << frame;
      if (mode == ColorMode::k8) {
        ASSERT_EQ(bool(cell.attrs.bold), (attr & 0x08) != 0) << "frame " << frame;
      }
    }
  }
  const CursorShape shape = video.GetCursorShape();
  // A cursor outside the part shown must be hidden, not held at the edge.
  const int row = video.CursorRow() - place.first_row,
            column = video.CursorColumn() - place.first_column;
  const bool visible = video.IsTextMode() && shape.Visible() && row >= 0 && row < place.rows &&
                       column >= 0 && column < place.columns;
  ASSERT_EQ(term.CursorVisible(), visible) << "frame " << frame;
  if (visible) {
    ASSERT_EQ(term.Cursor().row, row + place.top) << "frame " << frame;
    ASSERT_EQ(term.Cursor().col, column + place.left) << "frame " << frame;
  }
}

// Every terminal cell around the PC screen is a blank in the default
// colours.
void ExpectBlankAround(const Emulator& term, int columns, int rows, const Placement& place,
                       const std::string& what) {
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      if (r >= place.top && r < place.top + place.rows && c >= place.left &&
          c < place.left + place.columns)
        continue;
      VTermScreenCell cell = term.Cell(r, c);
      ASSERT_TRUE(cell.chars[0] == 0 || cell.chars[0] == ' ') << what << " at " << r << "," << c;
      ASSERT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&cell.bg))
          << what << " background at " << r << "," << c;
    }
}

// Makes one edit, weighted by the case numbers: out of 20 draws, 6 poke a random cell, 5 poke a
// letter in 07h, 2 write a run, 2 move the cursor, and the other five cases get one each. The
// writer is passed in for just one of them, the one that makes it repaint.
void RandomEdit(Video& video, AnsiWriter& writer, std::mt19937& rng) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const uint8_t ch = static_cast<uint8_t>(pick(256)), attr = static_cast<uint8_t>(pick(256));
  switch (pick(20)) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
      video.PokeCell(pick(kCells), ch, attr);
      break;
    case 6:
    case 7:
      video.SetCursorPosition(pick(kRows + 2), pick(kColumns + 2));
      video.WriteCharAttr(ch, attr, pick(200));
      break;
    case 8:
    case 9:
      video.SetCursorPosition(pick(kRows + 1), pick(kColumns + 1));
      break;
    case 10: {
      static constexpr CursorShape kShapes[] = {{6, 7}, {0, 7}, {0x20, 0}, {11, 12}};
      CursorShape s = kShapes[pick(4)];
      video.SetCursorShape(s.start, s.end);
      break;
    }
    case 11:
      // The corners are drawn apart from each other, so the top may lie below the bottom and the
      // left beyond the right; the frame must match whatever Video makes of that.
      video.ScrollUp(pick(5), attr, pick(kRows), pick(kColumns), pick(kRows), pick(kColumns));
      break;
    case 12:
      video.ScrollDown(pick(5), attr, pick(kRows), pick(kColumns), pick(kRows), pick(kColumns));
      break;
    case 13:
      writer.Invalidate();  // as after a resume
      break;
    case 14:
      if (pick(4) == 0) video.SetMode(video.IsTextMode() ? 3 : 0x12);
      break;
    default:
      video.PokeCell(pick(kCells), static_cast<uint8_t>('a' + pick(26)), 0x07);
      break;
  }
}

// A band of rows moves as a whole, the way the reader scrolls its window:
// full rows, or rows inside a frame whose sides stay.
void BandEdit(Video& video, std::mt19937& rng) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  // The band has at least two rows: top is 0 to 23 and bottom is top + 1 to 24. `pick` takes a
  // remainder, so its argument must stay above 0; with top at 23 it is 1.
  const int top = pick(kRows - 1), bottom = top + 1 + pick(kRows - 1 - top);
  const bool framed = pick(2) == 0;
  const uint8_t attr = static_cast<uint8_t>(pick(3) == 0 ? pick(256) : 0x1E);
  const int lines = 1 + pick(3);
  const int left = framed ? 1 : 0, right = framed ? kColumns - 2 : kColumns - 1;
  if (pick(2) == 0)
    video.ScrollUp(lines, attr, top, left, bottom, right);
  else
    video.ScrollDown(lines, attr, top, left, bottom, right);
  // A row gets a line of text, as the uncovered row of a window does.
  const int row = top + pick(bottom - top + 1);
  // At most 77 letters from column 1, so a frame's sides at columns 0 and 79 stay untouched.
  for (int c = 1, n = pick(kColumns - 2); c <= n; ++c)
    video.PokeCell(row * kColumns + c, static_cast<uint8_t>('a' + pick(26)), attr);
}

// Whatever the edits, the frames bring a terminal to the PC screen: with
// cell writes and moves only, and with every shortcut a capable terminal
// takes (scroll regions, erases, repeats).
TEST(WriterProperty, FramesReproduceTheScreenAfterRandomEdits) {
  struct Setup {
    ColorMode mode;
    int columns, rows;
    bool capable;
    bool margins = false;
  };
  for (Setup setup :
       {Setup{ColorMode::k16, 80, 25, false}, Setup{ColorMode::kTrueColor, 100, 30, false},
        Setup{ColorMode::k8, 80, 25, false}, Setup{ColorMode::k16, 80, 25, true},
        Setup{ColorMode::kTrueColor, 100, 30, true}, Setup{ColorMode::k8, 80, 25, true},
        Setup{ColorMode::k16, 101, 31, true, true}, Setup{ColorMode::k16, 80, 24, true},
        Setup{ColorMode::k16, 60, 20, true}, Setup{ColorMode::k16, 60, 20, false},
        Setup{ColorMode::k256, 80, 25, true}}) {
    SCOPED_TRACE("colour mode " + std::to_string(int(setup.mode)) + " at " +
                 std::to_string(setup.columns) + " x " + std::to_string(setup.rows) +
                 (setup.capable ? ", capable" : "") + (setup.margins ? ", margins" : ""));
    Glyphs glyphs(CodePage::k850, false);
    Video video;
    const bool c = setup.capable;
    AnsiWriter writer(glyphs, {.colors = setup.mode,
                               .cursor_shapes = true,
                               .back_color_erase = c,
                               .scroll_region = c,
                               .erase_chars = c,
                               .repeat_char = c,
                               .margins = setup.margins});
    writer.Resize(setup.columns, setup.rows);
    Viewport view;
    // The viewport keeps its own account of the part shown, so it needs the same size as the
    // writer; its placement is handed over below when it moves.
    view.Resize(setup.columns, setup.rows);
    Emulator term(setup.columns, setup.rows);
    // A fixed seed makes a failure repeat. Screen, writer and emulator live through the 300
    // frames, so a wrong idea of the terminal's state can show up in a later frame even if it did
    // no harm at first.
    std::mt19937 rng(1234 + int(setup.mode));
    for (int frame = 0; frame < 300; ++frame) {
      for (int n = 1 + static_cast<int>(rng() % 8); n > 0; --n) RandomEdit(video, writer, rng);
      if (c && rng() % 2 == 0) BandEdit(video, rng);
      // A part of the PC screen shown moves now and then.
      if (rng() % 8 == 0 &&
          view.MoveBy(static_cast<int>(rng() % 7) - 3, static_cast<int>(rng() % 21) - 10))
        writer.Place(view.Place(), view.Marks());
      std::string out;
      writer.Frame(video, out);
      video.ClearDirty();
      term.Feed(out);
      ExpectSameScreen(term, video, setup.mode, frame, writer.Placed(), writer.Marks());
      // A fatal assertion in a helper leaves just the helper, so the test has to return by itself;
      // otherwise it would go on with a screen already known to differ.
      if (::testing::Test::HasFatalFailure()) return;
      ExpectBlankAround(term, setup.columns, setup.rows, writer.Placed(),
                        "frame " + std::to_string(frame));
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

// A framed window of text over a blank screen, on a terminal that takes
// every shortcut.
class CapableWriter : public ::testing::Test {
 protected:
  Glyphs glyphs{CodePage::k850, false};
  Video video;
  AnsiWriter writer{glyphs,
                    {.colors = ColorMode::k16,
                     .cursor_shapes = true,
                     .back_color_erase = true,
                     .scroll_region = true,
                     .erase_chars = true,
                     .repeat_char = true}};
  Emulator term{80, 25};

  void SetUp() override {
    video.SetCursorShape(0x20, 0);
    // Rows 2 to 22 get a side in 1Fh on the left and in 17h on the right, with 78 blanks in 1Eh
    // between them. The blanks go in before Line, which pokes its own characters and clears
    // nothing.
    for (int r = 2; r <= 22; ++r) {
      video.PokeCell(r * kColumns, 0xB3, 0x1F);
      video.PokeCell(r * kColumns + 79, 0xB3, 0x17);
      video.SetCursorPosition(r, 1);
      video.WriteCharAttr(' ', 0x1E, 78);
      Line(r, r - 1);
    }
  }
  // Line n of the text on window row `row`.
  void Line(int row, int n) {
    const std::string text = "ligne " + std::to_string(n) + std::string(n % 40, '=');
    for (size_t i = 0; i < text.size(); ++i)
      video.PokeCell(row * kColumns + 1 + static_cast<int>(i), static_cast<uint8_t>(text[i]), 0x1E);
  }
  // Besides giving the bytes, checks that they bring the emulator to the PC screen, so the byte
  // comparisons below are also tried on a terminal.
  std::string Frame() {
    std::string out;
    writer.Frame(video, out);
    video.ClearDirty();
    term.Feed(out);
    ExpectSameScreen(term, video, ColorMode::k16, 0);
    return out;
  }
};

TEST_F(CapableWriter, AWindowScrolledByALineSendsOnlyTheNewLine) {
  const std::string first = Frame();
  EXPECT_TRUE(first.starts_with("\x1b[0;93;44m\x1b[2J")) << "cleared in the commonest blank";
  EXPECT_NE(first.find("=\x1b["), std::string::npos) << "a run of one character is repeated";
  size_t side_pens = 0;
  for (size_t at = first.find("97m"); at != std::string::npos; at = first.find("97m", at + 1))
    ++side_pens;
  EXPECT_EQ(side_pens, 1u) << "one colour after another: the left side's pen is set once";
  // The frame expected sets yellow on the blue already there, a region of rows 3 to 23 counted
  // from 1, and the cursor on its last row; ESC D then scrolls up and blanks the new row in the
  // pen's blue. The region moves full terminal rows, so both sides have to be drawn again on row
  // 23. The 22 equals signs are one written and 21 repeated, and the blanks after them need
  // nothing.
  video.ScrollUp(1, 0x1E, 2, 1, 22, 78);
  Line(22, 22);
  EXPECT_BYTES(Frame(),
               "\x1b[93m\x1b[3;23r\x1b[23H\x1b"
               "D\x1b[97m\xe2\x94\x82"
               "\x1b[93mligne 22=\x1b[21b\x1b[80G\x1b[37m\xe2\x94\x82");
  // The region is still set, so it isn't sent again; ESC M at its top row scrolls the other way.
  video.ScrollDown(1, 0x1E, 2, 1, 22, 78);
  Line(2, 1);
  const std::string down = Frame();
  EXPECT_TRUE(
      down.starts_with("\x1b[93m\x1b[3H\x1b"
                       "M"))
      << Escaped(down) << ": the same region, scrolled back at its top";
}

TEST_F(CapableWriter, BlanksAreErasedWhenThatIsShorter) {
  for (int row : {5, 6, 24}) {
    video.SetCursorPosition(row, 10);
    video.WriteCharAttr('x', row == 24 ? 0x07 : 0x1E, row == 24 ? 70 : 69);
  }
  Frame();
  // ECH blanks 69 cells without moving the cursor, so a line feed is enough to reach the next row.
  // EL needs no count and takes 3 bytes. The blinking row is one blank, 67 repeats and one more
  // blank: 69.
  video.SetCursorPosition(5, 10);
  video.WriteCharAttr(' ', 0x1E, 69);  // up to the frame: ECH
  video.SetCursorPosition(24, 10);
  video.WriteCharAttr(' ', 0x07, 70);  // to the end of the row: EL
  video.SetCursorPosition(6, 10);
  video.WriteCharAttr(' ', 0x9E, 69);  // blinking: an erase would not blink
  // The blinking run is repeated short of the last column, then written.
  EXPECT_BYTES(Frame(),
               "\x1b[6;11H\x1b[93m\x1b[69X\n\x1b[11G\x1b[5m \x1b[67b "
               "\x1b[25;11H\x1b[25;37;40m\x1b[K");
}

TEST_F(CapableWriter, AReleasedRegionIsTheWholeScreenAgain) {
  Frame();
  video.ScrollUp(1, 0x1E, 2, 1, 22, 78);
  Line(22, 22);
  Frame();
  std::string out;
  // A region left set would go on confining scrolls in whatever uses the terminal next.
  writer.ReleaseScrollRegion(out);
  EXPECT_BYTES(out, "\x1b[r");
  out.clear();
  writer.ReleaseScrollRegion(out);
  EXPECT_BYTES(out, "") << "already the whole screen";
}

}  // namespace
}  // namespace platform::terminal

namespace platform::terminal {
namespace {

// A chapter on blue in a 100 x 30 terminal that erases in the pen's colour
// and scrolls regions, as xterm-256color says: whatever moves, the cells
// around the centred PC screen stay blank in the terminal's own colours;
// with margins answered, scrolls are kept to the PC screen's columns.
TEST(CentredWriter, ScrollsLeaveTheCellsAroundThePcScreenBlank) {
  // An edit to make between two frames. `scrolls` marks the edits that, with margins, must come
  // out as a terminal scroll and not as rows sent again.
  struct Move {
    const char* name;
    void (*edit)(Video&);
    bool scrolls;  // whole PC rows move up or down as a band
  };
  auto line = [](Video& v, int row, const std::string& text, uint8_t attr) {
    for (size_t i = 0; i < text.size(); ++i)
      v.PokeCell(row * kColumns + 1 + static_cast<int>(i), static_cast<uint8_t>(text[i]), attr);
  };
  static const Move moves[] = {
      {"Down at the last line",
       [](Video& v) {
         v.ScrollUp(1, 0x1F, 1, 1, 22, 78);
         for (int c = 1; c < 30; ++c) v.PokeCell(22 * kColumns + c, 'n', 0x1F);
       },
       true},
      {"PgDn",
       [](Video& v) {
         for (int r = 1; r <= 22; ++r)
           for (int c = 1; c < 40 + r; ++c) v.PokeCell(r * kColumns + c, 'p', 0x1F);
       },
       false},
      {"a pop-up and its scroll",
       [](Video& v) {
         v.ScrollUp(0, 0x4F, 8, 20, 16, 60);
         v.ScrollUp(1, 0x4F, 9, 21, 15, 59);
         for (int c = 21; c < 50; ++c) v.PokeCell(15 * kColumns + c, 'q', 0x4F);
       },
       false},
      {"a script's scroll",
       [](Video& v) {
         v.ScrollUp(2, 0x1F, 0, 0, 24, 79);
         for (int c = 0; c < 50; ++c) v.PokeCell(24 * kColumns + c, 's', 0x1F);
       },
       true},
  };
  // Without margins, a region scroll would move the cells around the PC screen too and blank the
  // new row in the pen's blue across the full terminal width, so the same edits are tried both
  // ways.
  for (bool margins : {true, false}) {
    for (const Move& m : moves) {
      SCOPED_TRACE(std::string(m.name) + (margins ? ", margins answered" : ", no answer"));
      Glyphs glyphs(CodePage::k850, false);
      Video video;
      video.SetCursorShape(0x20, 0);
      video.ScrollUp(0, 0x1F, 0, 0, 24, 79);
      for (int r = 0; r < kRows; ++r) {
        video.PokeCell(r * kColumns, 0xBA, 0x1F);
        video.PokeCell(r * kColumns + 79, 0xBA, 0x1F);
        line(video, r, "ligne " + std::to_string(r) + std::string(r % 30, '='), 0x1E);
      }
      AnsiWriter writer(glyphs, {.colors = ColorMode::k16,
                                 .cursor_shapes = true,
                                 .back_color_erase = true,
                                 .scroll_region = true,
                                 .erase_chars = true,
                                 .repeat_char = true});
      writer.Resize(100, 30);
      writer.SetMargins(margins);
      Emulator term(100, 30);
      std::string out;
      writer.Frame(video, out);
      video.ClearDirty();
      term.Feed(out);
      // Drops the first paint, so the checks below see just what the edit caused.
      out.clear();
      m.edit(video);
      writer.Frame(video, out);
      video.ClearDirty();
      term.Feed(out);
      ExpectSameScreen(term, video, ColorMode::k16, 1, writer.Placed());
      ExpectBlankAround(term, 100, 30, writer.Placed(), m.name);
      if (margins && m.scrolls) {
        // ?69h turns on left and right margins and 11;90s sets them: the 80 PC columns start after
        // 10 blank ones, so they are columns 11 to 90 counted from 1.
        EXPECT_NE(out.find("\x1b[?69h\x1b[11;90s"), std::string::npos) << Escaped(out);
        EXPECT_LT(out.size(), 2u * kColumns) << "no row written whole: " << Escaped(out);
      }
      if (!margins) {
        EXPECT_EQ(out.find("\x1b[?69h"), std::string::npos) << Escaped(out);
      }
      std::string release;
      writer.ReleaseScrollRegion(release);
      if (margins && m.scrolls) {
        EXPECT_TRUE(release.starts_with("\x1b[?69l")) << Escaped(release);
      }
    }
  }
}

}  // namespace
}  // namespace platform::terminal

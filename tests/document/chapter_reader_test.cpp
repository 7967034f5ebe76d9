/*
 * Builds chapters with the document writer, loads them back through the reader and compares the
 * stored lines, the view's fields and the recorded screen calls with what was written. A chapter
 * goes through Plan into an OpenedDocument, which scrambles it to disk with the plan's key; Load
 * then fills vars.Page, and Lines() walks the resulting list. Load reports only whether the
 * chapter was found, so a chapter that was refused or came out empty still returns true and must
 * be checked through the view. Reloading on one document replaces the lines but keeps the recorded
 * counts and boxes, the heap limit and the view's line number, so loops clear or rely on them. The
 * last test needs no document and checks how the key setting is parsed.
 */
#include "document/chapter_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/scramble.h"
#include "tests/document/document_fixture.h"

namespace document {
namespace {

using testdoc::OpenedDocument;
using testdoc::Plan;
using tools::Chapter;
using Lines = std::vector<std::string>;

// The end line as Lines() returns it: the mark alone, since the text stops at the first NUL
// whatever width the node has.
constexpr char kEnd[] = "\xFE";

std::string Repeat(char c, size_t n) { return std::string(n, c); }

// Lines of every length from 0 to 260, with bytes of the whole code page
// except NUL: enough of them to cross several block boundaries.
Lines VariedLines() {
  // 37 and 261 share no factor, so the first 261 values of i already give each length from 0 to
  // 260 once; i = 1 gives 37 bytes, i = 8 gives 296 % 261 = 35.
  Lines lines;
  for (size_t i = 0; i < 400; ++i) {
    std::string line;
    for (size_t k = 0; k < (i * 37) % 261; ++k) line += static_cast<char>(1 + (i + k) % 255);
    // A line that begins with a mark would be taken for a tag or an end line and change the
    // expected list, so its first byte is replaced. Marks further inside a line stay. The rest
    // left after a 220-byte cut never starts with a mark here: byte 220 would be one only for i =
    // 19, 33, 274 and 288, and those lines have 220 bytes or fewer.
    if (!line.empty() &&
        (static_cast<uint8_t>(line[0]) == kTagMark || static_cast<uint8_t>(line[0]) == kEndMark))
      line[0] = 'x';
    lines.push_back(line);
  }
  return lines;
}

// What the reader makes of a line: pieces of 220 bytes, then the rest.
Lines Pieces(const Lines& lines) {
  Lines out;
  for (const std::string& l : lines) {
    size_t at = 0;
    // The comparison is >= because a line of exactly 220 bytes is cut before its NUL: it gives one
    // full piece and then an empty one. 260 bytes give 220 and 40. The offset never passes the
    // size, so the unsigned subtraction cannot wrap.
    for (; l.size() - at >= kMaxLinePiece; at += kMaxLinePiece)
      out.push_back(l.substr(at, kMaxLinePiece));
    out.push_back(l.substr(at));
  }
  return out;
}

TEST(ChapterReader, LinesComeBackAcrossBlockBoundariesAndThe220ByteCut) {
  Chapter c = Chapter::Text("Long");
  Lines lines;
  for (int copy = 0; copy < 12; ++copy)
    for (const std::string& l : VariedLines()) lines.push_back(l);
  for (const std::string& l : lines) c.Line(l);
  c.End();
  size_t bytes = c.body.size();
  // Guards the test itself: with a larger block size or fewer copies the chapter might no longer
  // cross several boundaries, and the comparison below would prove little.
  ASSERT_GT(bytes, 4 * kBlockSize);
  // The neighbours on both sides show that reading starts at the chapter's own position and stops
  // at its own end line.
  OpenedDocument doc(
      Plan({Chapter::Text("Before").Line("x").End(), c, Chapter::Text("Zafter").Line("y").End()}));
  ASSERT_TRUE(doc.Load("Long"));
  Lines expected = Pieces(lines);
  expected.push_back(kEnd);
  EXPECT_EQ(doc.Lines(), expected);
  // LineCount counts pieces, not the lines written, and leaves out the end line.
  EXPECT_EQ(doc.vars.Page.View.LineCount, expected.size() - 1);
}

// A line whose NUL is the last byte of the first block, or falls just
// before or after it: the lines on both sides come back whole.
TEST(ChapterReader, ALineEndingOnTheBlocksLastByteComesBackWhole) {
  for (int shift : {-2, -1, 0, 1, 2}) {
    SCOPED_TRACE(shift);
    Chapter c = Chapter::Text("C");
    Lines lines;
    size_t bytes = 0;  // the chapter's data so far: each line and its NUL
    const size_t end = kBlockSize - 1 + static_cast<size_t>(shift);  // where the NUL falls
    // Fills the data so that one NUL lands exactly at offset end. Each turn leaves at least one
    // byte before that offset, so the last line is never empty.
    while (bytes + 1 <= end) {
      const size_t left = end - bytes;  // bytes before the NUL if this line is the last
      // Once 200 bytes or fewer are left, the line takes them all and its NUL falls on end.
      // Otherwise it takes 100 to 149 bytes, which leaves at least 51 for later lines: with 201
      // left it takes 101 and its NUL, and the next line takes the remaining 99. No line reaches
      // 220 bytes, so none is cut.
      std::string line(left <= 200 ? left : 100 + left % 50, static_cast<char>('a' + bytes % 26));
      bytes += line.size() + 1;
      lines.push_back(line);
    }
    ASSERT_EQ(bytes, end + 1);
    // Lines after the aligned one make the reader carry on past it, so a byte lost or read twice
    // at the boundary would show in them.
    for (int i = 0; i < 300; ++i) lines.push_back("after " + std::to_string(i));
    for (const std::string& l : lines) c.Line(l);
    OpenedDocument doc(Plan({c.End()}));
    ASSERT_TRUE(doc.Load("C"));
    Lines expected = lines;
    expected.push_back(kEnd);
    EXPECT_EQ(doc.Lines(), expected);
    EXPECT_EQ(doc.vars.Page.View.LineCount, lines.size());
  }
}

// Over many blocks, the count is shown at every hundredth line and the
// view starts at StartLine wherever that falls among the lines.
TEST(ChapterReader, ALongChapterShowsEveryHundredthCountAndStartsAtItsStartLine) {
  Chapter c = Chapter::Text("C");
  const uint32_t count = 30'000;
  // The longest line has 11 + 89 = 100 bytes, below the 220-byte cut, so line i of the chapter is
  // also the i-th line counted.
  for (uint32_t i = 1; i <= count; ++i) c.Line("ligne " + std::to_string(i) + Repeat('x', i % 90));
  OpenedDocument doc(Plan({c.End()}));
  std::vector<uint32_t> every_hundred;
  for (uint32_t n = 100; n <= count; n += 100) every_hundred.push_back(n);
  const state::ViewState& v = doc.vars.Page.View;
  for (uint32_t start : {1u, 99u, 100u, 101u, 12'345u, count}) {
    SCOPED_TRACE(start);
    // The recorder keeps appending across loads; without this the second start would see the
    // counts twice.
    doc.ui.counts.clear();
    ASSERT_TRUE(doc.Load("C", start));
    EXPECT_EQ(doc.ui.counts, every_hundred);
    EXPECT_EQ(v.LineCount, count);
    EXPECT_EQ(testdoc::Text(v.CurrentLine->Text()),
              "ligne " + std::to_string(start) + Repeat('x', start % 90));
    // Compares the nodes themselves, not their text: both references must point at the same stored
    // line.
    EXPECT_EQ(v.StartLineRef, v.CurrentLine);
    EXPECT_EQ(v.CurrentLineNumber, start);
  }
}

// Memory that runs out among many lines of many blocks runs out at the
// very line that no longer fits: the box opens with the lines before it
// held, within the limit, and the chapter is then released; with room for
// every node it is read whole.
TEST(ChapterReader, MemoryRunsOutAtTheFirstLineThatDoesNotFit) {
  Chapter c = Chapter::Text("C");
  // Entry n is the total for n lines, starting with 0 for none, so it serves both as the expected
  // use after n lines and as the base for the limit.
  std::vector<size_t> nodes_before{0};  // node bytes of the first n lines
  const int count = 3'000;
  for (int i = 1; i <= count; ++i) {
    const std::string line = "ligne " + std::to_string(i) + Repeat('y', i % 70);
    c.Line(line);
    // The + 1 is the line's NUL, which is stored with it.
    nodes_before.push_back(nodes_before.back() + NodeSizeFor(line.size() + 1));
  }
  OpenedDocument doc(Plan({c.End()}));
  // The end line takes a node too, of 78 bytes with its NUL, although LineCount leaves it out.
  const size_t whole = nodes_before.back() + NodeSizeFor(78);
  uint32_t held = 0;
  size_t in_use = 0;
  // The chapter is already released when Load returns, so the line count and heap use at the
  // moment of refusal can only be taken while the box opens.
  doc.ui.on_box = [&] {
    held = doc.vars.Page.View.LineCount;
    in_use = doc.vars.Page.Heap.InUse();
  };
  for (int fits : {250, 299, 300, 1'234, 2'999}) {  // lines that fit before the refused one
    SCOPED_TRACE(fits);
    doc.ui.counts.clear();
    doc.ui.boxes.clear();
    // One byte short of what fits + 1 lines need, so exactly `fits` lines are held and the next is
    // refused.
    doc.vars.Page.Heap.Limit = nodes_before[fits + 1] - 1;
    ASSERT_TRUE(doc.Load("C"));
    std::vector<uint32_t> shown;
    // 299 lines show 100 and 200, while 300 also show 300: the count appears once its line is
    // stored, even when the very next line is refused.
    for (int n = 100; n <= fits; n += 100) shown.push_back(static_cast<uint32_t>(n));
    EXPECT_EQ(doc.ui.counts, shown);
    ASSERT_EQ(doc.ui.boxes.size(), 1u);
    EXPECT_EQ(held, uint32_t(fits));
    EXPECT_EQ(in_use, nodes_before[fits]);
    EXPECT_EQ(doc.vars.Page.View.FirstLine, nullptr);
    EXPECT_EQ(doc.vars.Page.Heap.InUse(), 0u);
  }
  doc.ui.boxes.clear();
  // The limit is inclusive: a chapter that needs exactly this many bytes is read whole.
  doc.vars.Page.Heap.Limit = whole;
  ASSERT_TRUE(doc.Load("C"));
  EXPECT_TRUE(doc.ui.boxes.empty());
  EXPECT_EQ(doc.vars.Page.View.LineCount, uint32_t{count});
  EXPECT_EQ(doc.vars.Page.Heap.InUse(), whole);
}

// Lines of every length and byte come back the same under keys other
// than the default, a key of the high half included.
TEST(ChapterReader, ALongChapterReadsTheSameUnderEveryKey) {
  Chapter c = Chapter::Text("Long");
  Lines lines;
  for (int copy = 0; copy < 3; ++copy)
    for (const std::string& l : VariedLines()) lines.push_back(l);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i == lines.size() / 2) c.Tag("TIT", "titre");  // among text lines
    c.Line(lines[i]);
  }
  c.End();
  Lines expected = Pieces(lines);
  expected.push_back(kEnd);
  // Bytes are stored XORed with the key. 0x00 leaves them as they are; 0xFE swaps the two bytes
  // that matter most, storing NUL as 0xFE and the end mark as 0.
  for (uint8_t key : {uint8_t{0x00}, uint8_t{0x5A}, uint8_t{0xF3}, uint8_t{0xFE}}) {
    SCOPED_TRACE(int{key});
    tools::DocumentPlan plan = Plan({c});
    plan.key = key;
    OpenedDocument doc(plan);
    ASSERT_TRUE(doc.Load("Long"));
    EXPECT_EQ(doc.Lines(), expected);
    EXPECT_EQ(testdoc::Text(doc.vars.Page.CurrentChapter.Title.View()), "titre");
  }
}

TEST(ChapterReader, ChapterShapes) {
  struct Case {
    const char* what;
    Chapter chapter;
    Lines lines;
  };
  // The shortest tag has 5 bytes: the mark, three letters and the NUL.
  std::string tag4 = "\xF0TI";  // 4 bytes with its NUL: a text line
  // An end line found first belongs to the chapter before and is skipped, so an empty chapter
  // needs two, and a lone one before the end of the file leaves no lines. Cases that expect no
  // kEnd are those where the file ends before an end line of the chapter's own.
  Case cases[] = {
      {"begins with the end line of the chapter before",
       Chapter::Text("C").End().Line("a").Line("b").End().Line("after"),
       {"a", "b", kEnd}},
      {"empty: two end lines", Chapter::Text("C").End().End().Line("after"), {kEnd}},
      {"only an end line, then the end of the file", Chapter::Text("C").End(), {}},
      {"219 bytes stay whole; 220 are cut before the NUL, which is then an empty line",
       Chapter::Text("C").Line(Repeat('a', 219)).Line(Repeat('b', 220)).End(),
       {Repeat('a', 219), Repeat('b', 220), "", kEnd}},
      {"a 4-byte tag-marked line is text",
       Chapter::Text("C").Line(tag4).Tag("TIT", "t").End(),
       {tag4, kEnd}},
      {"tag lines are not stored",
       Chapter::Text("C").Tag("XYZ", "unknown").Line("a").Tag("BRO").End(),
       {"a", kEnd}},
      {"no end line before the end of the file",
       Chapter::Text("C").Line("a").Line("b"),
       {"a", "b"}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenedDocument doc(Plan({c.chapter}));
    ASSERT_TRUE(doc.Load("C"));
    EXPECT_EQ(doc.Lines(), c.lines);
  }
}

TEST(ChapterReader, AnEmptyChapterHoldsItsEndLineAsEveryReference) {
  OpenedDocument doc(Plan({Chapter::Text("C").End().End()}));
  ASSERT_TRUE(doc.Load("C"));
  const state::ViewState& v = doc.vars.Page.View;
  ASSERT_NE(v.FirstLine, nullptr);
  EXPECT_EQ(v.FirstLine, v.LastLine);
  EXPECT_EQ(v.CurrentLine, v.FirstLine);
  EXPECT_EQ(v.StartLineRef, v.FirstLine);
  EXPECT_EQ(v.LineCount, 0u);
  // TextLength counts the NUL, so this is the size that the memory tests pass to NodeSizeFor.
  EXPECT_EQ(v.LastLine->TextLength(), 78) << "the end line is kept at the window's width";
}

TEST(ChapterReader, EndOfFileDropsAnUnfinishedLine) {
  Chapter c = Chapter::Text("C").Line("a").Line("b");
  c.body += state::AsBytes("unfinished");  // no NUL before the end of the file
  OpenedDocument doc(Plan({c}));
  ASSERT_TRUE(doc.Load("C"));
  EXPECT_EQ(doc.Lines(), (Lines{"a", "b"}));
}

TEST(ChapterReader, TagsSetTheChapterDescriptor) {
  // 24 characters, more than the 20 kept for a chapter name.
  std::string long_name = "A name of twenty-five ch";
  Chapter c = Chapter::Text("C")
                  .Tag("PDT", "Prev")
                  .Tag("SVT", long_name)
                  .Tag("TIT", Repeat('t', 70))
                  .Tag("AUT", Repeat('a', 50))
                  .Tag("DAT", "2024-01-151")
                  .Tag("NOT", "Notes")
                  .Tag("BRO", "anything")
                  .Tag("AL1", "A==B")
                  .Tag("AL0", "Ten==Target ten")
                  .Tag("AL2", "no separator")
                  .Tag("AL3", "First==One")
                  .Tag("AL3", "Second==Two==x")
                  .Tag("NBL", "66 lines")
                  .Tag("NBL", "many")
                  .Line("text")
                  .End();
  OpenedDocument doc(Plan({c}));
  ASSERT_TRUE(doc.Load("C"));
  const state::ChapterDescriptor& d = doc.vars.Page.CurrentChapter;
  // Chapter names and both halves of an alias are held at exactly 20 characters: "Prev" gains 16
  // spaces, and the long name loses its last four.
  EXPECT_EQ(d.PrevChapter.Str(), std::string("Prev") + Repeat(' ', 16));
  EXPECT_EQ(d.NextChapter.Str(), long_name.substr(0, 20));
  // Title and author are cut, at 60 and 40 characters, but a shorter value is not padded, as the
  // next test shows with "abccc".
  EXPECT_EQ(d.Title.Str(), Repeat('t', 60));
  EXPECT_EQ(d.Author.Str(), Repeat('a', 40));
  EXPECT_EQ(d.ChapterDate.Str(), "2024-01-15");
  EXPECT_EQ(d.NoteChapter.Str(), "Notes") << "not padded";
  EXPECT_TRUE(doc.vars.Page.Window.BarShown);
  EXPECT_EQ(d.Aliases[0].Name.Str(), std::string("A") + Repeat(' ', 19));
  EXPECT_EQ(d.Aliases[0].Target.Str(), std::string("B") + Repeat(' ', 19));
  EXPECT_EQ(d.Aliases[9].Name.Str(), std::string("Ten") + Repeat(' ', 17)) << "AL0 is entry 10";
  EXPECT_EQ(d.Aliases[9].Target.Str(), std::string("Target ten") + Repeat(' ', 10));
  EXPECT_TRUE(d.Aliases[1].Name.Empty()) << "an alias without == is ignored";
  EXPECT_EQ(d.Aliases[2].Name.Str(), std::string("Second") + Repeat(' ', 14))
      << "the second setting wins";
  EXPECT_EQ(d.Aliases[2].Target.Str(), std::string("Two==x") + Repeat(' ', 14))
      << "cut at the first ==";
  // Reading stops at the first character that is not a digit, so "66 lines" gives 66; the later
  // "many" has no number and does not reset it.
  EXPECT_EQ(d.PageLength, 66) << "a value that is not a number leaves the length";
  EXPECT_EQ(doc.Lines(), (Lines{"text", kEnd}));
}

TEST(ChapterReader, TagValuesAreExpandedAndLoseOneLeadingSpace) {
  Chapter c = Chapter::Text("C");
  // 0xFF, a count and a character stand for a run, so 0xFF 3 'c' becomes "ccc". The literal is
  // split because a hex escape takes in all hex digits that follow, and "\x03c" would be one
  // escape.
  c.Line(
      "\xF0TITab\xFF\x03"
      "c");  // no space after the letters
  // Split after the mark for the same reason: the A of AUT, like the D of DAT below, is a hex
  // digit.
  c.Line(
      "\xF0"
      "AUT  two spaces");  // only the first is taken off
  c.Line(
      "\xF0"
      "DAT");  // 5 bytes: a tag with an empty value
  c.Line("x").End();
  OpenedDocument doc(Plan({c}));
  ASSERT_TRUE(doc.Load("C"));
  EXPECT_EQ(doc.vars.Page.CurrentChapter.Title.Str(), "abccc");
  EXPECT_EQ(doc.vars.Page.CurrentChapter.Author.Str(), " two spaces");
  EXPECT_EQ(doc.Lines(), (Lines{"x", kEnd})) << "all three are tags";
}

TEST(ChapterReader, TheCountIsShownEveryHundredLines) {
  Chapter c = Chapter::Text("C");
  for (int i = 0; i < 250; ++i) c.Line(std::to_string(i));
  OpenedDocument doc(Plan({c.End()}));
  ASSERT_TRUE(doc.Load("C"));
  EXPECT_EQ(doc.ui.counts, (std::vector<uint32_t>{100, 200}));
  EXPECT_EQ(doc.vars.Page.View.LineCount, 250u);
}

TEST(ChapterReader, TheViewStartsAtStartLineWhenTheChapterHasIt) {
  OpenedDocument doc(Plan({Chapter::Text("C").Line("1").Line("2").Line("3").End()}));
  const state::ViewState& v = doc.vars.Page.View;
  struct Case {
    uint32_t start;
    std::string line;
    uint32_t number;
  };
  for (Case c : {Case{1, "1", 1}, Case{3, "3", 3}, Case{9, "1", 3}}) {
    SCOPED_TRACE(c.start);
    ASSERT_TRUE(doc.Load("C", c.start));
    EXPECT_EQ(testdoc::Text(v.CurrentLine->Text()), c.line);
    EXPECT_EQ(v.StartLineRef, v.CurrentLine);
    EXPECT_EQ(v.CurrentLineNumber, c.number) << "a start past the end keeps the number it had";
  }
}

TEST(ChapterReader, ARefusedLineReleasesTheChapterAndSaysSo) {
  Chapter c = Chapter::Text("C");
  for (int i = 0; i < 50; ++i) c.Line("line");
  OpenedDocument doc(Plan({c.End()}));
  const size_t line = NodeSizeFor(5);
  // A limit of 0 refuses the first line, 10 nodes the eleventh, and 50 nodes hold all the text but
  // not the end line, which also counts as a failure.
  for (size_t limit : {size_t{0}, 10 * line, 50 * line}) {  // the end line is refused last
    SCOPED_TRACE(limit);
    doc.ui.boxes.clear();
    doc.vars.Page.Heap.Limit = limit;
    ASSERT_TRUE(doc.Load("C"));
    ASSERT_EQ(doc.ui.boxes.size(), 1u);
    EXPECT_EQ(doc.ui.boxes[0], (std::pair<char, std::string>('E', "Pas assez de m\x82moire !")));
    EXPECT_EQ(doc.vars.Page.View.FirstLine, nullptr);
    EXPECT_EQ(doc.vars.Page.View.LineCount, 0u);
    EXPECT_EQ(doc.vars.Page.Heap.InUse(), 0u);
  }
  doc.vars.Page.Heap.Limit = 50 * line + NodeSizeFor(78);
  ASSERT_TRUE(doc.Load("C"));
  EXPECT_EQ(doc.vars.Page.View.LineCount, 50u) << "the whole chapter fits";
}

TEST(ChapterReader, APositionPastTheEndOfTheFileReadsNothing) {
  Chapter c = Chapter::Text("C").Line("a").End();
  // The chapter is still found by name; only its data lies beyond the file. That leaves an empty
  // list and no message, unlike running out of memory.
  c.position = 0x7FFFFFF0;
  OpenedDocument doc(Plan({c}));
  ASSERT_TRUE(doc.Load("C"));
  EXPECT_EQ(doc.vars.Page.View.FirstLine, nullptr);
  EXPECT_TRUE(doc.ui.boxes.empty());
}

TEST(ChapterReader, ANarrowOrInvertedFrameStillKeepsTheEndLineWhole) {
  Chapter c = Chapter::Text("C").Line("a").End();
  c.record.FrameLeft = 50;
  c.record.FrameRight = 10;
  OpenedDocument doc(Plan({c}));
  ASSERT_TRUE(doc.Load("C"));
  // 10 - 50 - 1 = -41: the width is kept negative, so the end line's size needs a lower bound of
  // its own, 2 bytes.
  EXPECT_EQ(doc.vars.Page.Window.Width, -41);
  EXPECT_EQ(doc.vars.Page.View.LastLine->TextLength(), 2) << "mark and NUL";
  EXPECT_EQ(doc.Lines(), (Lines{"a", kEnd}));
}

TEST(ChapterReader, WriterAndReaderShareAKeyOtherThanTheDefault) {
  tools::DocumentPlan plan = Plan({Chapter::Text("C").Line("bonjour").End()});
  plan.key = 0x5A;
  OpenedDocument doc(plan);
  ASSERT_TRUE(doc.Load("C"));
  EXPECT_EQ(doc.Lines(), (Lines{"bonjour", kEnd}));
  // Only the reader's key changes; the file on disk stays scrambled with 0x5A. The chapter is
  // still found by name, but its text no longer matches.
  doc.vars.Document.ScrambleKey = state::kDefaultScrambleKey;
  ASSERT_TRUE(doc.Load("C"));
  EXPECT_NE(doc.Lines(), (Lines{"bonjour", kEnd})) << "the wrong key reads other bytes";
}

TEST(ScrambleKey, SettingIsADecimalOrHexByteOrAnError) {
  // With no setting, the key is the default.
  EXPECT_EQ(ScrambleKeyFrom(std::nullopt).key, 0x9C);
  struct Case {
    const char* text;
    // An int rather than a byte, so that -1 lies outside the valid keys 0 to 255. 256 and 0x100
    // are refused rather than wrapped to 0, and the whole text must be a number: a sign, a leading
    // space or a trailing letter is refused.
    int key;  // -1: refused
  } cases[] = {{"156", 0x9C}, {"0x9c", 0x9C}, {"0X9C", 0x9C}, {"0", 0},    {"255", 255},
               {"0xff", 255}, {"256", -1},    {"0x100", -1},  {"", -1},    {"0x", -1},
               {"-1", -1},    {" 12", -1},    {"12a", -1},    {"0xg1", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    KeyChoice choice = ScrambleKeyFrom(std::optional<std::string>(c.text));
    EXPECT_EQ(choice.ok, c.key >= 0);
    if (c.key >= 0) {
      EXPECT_EQ(choice.key, c.key);
    } else {
      // The message must name the setting, so that the user knows which one to correct.
      EXPECT_NE(choice.error.find("LISEZMOI_SCRAMBLE_KEY"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace document

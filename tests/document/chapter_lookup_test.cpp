/*
 * Exercises chapter lookup and loading on documents built by each case, some of them damaged on
 * purpose. A list of chapters becomes a plan, OpenedDocument opens the document made from it, and
 * the answers are compared with the directory or the bytes that were written. FindChapter gives a
 * position and leaves the record in Page.FoundRecord; LoadChapterStart takes that position, and
 * ReadMore is then called until it returns false. Page state carries over between calls: the
 * aliases of the current chapter redirect the next lookup, and the stepwise case releases the old
 * lines before it loads again.
 */
#include "document/chapter_lookup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "document/directory_record.h"
#include "tests/document/document_fixture.h"

namespace document {
namespace {

using testdoc::OpenedDocument;
using testdoc::Plan;
using tools::Chapter;

// A name as the directory stores it, filled with blanks to 20 bytes. The name must not be longer
// than 20: the subtraction is unsigned and would wrap to a huge count.
std::string Padded(const std::string& name) { return name + std::string(20 - name.size(), ' '); }

// Even numbers alone are used, so that an absent name fits between any two neighbours. Zero
// padding makes byte order follow number order: 10,000 names run from C00000 to C19998.
std::vector<std::string> Names(size_t n) {
  std::vector<std::string> names;
  char text[16];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(text, sizeof text, "C%05zu", i * 2);
    names.push_back(text);
  }
  return names;
}

tools::DocumentPlan Directory(const std::vector<std::string>& names) {
  std::vector<Chapter> chapters;
  for (const std::string& n : names) chapters.push_back(Chapter::Text(n).Line(n).End());
  return Plan(std::move(chapters));
}

// Every name is found at its own record; names before the first, between
// neighbours and after the last are not.
TEST(FindChapter, FindsEveryPresentNameAndNoAbsentOne) {
  // With 0 names the inner loop is skipped and just the three absent names after it are tried; 1
  // to 4 put the ends of the search next to each other.
  for (size_t n : {0, 1, 2, 3, 4, 10'000}) {
    SCOPED_TRACE(n);
    std::vector<std::string> names = Names(n);
    OpenedDocument doc(Directory(names));
    ASSERT_TRUE(doc.opened);
    std::vector<uint32_t> positions;
    for (const auto& r : doc.written.directory) positions.push_back(r.ChapterPosition);
    uint32_t position = 99;
    for (size_t i = 0; i < n; ++i) {
      ASSERT_TRUE(doc.lookup.FindChapter(names[i], false, position)) << names[i];
      EXPECT_EQ(position, positions[i]);
      EXPECT_EQ(doc.vars.Page.FoundRecord.ChapterName.Str(), Padded(names[i]));
      // C00001 lies between C00000 and C00002.
      names[i][5] += 1;
      // Index 5 is the last digit, which is even, so adding 1 gives 9 at most and never carries.
      // The changed name stays in the list, which is harmless because the loop does not come back
      // to it.
      EXPECT_FALSE(doc.lookup.FindChapter(names[i], false, position)) << names[i];
      EXPECT_EQ(position, 0u);
    }
    EXPECT_FALSE(doc.lookup.FindChapter("B", false, position));
    // Padded to 20 bytes, this key sorts before C00000, a blank (20h) being lower than the digit 0
    // (30h).
    EXPECT_FALSE(doc.lookup.FindChapter("C", false, position)) << "a prefix of every name";
    EXPECT_FALSE(doc.lookup.FindChapter("D", false, position));
  }
}

TEST(FindChapter, NamesAreTwentyBytesPaddedAndCaseSensitive) {
  // The second name is exactly 20 bytes long and gets no padding. The third starts with 82h, which
  // comes after the ASCII letters only if bytes are compared as unsigned.
  OpenedDocument doc(Directory({"Intro", "Twenty characters ok", "\x82t\x82"}));
  uint32_t position = 0;
  EXPECT_TRUE(doc.lookup.FindChapter("Intro", false, position));
  EXPECT_TRUE(doc.lookup.FindChapter("Intro     ", false, position));
  EXPECT_FALSE(doc.lookup.FindChapter("intro", false, position));
  // The key is cut to 20 bytes before it is compared, so what follows "ok" does not count.
  EXPECT_TRUE(doc.lookup.FindChapter("Twenty characters ok and more", false, position));
  EXPECT_TRUE(doc.lookup.FindChapter("\x82t\x82", false, position)) << "accented names sort last";
}

// The two aliases form a chain, Intro to Other to Third. A lookup that followed the chain would
// end at Third for the first key.
TEST(FindChapter, AnAliasOfTheCurrentChapterRedirectsOnce) {
  OpenedDocument doc(Directory({"Intro", "Other", "Third"}));
  auto& aliases = doc.vars.Page.CurrentChapter.Aliases;
  state::SetPaddedName(aliases[3].Name, state::AsBytes("Intro"));
  state::SetPaddedName(aliases[3].Target, state::AsBytes("Other"));
  state::SetPaddedName(aliases[4].Name, state::AsBytes("Other"));
  state::SetPaddedName(aliases[4].Target, state::AsBytes("Third"));
  uint32_t position = 0;
  ASSERT_TRUE(doc.lookup.FindChapter("Intro", false, position));
  EXPECT_EQ(doc.vars.Page.FoundRecord.ChapterName.Str(), Padded("Other"))
      << "the alias wins over the chapter";
  // Asked for directly, Other does go to Third: the second alias is active, and the first lookup
  // stopped at Other because one redirection is the limit.
  ASSERT_TRUE(doc.lookup.FindChapter("Other", false, position));
  EXPECT_EQ(doc.vars.Page.FoundRecord.ChapterName.Str(), Padded("Third"));
}

TEST(FindChapter, AliasesOfAnotherChapterHaveNoEffect) {
  // The alias points to a name the document does not hold, so a failed lookup of Intro shows that
  // the alias was applied.
  Chapter with_alias = Chapter::Text("Aliased").Tag("AL1", "Intro==Nowhere").End();
  OpenedDocument doc(
      Plan({with_alias, Chapter::Text("Intro").End(), Chapter::Text("Start").End()}));
  ASSERT_TRUE(doc.Load("Start"));
  uint32_t position = 0;
  EXPECT_TRUE(doc.lookup.FindChapter("Intro", false, position));
  ASSERT_TRUE(doc.Load("Aliased"));
  EXPECT_FALSE(doc.lookup.FindChapter("Intro", false, position)) << "now the alias applies";
}

TEST(FindChapter, NotFoundReportShowsTheKeyAsCompared) {
  OpenedDocument doc(Directory({"Intro"}));
  uint32_t position = 5;
  EXPECT_FALSE(doc.lookup.FindChapter("Nope", false, position));
  // Without the report flag a miss is silent: no screen save, no box.
  EXPECT_TRUE(doc.ui.calls.empty());

  EXPECT_FALSE(doc.lookup.FindChapter("Nope", true, position));
  EXPECT_EQ(position, 0u);
  // The literal is split after 82h because the f that follows is a hexadecimal digit and would be
  // taken into the escape.
  std::string message = Padded("Nope") +
                        " n'est pas un chapitre d\x82"
                        "fini";
  EXPECT_EQ(doc.ui.calls, (std::vector<std::string>{"save", "box", "restore"}));
  EXPECT_EQ(doc.ui.boxes[0], (std::pair<char, std::string>('E', message)));
}

TEST(LoadChapter, CopiesTheRecordAndSetsTheWindowFromTheFrame) {
  Chapter c = Chapter::Text("C").Tag("TIT", "Titre").Line("a").End();
  // A reference into the chapter: the fields have to be set before the plan below copies it.
  state::ChapterRecord& r = c.record;
  r.PageKind = 'N';
  r.Reserved = 7;
  r.Background = 3;
  r.FrameShadow = 1;
  r.FrameTop = 5;
  r.FrameLeft = 10;
  r.FrameBottom = 20;
  r.FrameRight = 70;
  r.TextAttr = 0x4E;
  r.SelectedButtonAttr = 0x2F;
  r.ButtonAttr = 0x3A;
  r.CounterRow = 25;
  r.CounterColumn = 70;
  r.CounterAttr = 0x71;
  r.TitleRow = 1;
  r.TitleColumn = 30;
  r.TitleAttr = 0x8F;
  r.ButtonOpen = 0xAE;
  r.ButtonClose = 0xAF;
  r.MarkersShown = 0;
  OpenedDocument doc(Plan({c}));
  // The chapter has no author tag, so this text can disappear only if loading clears the old tags.
  doc.vars.Page.CurrentChapter.Author.Assign("from the chapter before");
  ASSERT_TRUE(doc.Load("C"));
  // Taken as a plain ChapterRecord, so that the title and the other tag texts stay out of the
  // comparison.
  state::ChapterRecord loaded = doc.vars.Page.CurrentChapter;
  state::ChapterRecord expected = doc.written.directory[0];
  // SelectedButtonAttr, 2Fh, makes the low 16 bits and ButtonAttr, 3Ah, the high 16 bits.
  expected.PictureLength = 0x3A002F;  // the button attributes, seen as a length
  EXPECT_EQ(loaded, expected);
  EXPECT_EQ(doc.vars.Page.CurrentChapter.Title.Str(), "Titre");
  EXPECT_TRUE(doc.vars.Page.CurrentChapter.Author.Empty()) << "tags are cleared before the read";
  // The window is the inside of the frame: rows 5 and 20 give 6 to 19, which is 14 lines, and
  // columns 10 and 70 give 11 to 69, which is 59 cells.
  const state::TextWindow& w = doc.vars.Page.Window;
  EXPECT_EQ(std::vector<int>({w.Top, w.Bottom, w.Left, w.Right, w.Lines, w.Width}),
            std::vector<int>({6, 19, 11, 69, 14, 59}));
  // The hidden cursor starts on the window's top left cell, in screen coordinates.
  EXPECT_EQ(doc.vars.Page.View.CursorColumn, 11);
  EXPECT_EQ(doc.vars.Page.View.CursorRow, 6);
}

// The caller lends the buffer for the digits, and it still holds those of the last call
// afterwards.
TEST(BackgroundName, IsFondAndThreeDigits) {
  state::FixedText<9> number;
  EXPECT_EQ(BackgroundName(7, number).Str(), "Fond007");
  EXPECT_EQ(BackgroundName(255, number).Str(), "Fond255");
  EXPECT_EQ(number.Str(), "255");
}

// Damaged directories: the search stays within the file and ends; what it
// answers is shown case by case.
TEST(FindChapter, ADirEndBelowDirStartOrPastTheFileIsCutToTheRecordsInTheFile) {
  std::vector<std::string> names = {"A", "B", "C"};
  tools::DocumentPlan plan = Directory(names);
  plan.host = tools::Host::kMzStub;
  // Written once undamaged to learn where the directory starts, since two of the bad ends are
  // computed from it.
  const uint32_t dir_start = tools::WriteDocument(plan).dir_start;
  // In turn: one 66-byte record before the start, zero, close to the 32-bit maximum, and room for
  // 100 records where three exist.
  for (uint32_t dir_end : {dir_start - 66, 0u, 0xFFFFFFF0u, dir_start + 100 * 66}) {
    SCOPED_TRACE(dir_end);
    plan.dir_end = dir_end;
    OpenedDocument doc(plan);
    // Three records and 3 x 4 bytes of chapter data: the data is no record.
    EXPECT_EQ(doc.lookup.RecordCount(), 3u);
    uint32_t position = 0;
    for (const std::string& n : names) EXPECT_TRUE(doc.lookup.FindChapter(n, false, position)) << n;
    EXPECT_FALSE(doc.lookup.FindChapter("D", false, position));
  }
}

// The records lie as C, B, A. Looking for A reads B, goes down to record 1, finds C and stops;
// looking for C goes up to record 3 and finds A.
TEST(FindChapter, AnUnsortedDirectoryMissesNamesButEnds) {
  tools::DocumentPlan plan = Directory({"C", "B", "A"});
  plan.unsorted = true;
  OpenedDocument doc(plan);
  uint32_t position = 0;
  EXPECT_TRUE(doc.lookup.FindChapter("B", false, position)) << "the middle record is read first";
  EXPECT_FALSE(doc.lookup.FindChapter("A", false, position)) << "searched below B, where C is";
  EXPECT_FALSE(doc.lookup.FindChapter("C", false, position)) << "searched above B, where A is";
}

// The record's bytes as the file holds them; past the end of the file,
// zeros, whatever the buffer held before. The records are read in runs:
// the order crosses a run's end both ways and comes back to the first.
TEST(ReadRecordBytes, ReadsEachRecordAsStoredAndZerosPastTheFile) {
  constexpr uint32_t kRun = ChapterLookup::kRecordsPerRead;
  tools::DocumentPlan plan = Directory(Names(kRun + 3));
  tools::WrittenDocument sound = tools::WriteDocument(plan);
  // Leaves kRun + 2 whole records and the first 30 bytes of the last one.
  plan.cut_at = sound.dir_start + (kRun + 2) * 66 + 30;
  OpenedDocument doc(plan);
  RecordBytes bytes;
  for (uint32_t k : {1u, 2u, kRun, kRun + 1, kRun + 2, kRun, 1u, kRun + 3}) {
    // A filler other than zero, so that bytes the read leaves untouched show up in the comparison.
    bytes.fill(0xAA);
    doc.lookup.ReadRecordBytes(k, bytes);
    // Records are numbered from 1, hence k - 1. The cut record has 30 bytes in the file, and the
    // resize below adds the 36 zeros expected after them.
    tools::ByteString stored =
        sound.bytes.substr(sound.dir_start + (k - 1) * 66, k == kRun + 3 ? 30 : 66);
    stored.resize(66, 0);
    EXPECT_EQ(tools::ByteString(bytes.begin(), bytes.end()), stored) << k;
  }
}

TEST(FindChapter, AFileCutInsideTheDirectoryKeepsItsWholeRecords) {
  tools::DocumentPlan plan = Directory(Names(10));
  tools::WrittenDocument sound = tools::WriteDocument(plan);
  // Four records stay whole, C00000 to C00006; C00008 is the fifth and keeps 30 of its 66 bytes.
  plan.cut_at = sound.dir_start + 4 * 66 + 30;
  OpenedDocument doc(plan);
  EXPECT_EQ(doc.lookup.RecordCount(), 4u);
  uint32_t position = 0;
  EXPECT_TRUE(doc.lookup.FindChapter("C00002", false, position));
  EXPECT_FALSE(doc.lookup.FindChapter("C00008", false, position)) << "its record is gone";
  // Loading still succeeds, because the record was found; the missing data shows as an empty line
  // list.
  ASSERT_TRUE(doc.Load("C00002"));
  EXPECT_EQ(doc.vars.Page.View.FirstLine, nullptr) << "its data is gone too";
}

// A chapter of several blocks read in steps: the first step stops once the
// lines asked for are in, and the rest comes block by block, the file's
// position moved elsewhere in between, to the same lines, counts, view
// references and memory failure as the chapter read at once.
TEST(LoadChapterStart, ReadsTheFirstLinesThenTheRestToTheSameChapter) {
  Chapter c = Chapter::Text("Long");
  const int count = 20'000;
  // Lengths vary from line to line, so block ends do not fall at one fixed place in a line.
  for (int i = 1; i <= count; ++i) c.Line("ligne " + std::to_string(i) + std::string(i % 50, 'x'));
  OpenedDocument doc(Plan({Chapter::Text("Avant").Line("a").End(), c.End()}));
  ASSERT_GT(doc.written.bytes.size(), 4 * kBlockSize);
  ASSERT_TRUE(doc.Load("Long", 15'000));
  const std::vector<std::string> whole = doc.Lines();
  const std::vector<uint32_t> counts = doc.ui.counts;
  // Copied as text, because the node it comes from is freed by the first ReleaseLines below.
  const std::string start_line = testdoc::Text(doc.vars.Page.View.StartLineRef->Text());

  for (uint32_t start : {1u, 15'000u}) {
    SCOPED_TRACE(start);
    document::ReleaseLines(doc.vars.Page);
    doc.ui.counts.clear();
    doc.vars.Page.View.StartLine = start;
    uint32_t position = 0;
    ASSERT_TRUE(doc.lookup.FindChapter("Long", false, position));
    ASSERT_TRUE(doc.lookup.LoadChapterStart(position, start + 30));
    const uint32_t first = doc.vars.Page.View.LineCount;
    EXPECT_GE(first, start + 30);
    EXPECT_LT(first, uint32_t{count});
    EXPECT_EQ(doc.vars.Page.Window.Top, 3) << "the window is set";
    int steps = 0;
    do {
      uint32_t other = 0;
      // This overwrites FoundRecord, and the seek after it moves the file, so ReadMore has to rely
      // on what it kept itself.
      doc.lookup.FindChapter("Avant", false, other);
      doc.dos.Seek(doc.vars.Document.handle, other, platform::SeekOrigin::kStart);
      ++steps;
    } while (doc.lookup.ReadMore());
    if (start == 1) {
      EXPECT_GT(steps, 2) << "the rest comes in several blocks";
    }
    EXPECT_EQ(doc.Lines(), whole);
    EXPECT_EQ(doc.vars.Page.View.LineCount, uint32_t{count});
    if (start > 1) {
      EXPECT_EQ(doc.ui.counts, counts);
      EXPECT_EQ(testdoc::Text(doc.vars.Page.View.StartLineRef->Text()), start_line);
      EXPECT_EQ(doc.vars.Page.View.CurrentLineNumber, start);
    }
  }

  // Memory that runs out after the first step: the box, and an empty list.
  document::ReleaseLines(doc.vars.Page);
  doc.ui.boxes.clear();
  doc.vars.Page.View.StartLine = 1;
  uint32_t position = 0;
  ASSERT_TRUE(doc.lookup.FindChapter("Long", false, position));
  // Room for the lines of the first step but not for the whole chapter, so the refusal comes
  // during a later ReadMore.
  doc.vars.Page.Heap.Limit = 2 * kBlockSize;
  ASSERT_TRUE(doc.lookup.LoadChapterStart(position, 30));
  EXPECT_NE(doc.vars.Page.View.FirstLine, nullptr);
  while (doc.lookup.ReadMore()) {
  }
  // One box in all: the failure is reported once, and ReadMore returning false ends the loop.
  ASSERT_EQ(doc.ui.boxes.size(), 1u);
  EXPECT_EQ(doc.ui.boxes[0].second, "Pas assez de m\x82moire !");
  EXPECT_EQ(doc.vars.Page.View.FirstLine, nullptr);
  EXPECT_EQ(doc.vars.Page.View.LineCount, 0u);
  EXPECT_FALSE(doc.lookup.ReadMore()) << "nothing more is read";
}

// A chapter of one block is read whole by the first step.
TEST(LoadChapterStart, AShortChapterIsReadWholeAtOnce) {
  OpenedDocument doc(Plan({Chapter::Text("C").Line("1").Line("2").End()}));
  uint32_t position = 0;
  ASSERT_TRUE(doc.lookup.FindChapter("C", false, position));
  // False means here that nothing is left to read, not that loading failed.
  EXPECT_FALSE(doc.lookup.LoadChapterStart(position, 30));
  // The FEh entry is the chapter's end line, which is kept in the list after the text lines.
  EXPECT_EQ(doc.Lines(), (std::vector<std::string>{"1", "2", "\xFE"}));
  EXPECT_FALSE(doc.lookup.ReadMore());
}

}  // namespace
}  // namespace document

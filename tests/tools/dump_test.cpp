/*
 * Runs the dump command inside the test process and compares its exit code, standard output and
 * standard error with what a user should see. A test makes a plan from chapters, Save writes it to
 * a temporary path, Dump hands RunDump the words of a command line, and the test deletes the file
 * at its end, after the last run that names it. One test calls DescribeLine directly, since single
 * line codes need no file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/document/document_fixture.h"
#include "tools/docwriter/docwriter.h"
#include "tools/dump/chapter_dump.h"

namespace tools {
namespace {

using testdoc::Plan;

struct Outcome {
  int code;
  std::string out, err;
};

Outcome Dump(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int code = RunDump(args, out, err);
  return {code, out.str(), err.str()};
}

// getline drops the newline and gives no empty line after a final one: "a\nb\n" becomes two lines.
// So lines.back() is the last line printed.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

std::string Save(const DocumentPlan& plan) {
  std::string path = testdoc::TempPath("dump");
  EXPECT_EQ(SaveDocument(path, plan), "");
  return path;
}

// The order Sommaire, Chapitre 2, Image is not the one the list test expects, so that test also
// shows the directory being sorted. The picture is 0A, 05, a space and "pcx": the 6 bytes the
// tests look for.
std::vector<Chapter> Sample() {
  Chapter a = Chapter::Text("Sommaire");
  a.record.Background = 4;
  // Stored as TIT, AL1, BRO, NBL, yet the dump prints BRO before AL1: it follows an order of its
  // own. The alias is split at "==" and both halves come back padded with blanks.
  a.Tag("TIT", "Le sommaire").Tag("AL1", "Aide==Help").Tag("BRO").Tag("NBL", "60");
  // The literal is broken after 1E and F0 because a hex escape takes in all the hex digits that
  // follow: the C of "Chapitre" would become part of the number. FF 05 * is a run of five stars,
  // and F0 parts a button's label from its hidden target.
  a.Line(
       "\x0D\x1E"
       "Bienvenue\tici \xFF\x05* [Suite\xF0"
       "Chapitre 2]")
      .Line("{brace}\x01\x7F")
      .End();
  return {a, Chapter::Text("Chapitre 2", 'N').Line("deux").End(),
          Chapter::Picture("Image", ByteString(state::AsBytes("\x0A\x05 pcx")))};
}

TEST(Dump, ListsOneLinePerRecordNameFirst) {
  std::string path = Save(Plan(Sample()));
  Outcome run = Dump({path});
  EXPECT_EQ(run.code, 0);
  std::vector<std::string> lines = SplitLines(run.out);
  ASSERT_EQ(lines.size(), 4u) << run.out;
  EXPECT_NE(lines[0].find("3 records"), std::string::npos);
  // 25 characters cover the fixed columns: the name padded to 20, two spaces, the kind letter, two
  // spaces. "Chapitre 2" takes 10, so 12 spaces precede the N.
  EXPECT_EQ(lines[1].substr(0, 25), "Chapitre 2            N  ");
  EXPECT_EQ(lines[2].substr(0, 25), "Image                 I  ");
  EXPECT_NE(lines[2].find("picture of 6 bytes"), std::string::npos);
  EXPECT_EQ(lines[3].substr(0, 25), "Sommaire              T  ");
  EXPECT_NE(lines[3].find("frame 1 (2,1)-(24,80)"), std::string::npos);
  EXPECT_NE(lines[3].find("text 1E"), std::string::npos);
  EXPECT_NE(lines[3].find("background 4"), std::string::npos);
  std::remove(path.c_str());
}

TEST(Dump, ShowsAChaptersTagsAndLinesWithTheirCodes) {
  std::string path = Save(Plan(Sample()));
  Outcome run = Dump({path, "Sommaire"});
  EXPECT_EQ(run.code, 0) << run.err;
  std::vector<std::string> lines = SplitLines(run.out);
  std::vector<std::string> expected = {
      "TIT  \"Le sommaire\"",
      "BRO  key bar shown",
      "AL1  \"Aide                \" == \"Help                \"",
      "NBL  60",
      "    1  {attr 1E}Bienvenue{tab}ici {run 5 \"*\"} {button Suite -> Chapitre 2}",
      "    2  {{brace}}{x01}{x7F}",
      "  end"};
  // The comparison below leaves out the first and last lines, so it needs at least two; the ASSERT
  // stops a short output before that range is formed.
  ASSERT_GE(lines.size(), expected.size() + 2) << run.out;
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end() - 1), expected);
  EXPECT_EQ(lines.back(), "2 lines");
  std::remove(path.c_str());
}

// The pieces of a stored line at their edges: codes cut by the end of the
// line, the three-byte colour codes, a closing marker outside a button, a
// button opened inside another, F0h once a target is hidden, runs of a tab
// and of a marker.
TEST(Dump, DescribeLineSpellsOutEveryPiece) {
  const state::ChapterRecord record = Chapter::Text("x").record;  // buttons between "[" and "]"
  const platform::Glyphs glyphs(platform::CodePage::k850, false);
  struct Case {
    const char* bytes;
    // In the third case six bytes make two colour codes: 0D 0D 0D gives attribute 0D, and 0D 0D 41
    // gives 00. In the sixth, the one "]" closes the inner button, so the outer one gets no
    // closing brace and the F0 shows as a character. In the last, the "]" after FF 03 belongs to
    // the run, and the next one closes the button.
    const char* shown;
  } cases[] = {
      {"\x0D", "{attr cut}"},
      {"a\x0D\x0D", "a{attr cut}"},
      {"\x0D\x0D\x0D\x0D\x0D\x41x", "{attr 0D}{attr 00}x"},
      {"ab\xFF\x05", "ab{run cut}"},
      {"] [a\xF0"
       "b\xF0"
       "c]",
       "] {button a -> b\u2010c}"},
      {"[a[b]\xF0", "{button a{button b}\u2010"},
      {"[\x09\xFF\x03]]", "{button {tab}{run 3 \"]\"}}"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DescribeLine(state::AsBytes(c.bytes), record, glyphs), c.shown) << c.shown;
}

TEST(Dump, ReportsWhatItCannotShow) {
  std::string path = Save(Plan(Sample()));
  EXPECT_EQ(Dump({}).code, 2);
  EXPECT_EQ(Dump({path, "Absent"}).code, 1);
  EXPECT_EQ(Dump({path + ".none"}).code, 1);
  Outcome picture = Dump({path, "Image"});
  EXPECT_EQ(picture.code, 0);
  EXPECT_NE(picture.out.find("a picture: 6 bytes"), std::string::npos);
  std::remove(path.c_str());
}

// Every kind of damage the writer can make: the command ends, lists what
// it can and says what is wrong.
TEST(Dump, DamagedDocumentsAreShownNotFatal) {
  // Offsets count from the start of the file: 512 bytes of host, 59 of header, then 66 for each
  // directory record. Three records put the chapters at 512 + 59 + 198 = 769, so a cut at 789
  // falls 20 bytes into them. A cut at 641 leaves one record and 4 bytes of the next, and a DirEnd
  // 100 bytes into the directory is no multiple of 66.
  struct Case {
    const char* what;
    void (*damage)(DocumentPlan&);
    const char* warning;
  } cases[] = {
      {"wrong banner",
       [](DocumentPlan& p) { p.banner = ByteString(state::AsBytes("VELUMAR V1.00")); }, "banner"},
      {"DirEnd before DirStart", [](DocumentPlan& p) { p.dir_end = 500; }, "below DirStart"},
      {"DirEnd past the end", [](DocumentPlan& p) { p.dir_end = 0xFFFFFF00; }, "past the end"},
      {"DirEnd off a record boundary", [](DocumentPlan& p) { p.dir_end = 512 + 59 + 100; },
       "record boundary"},
      {"unsorted", [](DocumentPlan& p) { p.unsorted = true; }, "not after"},
      {"cut in a chapter", [](DocumentPlan& p) { p.cut_at = 512 + 59 + 3 * 66 + 20; }, ""},
      {"cut in the directory", [](DocumentPlan& p) { p.cut_at = 512 + 59 + 70; }, "past the end"},
      {"cut in the header", [](DocumentPlan& p) { p.cut_at = 512 + 20; }, "banner"},
      {"positions past the end",
       [](DocumentPlan& p) {
         // This is 16 below 2^32: adding a length of 16 or more in 32-bit arithmetic would wrap to
         // a small offset that looks valid.
         for (Chapter& c : p.chapters) c.position = 0xFFFFFFF0;
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DocumentPlan plan = Plan(Sample());
    std::reverse(plan.chapters.begin(),
                 plan.chapters.end());  // unsorted: Image, Chapitre 2, Sommaire
    plan.host = Host::kMzStub;
    c.damage(plan);
    std::string path = Save(plan);
    Outcome list = Dump({path});
    EXPECT_EQ(list.code, 0);
    EXPECT_NE(list.out.find(c.warning), std::string::npos) << list.out;
    // Damage may put a chapter out of reach, so both 0 and 1 will do here; a usage error's 2 will
    // not.
    for (const char* name : {"Sommaire", "Chapitre 2", "Image", "Absent"}) {
      Outcome chapter = Dump({path, name});
      EXPECT_TRUE(chapter.code == 0 || chapter.code == 1) << chapter.err;
    }
    std::remove(path.c_str());
  }
}

// Each says what the file is, in the user's words, after the command's
// name; a banner elsewhere in the file is a damaged document.
TEST(Dump, FilesThatAreNoDocumentAtAll) {
  // Bytes 2 to 5 give one page with 64 bytes in it, so a document should start at byte 64. The
  // explicit length keeps the zeros, at the first of which a plain literal would end. In the
  // banner case, these 6 bytes and 100 zeros put the banner at 106 instead.
  const ByteString mz64 = ByteString(state::AsBytes(std::string_view("MZ\x40\x00\x01\x00", 6)));
  struct Case {
    const char* what;
    ByteString bytes;
    std::string reason;
  } cases[] = {
      {"empty", {}, "is empty, not a document"},
      {"an MZ header claiming more than the file", ByteString(state::AsBytes("MZ\xFF\x01\xFF\xFF")),
       "is not a lisezmoi document"},
      {"an ELF header with a wild section table",
       ByteString(state::AsBytes("\x7F"
                                 "ELF\x02")) +
           ByteString(60, 0xFF),
       "is not a lisezmoi document"},
      {"text", ByteString(state::AsBytes("root:x:0:0:root:/root:/bin/bash\n")),
       "is not a lisezmoi document"},
      {"a source", ByteString(state::AsBytes("@# Un guide\n:: Sommaire\n  Bonjour\n")),
       "is a document's source, not a document: build it with lisezmoi-build"},
      {"an MZ program of 64 bytes with no document behind it", mz64 + ByteString(194, 0),
       "is not a lisezmoi document"},
      {"a banner past where the document should start",
       mz64 + ByteString(100, 0) + ByteString(state::AsBytes("VELUMAR V2.48")) + ByteString(80, 0),
       "holds no lisezmoi document where it should start (no \"VELUMAR V\" banner at byte 64): "
       "it is damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = testdoc::TempPath("junk");
    {
      std::FILE* f = std::fopen(path.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
      std::fclose(f);
    }
    for (std::vector<std::string> args :
         {std::vector<std::string>{path}, {path, "Sommaire"}, {"--pictures", path + ".d", path}}) {
      Outcome run = Dump(args);
      EXPECT_EQ(run.code, 1);
      EXPECT_EQ(run.err, "lisezmoi-dump: " + path + ": " + c.reason + "\n");
      EXPECT_EQ(run.out, "");
    }
    std::remove(path.c_str());
  }
  const std::string dir = testdoc::TempPath("dir");
  ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
  EXPECT_EQ(Dump({dir}).err, "lisezmoi-dump: " + dir + ": is a directory, not a document\n");
  ::rmdir(dir.c_str());
  EXPECT_EQ(Dump({dir}).err,
            "lisezmoi-dump: " + dir + ": cannot open the file: No such file or directory\n");
  // A named pipe nobody writes to would block the open for ever, and a
  // device reads without end: neither is opened.
  const std::string fifo = testdoc::TempPath("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& special : {fifo, std::string("/dev/zero")}) {
    Outcome run = Dump({"--names", special});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "lisezmoi-dump: " + special + ": is not a regular file, not a document\n");
  }
  std::remove(fifo.c_str());
}

// The command line: "--opt=value" as well as "--opt value", options before
// or after the files, and usage errors with a hint.
TEST(DumpCommand, ReadsOptionsAsTheOtherToolsDo) {
  // The word in brackets is the first one too many. Without a mode option a file and a chapter are
  // allowed, so of a, b, c it is c; --html takes site as its value, which leaves a as the file and
  // b as the extra.
  struct Case {
    std::vector<std::string> args;
    std::string first_line;  // of standard error
  } cases[] = {
      {{"-V"}, "lisezmoi-dump: unknown option -V"},
      {{"--key"}, "lisezmoi-dump: --key needs a value"},
      {{"--key=300", "f"}, "lisezmoi-dump: --key takes a number from 0 to 255, decimal or 0x-hex"},
      {{"--force=yes", "f"}, "lisezmoi-dump: --force takes no value"},
      {{"--version", "extra"}, "lisezmoi-dump: --version takes no other word"},
      {{"file", "--help"}, "lisezmoi-dump: --help takes no other word"},
      {{"a", "b", "c"}, "lisezmoi-dump: one document file and one chapter only (c)"},
      {{"--names", "a", "b"}, "lisezmoi-dump: one document file only (b)"},
      {{"--names", "--guess-key", "a"},
       "lisezmoi-dump: one of --pictures, --decompile, --html, --guess-key and --names only"},
      {{"--html=site", "--decompile", "src", "a"},
       "lisezmoi-dump: one of --pictures, --decompile, --html, --guess-key and --names only"},
      {{"--html", "site", "a", "b"}, "lisezmoi-dump: one document file only (b)"},
      {{}, "lisezmoi-dump: no document file"},
  };
  for (const Case& c : cases) {
    // The last case has no words at all, so args[0] would read past an empty vector.
    SCOPED_TRACE(c.args.empty() ? "" : c.args[0]);
    Outcome run = Dump(c.args);
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.first_line);
    EXPECT_TRUE(run.err.ends_with("Try 'lisezmoi-dump --help'.\n")) << run.err;
  }
}

// --names lists what a user types: one name a line, without the padding;
// a chapter named in another case is suggested.
TEST(DumpCommand, NamesListTheChaptersAndACaseSlipIsSuggested) {
  const std::string path = Save(Plan(
      {Chapter::Text("Sommaire").Line("x").End(), Chapter::Text("Les boutons").Line("y").End()}));
  EXPECT_EQ(Dump({"--names", path}).out, "Les boutons\nSommaire\n");
  EXPECT_EQ(Dump({"--names", path}).err, "");
  Outcome wrong = Dump({"--key=0x9C", path, "sommaire"});
  EXPECT_EQ(wrong.code, 1);
  EXPECT_EQ(
      wrong.err,
      "lisezmoi-dump: sommaire: not a chapter of this document (did you mean \"Sommaire\"?)\n");
  std::remove(path.c_str());
}

}  // namespace
}  // namespace tools

#include "tools/docwriter/docwriter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/document/document_fixture.h"
#include "tests/tools/host_fixtures.h"

namespace tools {
namespace {

using testdoc::OpenedDocument;
using testdoc::Plan;

// Intro comes second, so its position depends on the length of the data stored before it; loading
// it checks more than loading the first chapter would.
std::vector<Chapter> TwoChapters() {
  return {Chapter::Text("Sommaire").Line("Le sommaire").End(),
          Chapter::Text("Intro").Line("Bonjour").End()};
}

// The reader that runs these tests is an ELF file: the writer can append
// a document to it.
ByteString ThisExecutable() {
  platform::Dos dos;
  // A function that returns a value cannot use the ASSERT macros, so a failed read is recorded by
  // EXPECT and the caller goes on with empty bytes.
  std::optional<ByteString> exe = ReadWholeFile(dos.ProgramPath());
  EXPECT_TRUE(exe.has_value());
  return exe.value_or(ByteString{});
}

// The start the reader finds on opening must be the one the writer reports. An MZ header counts
// 512-byte pages and the bytes used in the last one, with 0 for a full page: 600 bytes are 2 pages
// with 88 in the last, 1024 are 2 pages with 0.
TEST(DocWriter, PositionsFollowTheHostTheDocumentIsAppendedTo) {
  struct Case {
    const char* what;
    Host host;
    uint32_t stub_length;
    bool elf;
  } cases[] = {
      {"bare", Host::kBare, 0, false},
      {"MZ stub with a partial last page", Host::kMzStub, 600, false},
      {"MZ stub whose last page is full", Host::kMzStub, 1024, false},
      {"this ELF reader", Host::kExecutable, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DocumentPlan plan = Plan(TwoChapters());
    plan.host = c.host;
    plan.stub_length = c.stub_length;
    if (c.elf) plan.executable = ThisExecutable();
    OpenedDocument doc(plan);
    ASSERT_TRUE(doc.opened);
    EXPECT_EQ(doc.vars.Document.DocumentStart, doc.written.document_start);
    if (c.host == Host::kMzStub) {
      EXPECT_EQ(doc.written.document_start, c.stub_length);
    }
    // The size of the test program differs from build to build, so the test asks only that the
    // document does not start at 0.
    if (c.elf) {
      EXPECT_GT(doc.written.document_start, 0u);
    }
    ASSERT_TRUE(doc.Load("Intro"));
    // Lines() includes the line holding FEh that End() adds, so it closes the expected list.
    EXPECT_EQ(doc.Lines(), (std::vector<std::string>{"Bonjour", "\xFE"}));
  }
}

TEST(DocWriter, AppendingToAReaderWithADocumentReplacesIt) {
  DocumentPlan first = Plan(TwoChapters());
  first.host = Host::kExecutable;
  first.executable = ThisExecutable();
  // The bytes now hold the ELF image followed by the first document, and serve below as the host
  // of the second.
  WrittenDocument with_first = WriteDocument(first);

  DocumentPlan second = Plan({Chapter::Text("Autre").Line("Nouveau").End()});
  second.host = Host::kExecutable;
  second.executable = with_first.bytes;
  OpenedDocument doc(second);
  ASSERT_TRUE(doc.opened);
  // An equal start shows that the host was cut where its ELF image ends. Had the first document
  // been kept as part of the host, the second would start later.
  EXPECT_EQ(doc.written.document_start, with_first.document_start);
  // FindChapter needs somewhere to put a position; the value is not looked at, since the lookup
  // has to fail.
  uint32_t position = 0;
  EXPECT_FALSE(doc.lookup.FindChapter("Intro", false, position));
  ASSERT_TRUE(doc.Load("Autre"));
  EXPECT_EQ(doc.Lines(), (std::vector<std::string>{"Nouveau", "\xFE"}));
}

TEST(DocWriter, RefusesAHostThatIsNoExecutable) {
  DocumentPlan plan = Plan(TwoChapters());
  plan.host = Host::kExecutable;
  plan.executable = ByteString(state::AsBytes("#!/bin/sh\n"));
  EXPECT_NE(WriteDocument(plan).error, "");
}

// A header that claims more than its file, or no image at all, would have
// the host padded to its claim or dropped: such a host is refused.
TEST(DocWriter, RefusesAHostWhoseImageItsFileDoesNotHold) {
  // The image lengths follow from the headers: FFFFh full pages are 65535 * 512 = 33553920 bytes,
  // a section table at 4096 with one 64-byte entry ends at 4160, and a table at 0 with no entries
  // ends at 0.
  struct Case {
    const char* what;
    ByteString host;
    const char* error;
  } cases[] = {
      {"MZ, FFFFh full pages", MzHost(0, 0xFFFF, 106),
       "the host is damaged or cut short: its header gives it an image of 33553920 bytes, the file "
       "holds 106"},
      {"ELF, no section table", ElfHost(0, 0, 128),
       "the host is an executable whose header gives it an image of 0 bytes"},
      {"ELF, its section table past its end", ElfHost(4096, 1, 128),
       "an image of 4160 bytes, the file holds 128"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DocumentPlan plan = Plan(TwoChapters());
    plan.host = Host::kExecutable;
    plan.executable = c.host;
    WrittenDocument doc = WriteDocument(plan);
    // The expected text may be just part of the message, as in the last row.
    EXPECT_NE(doc.error.find(c.error), std::string::npos) << doc.error;
    EXPECT_TRUE(doc.bytes.empty());
    std::string error;
    // DocumentStartFor works out the start without writing anything, and must refuse the same
    // plans in the same words as WriteDocument.
    EXPECT_FALSE(DocumentStartFor(plan, error));
    EXPECT_EQ(error, doc.error);
  }
  // Whatever a damaged MZ header of no pages gives, the file never holds
  // more of the host than the host holds.
  for (const ByteString& host : {MzHost(1, 0, 106), MzHost(0, 0, 106)}) {
    DocumentPlan plan = Plan(TwoChapters());
    plan.host = Host::kExecutable;
    plan.executable = host;
    WrittenDocument doc = WriteDocument(plan);
    // No pages with 1 byte in the last would work out as 0 - 511, below zero, which unsigned
    // arithmetic turns into a huge length. Either a refusal or a start within the 106 bytes is
    // accepted.
    EXPECT_TRUE(!doc.error.empty() || doc.document_start <= host.size()) << doc.document_start;
  }
  // A header that gives exactly its file is taken whole.
  for (const ByteString& host : {MzHost(106, 1, 106), ElfHost(64, 1, 128)}) {
    // Both headers end exactly at the file's end: one page with 106 bytes in it is 106, and a
    // table at 64 with one 64-byte entry ends at 128.
    DocumentPlan plan = Plan(TwoChapters());
    plan.host = Host::kExecutable;
    plan.executable = host;
    OpenedDocument doc(plan);
    ASSERT_TRUE(doc.opened);
    EXPECT_EQ(doc.written.document_start, host.size());
    // The host must be copied unchanged, not merely take up the right number of bytes.
    EXPECT_EQ(doc.written.bytes.substr(0, host.size()), host);
  }
}

// Only a document behind an ELF reader is a program this system runs.
TEST(DocWriter, OnlyADocumentBehindAnElfReaderIsMadeExecutable) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    Host host;
    ByteString executable;
    bool runs;
  } cases[] = {
      {"bare", Host::kBare, {}, false},
      {"behind the MZ stub", Host::kMzStub, {}, false},
      {"behind a DOS program", Host::kExecutable, MzStub(700), false},
      {"behind an ELF reader", Host::kExecutable, ElfHost(64, 1, 128), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DocumentPlan plan = Plan(TwoChapters());
    plan.host = c.host;
    plan.executable = c.executable;
    std::string path = testdoc::TempPath("saved");
    ASSERT_EQ(SaveDocument(path, plan), "");
    // The owner's execute bit alone decides the case, so the umask's effect on group and others
    // does not matter.
    EXPECT_EQ((fs::status(path).permissions() & fs::perms::owner_exec) != fs::perms::none, c.runs);
    // The same plan is written a second time for comparison, so this also needs WriteDocument to
    // give the same bytes for the same plan.
    EXPECT_EQ(ReadWholeFile(path), WriteDocument(plan).bytes);
    fs::remove(path);
  }
}

TEST(DocWriter, WholeFilesAreWrittenAndReadByteForByte) {
  ByteString bytes;
  // As 7 is odd, any 256 values in a row cover each byte value once; i = 37 gives 259, stored as
  // 3.
  for (int i = 0; i < 200'000; ++i)
    bytes.push_back(static_cast<uint8_t>(i * 7));  // NULs, high bytes, past one read
  std::string path = testdoc::TempPath("whole");
  ASSERT_EQ(WriteWholeFile(path, bytes, false), "");
  EXPECT_EQ(ReadWholeFile(path), bytes);
  EXPECT_EQ(ReadWholeFile<char>(path), std::string(bytes.begin(), bytes.end()));
  // Two bytes go over a file of 200,000, so a tail left from the old content would show in the
  // next read.
  ASSERT_EQ(WriteWholeFile(path, state::AsBytes("ab"), false), "");
  EXPECT_EQ(ReadWholeFile<char>(path), "ab") << "the file is replaced, not overwritten in place";
  std::filesystem::remove(path);
  // A link in the way is replaced by the file, never written through.
  const std::string target = path + ".target";
  ASSERT_EQ(WriteWholeFile(target, state::AsBytes("kept"), false), "");
  // The first file at this path was removed above, since create_symlink fails when the name is
  // taken.
  std::filesystem::create_symlink(target, path);
  ASSERT_EQ(WriteWholeFile(path, state::AsBytes("new"), false), "");
  EXPECT_FALSE(std::filesystem::is_symlink(path));
  EXPECT_EQ(ReadWholeFile<char>(path), "new");
  EXPECT_EQ(ReadWholeFile<char>(target), "kept");
  // Told not to replace, a file made beside a taken name leaves it and
  // itself nothing behind: the name keeps the link, the target its bytes.
  std::filesystem::remove(path);
  // The previous write turned the link into a plain file, so the link has to be made again for
  // this case.
  std::filesystem::create_symlink(target, path);
  const std::filesystem::path at(path);
  // WriteFileAt takes an open directory and a bare file name instead of a path, and returns an
  // errno value instead of a message.
  const int dir = ::open(at.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(dir, 0);
  EXPECT_EQ(WriteFileAt(dir, at.filename(), state::AsBytes("new"), false, false), EEXIST);
  ::close(dir);
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  EXPECT_EQ(ReadWholeFile<char>(target), "kept");
  // Counts the names that start with a dot and then the target's file name, the form a leftover
  // temporary file would have here.
  int beside = 0;
  for (const auto& e : std::filesystem::directory_iterator(at.parent_path()))
    beside += e.path().filename().string().starts_with("." + at.filename().string()) ? 1 : 0;
  EXPECT_EQ(beside, 0) << "no file left beside the name";
  std::filesystem::remove(target);
  std::filesystem::remove(path);

  // The path was removed just above, so the read gives no value, and writing to a name below it
  // fails for want of a directory.
  EXPECT_FALSE(ReadWholeFile(path));
  EXPECT_EQ(WriteWholeFile(path + "/x", bytes, false),
            "cannot write " + path + "/x: No such file or directory");
  // Over a directory: the reason, and nothing left beside it.
  namespace fs = std::filesystem;
  const std::string directory = path + ".d";
  fs::create_directories(directory + "/sub");
  EXPECT_EQ(WriteWholeFile(directory + "/sub", bytes, false),
            "cannot write " + directory + "/sub: Is a directory");
  EXPECT_EQ(WriteWholeFile(directory + "/.", bytes, false),
            "cannot write " + directory + "/.: Is a directory");
  // The iterator skips "." and "..", so the one entry left is "sub" and neither failed write added
  // a file.
  EXPECT_EQ(std::distance(fs::directory_iterator(directory), fs::directory_iterator()), 1);
  fs::remove_all(directory);
}

// Compared as signed char, 82h would be -126 and sort before "1". As unsigned bytes the order is
// 31h, 42h, 62h, 82h.
TEST(DocWriter, TheDirectoryIsSortedAsUnsignedBytes) {
  DocumentPlan plan = Plan({Chapter::Text("b").End(), Chapter::Text("\x82t\x82").End(),
                            Chapter::Text("B").End(), Chapter::Text("1").End()});
  std::vector<std::string> order;
  // The loop binds to a member of the returned temporary, which keeps the whole result alive until
  // the loop ends.
  for (const state::ChapterRecord& r : WriteDocument(plan).directory)
    order.push_back(r.ChapterName.Str());
  // Names fill a field of 20 bytes, padded with spaces. The argument must not be longer than 20,
  // or the subtraction wraps.
  auto padded = [](std::string n) { return n + std::string(20 - n.size(), ' '); };
  EXPECT_EQ(order,
            (std::vector<std::string>{padded("1"), padded("B"), padded("b"), padded("\x82t\x82")}));
}

TEST(DocWriter, TheBannerCheckSeesTheWritersBanner) {
  // The banner's text is 35 characters. An X right behind it, at index 35, keeps the document from
  // opening, while an X at index 38, after three NULs, does not.
  struct Case {
    const char* what;
    // A std::string with an explicit length is needed, because a plain C string would end at the
    // first NUL and lose the X.
    std::string banner;
    bool opens;
  } cases[] = {
      {"another version", "VELUMAR V2.47 Brumelisandequorvathe", false},
      {"a byte after the text", "VELUMAR V2.48 BrumelisandequorvatheX", false},
      {"anything in the last byte", std::string("VELUMAR V2.48 Brumelisandequorvathe\0\0\0X", 39),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DocumentPlan plan = Plan(TwoChapters());
    plan.banner = ByteString(state::AsBytes(c.banner));
    OpenedDocument doc(plan);
    EXPECT_EQ(doc.opened, c.opens);
  }
}

TEST(DocWriter, TwoRecordsMayShareTheirData) {
  DocumentPlan plan = Plan(TwoChapters());
  // The record is added before the first write, so that write already has a directory of three.
  // Added later, it would lengthen the directory by 66 bytes and move Intro's data away from the
  // position found below.
  plan.chapters.push_back(Chapter::Text("Introduction"));  // no data of its own
  uint32_t intro = 0;
  for (const state::ChapterRecord& r : WriteDocument(plan).directory)
    if (r.ChapterName.Str() == "Intro               ") intro = r.ChapterPosition;
  // With a position of its own, the record points at Intro's data instead of at a place of its
  // own.
  plan.chapters.back().position = intro;
  OpenedDocument doc(plan);
  ASSERT_TRUE(doc.Load("Introduction"));
  EXPECT_EQ(doc.Lines(), (std::vector<std::string>{"Bonjour", "\xFE"}));
}

TEST(DocWriter, APictureIsStoredAsItIsToTheEndOfTheFile) {
  ByteString pcx(state::AsBytes("\x0A\x05\x01\x08 picture bytes"));
  OpenedDocument doc(Plan({Chapter::Text("A").Line("a").End(), Chapter::Picture("Image", pcx)}));
  uint32_t position = 0;
  ASSERT_TRUE(doc.lookup.FindChapter("Image", false, position));
  EXPECT_EQ(doc.vars.Page.FoundRecord.PageKind, 'I');
  EXPECT_EQ(doc.vars.Page.FoundRecord.PictureLength, pcx.size());
  EXPECT_EQ(position + pcx.size(), doc.written.bytes.size());
  EXPECT_EQ(doc.written.bytes.substr(position), pcx);
}

// What a document written by another tool may hold, which the decompiler
// writes back: blocks no record lists, a directory in any order, other
// reserved bytes, a picture length of its own, name bytes as they are.
TEST(DocWriter, WritesWhatOtherToolsWrite) {
  DocumentPlan plan = Plan(
      {Chapter::Text("b").Line("b").End(), Chapter::Unlisted(ByteString(state::AsBytes("RAW"))),
       Chapter::Picture("p", ByteString(state::AsBytes("\x0A pcx"))), Chapter::Text("a").End()});
  // The numbers are indexes into plan.chapters, in the order the records are to be written. Index
  // 1 is left out because an unlisted block has no record.
  plan.directory_order = std::vector<size_t>{2, 0, 3};
  plan.reserved = ByteString(state::AsBytes("reserved"));
  // The data is 5 bytes long; the record must carry the 1000 given here and not the real length.
  plan.chapters[2].picture_length = 1000;
  // Without this flag the name bytes set below need not reach the file as they are.
  plan.chapters[3].keep_name_bytes = true;
  plan.chapters[3].record.ChapterName[1] = 0;
  plan.chapters[3].record.ChapterName[2] = 'z';
  WrittenDocument doc = WriteDocument(plan);
  ASSERT_EQ(doc.error, "");
  ASSERT_EQ(doc.directory.size(), 3u);
  EXPECT_EQ(doc.directory[0].PageKind, 'I');
  EXPECT_EQ(doc.directory[0].PictureLength, 1000u);
  EXPECT_EQ(doc.directory[1].ChapterName.Str(), "b                   ");
  // Records are 66 bytes long and begin with the name, so this reads the start of the third one,
  // chapter "a".
  ByteString a_name(state::Bytes(doc.bytes.data() + doc.dir_start + 2 * 66, 3));
  EXPECT_EQ(a_name, (ByteString{'a', 0, 'z'}));
  EXPECT_EQ(doc.bytes.substr(doc.document_start + 43, 16),
            ByteString(state::AsBytes("reserved")) + ByteString(8, 0));
  // The block lies between the chapters' data, unscrambled.
  EXPECT_EQ(doc.bytes.substr(doc.directory[1].ChapterPosition + 4, 3),
            ByteString(state::AsBytes("RAW")));
  EXPECT_EQ(doc.directory[0].ChapterPosition, doc.directory[1].ChapterPosition + 7);

  // Index 0 is named twice and index 2 not at all, though the count of three is right.
  plan.directory_order = std::vector<size_t>{0, 0, 3};
  EXPECT_EQ(WriteDocument(plan).error, "the directory order must name every listed chapter once");
}

}  // namespace
}  // namespace tools

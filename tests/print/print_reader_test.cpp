// Printing from the whole reader: Alt-E to a file typed in the dialog,
// Alt-P asking every time, nothing at all on a chapter that may not be
// printed, and nothing for a script that prints a picture chapter.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "tests/print/memory_output.h"
#include "tests/startup/reader_fixture.h"

namespace print {
namespace {

using startup::Page;
using startup::ReaderFixture;

constexpr uint8_t kAltE = 0x12, kAltP = 0x19;

TEST(PrintFromTheReader, AltEExtractsToTheFileTypedInItsCase) {
  char pattern[] = "/tmp/lisezmoi_reader_XXXXXX";
  const std::string dir = ::mkdtemp(pattern);
  const std::string path = dir + "/Extrait.Txt";
  ReaderFixture r({Page("Sommaire", {"premier [bouton]", "second\tligne"})});
  std::string dialog;
  r.backend.Extended(kAltE);
  r.Keep(dialog, 13, 21, 39);
  r.backend.Char('d').Type(path).Char('\r');
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(dialog, "   Choix du périphérique de sortie     ");
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), "premier {bouton}\r\nsecond ligne\r\n");
  [[maybe_unused]] int rc = std::system(("rm -rf " + dir).c_str());
}

TEST(PrintFromTheReader, AltPAsksForTheOutputEveryTime) {
  ReaderFixture r({Page("Sommaire", {"ligne"})});
  auto devices = std::make_unique<MemoryOutput>();
  MemoryOutput* out = devices.get();
  r.pc.SetOutputDevices(std::move(devices));
  std::string first, second;
  r.backend.Extended(kAltP);
  r.Keep(first, 13, 24, 31);
  r.backend.Char('i');
  r.backend.Extended(kAltP);
  r.Keep(second, 13, 24, 31);
  r.backend.Char('i');
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(first, "Choix du périphérique de sortie");
  EXPECT_EQ(second, first);
  EXPECT_EQ(out->opens, 2);
  EXPECT_EQ(out->opened, "PRN");
  EXPECT_NE(out->bytes.find("ligne\r\n\f\r\n"), std::string::npos);
}

TEST(PrintFromTheReader, NothingOnAChapterThatMayNotBePrinted) {
  tools::Chapter page = Page("Sommaire", {"ligne"});
  page.record.Printable = 0;
  ReaderFixture r({page});
  auto devices = std::make_unique<MemoryOutput>();
  MemoryOutput* out = devices.get();
  r.pc.SetOutputDevices(std::move(devices));
  std::string row;
  r.backend.Extended(kAltP).Extended(kAltE);
  r.Keep(row, 13);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(row.find("Choix"), std::string::npos);
  EXPECT_EQ(out->opens, 0);
}

// A picture chapter has no lines: a script that prints or extracts one
// gets nothing printed (not the script's own lines, which are still the
// ones loaded) and goes on after the command.
TEST(PrintFromTheReader, AScriptPrintsNothingOfAPictureChapter) {
  ReaderFixture r({Page("Sommaire", {"le sommaire"}),
                   tools::Chapter::Picture("Image", tools::ByteString(200, 0x0A)),
                   Page("Script",
                        {"CLS 7", "DESTPRN PRN", "EXTRAIT Image", "IMPRIME Image",
                         "ECRIT 1 1 7 suite", "PAUSE"},
                        'E')});
  r.pc.dos.SetEnvironment({"LISEZMOI_TRUST=allow"});
  auto devices = std::make_unique<MemoryOutput>();
  MemoryOutput* out = devices.get();
  r.pc.SetOutputDevices(std::move(devices));
  std::string after;
  r.Keep(after, 1, 1, 5);
  r.backend.Char(' ');
  r.Quit();
  EXPECT_EQ(r.Run({"Script"}), 0);
  EXPECT_EQ(after, "suite");
  EXPECT_EQ(out->opens, 0);
  EXPECT_EQ(out->bytes, "");
}

}  // namespace
}  // namespace print

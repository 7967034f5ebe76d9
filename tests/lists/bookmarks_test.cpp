// Bookmarks and the last place read: the file they are kept in, the
// document's identity, and the reader across runs with a state directory
// of the test's own: keeping, listing, opening, removing, a damaged file,
// the place where a run ended.
#include "lists/bookmarks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "startup/program.h"
#include "tests/document/document_fixture.h"
#include "tests/lists/list_helpers.h"

namespace lists {
namespace {

namespace fs = std::filesystem;
using startup::Page;
using startup::ReaderFixture;

Place At(std::string_view name, uint32_t line, std::string text = "") {
  Place p;
  state::SetPaddedName(p.Chapter, state::AsBytes(name));
  p.StartLine = line;
  p.Line.assign(text.begin(), text.end());
  return p;
}

TEST(PlaceFile, AnyBytesComeBackAndAnythingElseIsRefused) {
  PlaceBook book;
  book.LastPlace = At("Sommaire", 12, "  de l'\x82t\x82 100% ");
  Place odd = At("Nom %20 bizarre", 3);
  odd.Chapter[0] = 0xFF;
  odd.SelectedColumn = 40, odd.SelectedRow = 7, odd.HorizontalOffset = 54;
  book.Marks = {odd, At("Sommaire", 1)};
  const std::string text = FormatPlaces(book);
  EXPECT_EQ(ParsePlaces(text), book) << text;
  EXPECT_EQ(text.find('\xFF'), std::string::npos) << "bytes outside ASCII are escaped";

  const char* refused[] = {
      "",
      "lisezmoi signets 1",                                              // no line end
      "lisezmoi signets 2\n",                                            // another format
      "lisezmoi signets 1\nsignet 0 0 0 0 A x\n",                        // no line 0
      "lisezmoi signets 1\nsignet 1 0 0 A x\n",                          // a field missing
      "lisezmoi signets 1\nsignet 1 0 0 0 A x y\n",                      // one too many
      "lisezmoi signets 1\nsignet 1 x 0 0 A x\n",                        // not a number
      "lisezmoi signets 1\nsignet 1 0 0 70000 A x\n",                    // out of range
      "lisezmoi signets 1\nsignet 1 0 0 0 %4 x\n",                       // a cut escape
      "lisezmoi signets 1\nsignet 1 0 0 0 %ZZ x\n",                      // not hex
      "lisezmoi signets 1\nsignet 1 0 0 0 ABCDEFGHIJKLMNOPQRSTU x\n",    // a 21-byte name
      "lisezmoi signets 1\nsignet 1 0 0 0 A%00B x\n",                    // a NUL in the name
      "lisezmoi signets 1\nsignet 1 0 0 0 A x\nderniere 1 0 0 0 A x\n",  // last place not first
      "lisezmoi signets 1\nmarque 1 0 0 0 A x\n",                        // an unknown kind
      "lisezmoi signets 1\n\n",                                          // an empty line
  };
  for (const char* t : refused) EXPECT_FALSE(ParsePlaces(t)) << t;
  EXPECT_EQ(ParsePlaces("lisezmoi signets 1\n"), PlaceBook{});
}

TEST(PlaceFile, TheStateDirectoryFollowsXdgThenHome) {
  struct Case {
    std::vector<std::string> env;
    std::string directory;
  };
  const Case cases[] = {
      {{"XDG_STATE_HOME=/x/state", "HOME=/home/u"}, "/x/state/lisezmoi"},
      {{"XDG_STATE_HOME=relative", "HOME=/home/u"}, "/home/u/.local/state/lisezmoi"},
      {{"HOME=/home/u"}, "/home/u/.local/state/lisezmoi"},
      {{"HOME="}, ""},
      {{}, ""},
  };
  for (const Case& c : cases) {
    platform::Dos dos;
    dos.SetEnvironment(c.env);
    EXPECT_EQ(StateDirectory(dos), c.directory) << (c.env.empty() ? "" : c.env[0]);
  }
}

TEST(PlaceFile, TheIdentityIsTheDocumentsNotItsPathNorItsReader) {
  auto identity = [](const tools::DocumentPlan& plan) {
    testdoc::OpenedDocument doc(plan);
    EXPECT_TRUE(doc.opened);
    return DocumentIdentity(doc.dos, doc.vars.Document);
  };
  tools::DocumentPlan plan =
      testdoc::Plan({Page("Sommaire", {"un", "[Suite]"}), Page("Suite", {"deux"})});
  const std::string bare = identity(plan);
  EXPECT_EQ(bare.size(), 16u);
  EXPECT_EQ(identity(plan), bare) << "another path";
  tools::DocumentPlan behind = plan;
  behind.host = tools::Host::kMzStub;
  behind.stub_length = 1000;
  EXPECT_EQ(identity(behind), bare) << "behind another program";
  tools::DocumentPlan changed = plan;
  changed.chapters[1] = Page("Suite", {"trois"});
  EXPECT_NE(identity(changed), bare) << "another text, another length";
  tools::DocumentPlan renamed = plan;
  renamed.chapters[1] = Page("Suitf", {"deux"});
  EXPECT_NE(identity(renamed), bare) << "another directory";
}

// The reader with a state directory of the test's own.
struct StateDir {
  StateDir() : path(testdoc::TempPath("state")) {}
  ~StateDir() { fs::remove_all(path); }
  void Use(ReaderFixture& r) const { r.pc.dos.SetEnvironment({"XDG_STATE_HOME=" + path}); }
  // The files of the directory, by name.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    if (fs::exists(path + "/lisezmoi"))
      for (const auto& e : fs::directory_iterator(path + "/lisezmoi"))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string path;
};

std::vector<tools::Chapter> Lines(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back("ligne " + std::to_string(i) + " [Autre]");
  return {Page("Sommaire", lines), Page("Autre", {"ailleurs"})};
}

// The list's rows 6 to 8, their entry cells.
void KeepRows(ReaderFixture& r, std::vector<std::string>& rows) {
  r.backend.Inspect([&rows](const platform::Machine& m) {
    for (int row = 6; row <= 8; ++row) rows.push_back(platform::ScreenSpan(m, row, 5, 40));
  });
}

// Two readers of one 30-line document, their books loaded, over one state
// folder of their own.
struct TwoReaders {
  StateDir state;
  testdoc::OpenedDocument doc{testdoc::Plan(Lines(30))};
  Bookmarks a{doc.dos, doc.vars.Document}, b{doc.dos, doc.vars.Document};

  TwoReaders() {
    doc.dos.SetEnvironment({"XDG_STATE_HOME=" + state.path});
    a.Load();
    b.Load();
  }
};

// Two readers of one document at once: each change reads the file again
// before it writes it, so neither loses what the other kept or brings back
// what the other removed.
TEST(Bookmarks, TwoReadersOfOneDocumentKeepEachOthersPlaces) {
  TwoReaders readers;
  ASSERT_TRUE(readers.doc.opened);
  testdoc::OpenedDocument& doc = readers.doc;
  Bookmarks &a = readers.a, &b = readers.b;
  a.Add(At("Sommaire", 1));
  ASSERT_TRUE(a.Save());
  b.Add(At("Autre", 1));
  ASSERT_TRUE(b.Save());
  b.Remove(At("Sommaire", 1));
  ASSERT_TRUE(b.Save());
  a.Add(At("Sommaire", 7));
  ASSERT_TRUE(a.Save());
  a.SetLastPlace(At("Sommaire", 9));
  ASSERT_TRUE(a.Save());
  Bookmarks later(doc.dos, doc.vars.Document);
  later.Load();
  EXPECT_EQ(later.Book().Marks, (std::vector<Place>{At("Sommaire", 7), At("Autre", 1)}));
  EXPECT_EQ(later.Book().LastPlace, At("Sommaire", 9));
}

TEST(Bookmarks, KeptAcrossRunsOpenedExactlyAndRemoved) {
  StateDir state;
  std::string added, after_message;
  {
    ReaderFixture r(Lines(80));
    state.Use(r);
    r.backend.Extended(kPgDnKey).Char(4);  // Ctrl-D: line 22 on top
    r.Keep(added, 12, 1, 80);
    r.backend.Extended(kPgDnKey).Extended(kDownKey).Char(9);  // line 44, a button selected
    r.backend.Extended(kAltS);
    r.Keep(after_message, 3, 2, 9);                    // a key ended the message: the page is back
    r.backend.Extended(kPgDnKey).Char('q').Char('o');  // the last place: the last page, line 60
    EXPECT_EQ(r.Run(), 0);
  }
  EXPECT_NE(added.find("Signet ajouté"), std::string::npos) << added;
  EXPECT_EQ(after_message, "ligne 44 ");
  ASSERT_EQ(state.Files().size(), 1u);

  // Another path, the same document: the places are its own.
  std::vector<std::string> listed, after_del, after_esc_rows;
  std::string top, selected_text, after_esc;
  uint8_t selected_attr = 0, other_attr = 0;
  {
    ReaderFixture r(Lines(80));
    state.Use(r);
    r.backend.Char(2);  // Ctrl-B
    KeepRows(r, listed);
    r.backend.Extended(kDownKey).Char('\r');  // the newest bookmark
    r.Keep(top, 3, 2, 9);
    r.KeepAttr(selected_attr, 4, 12);  // line 45's button, selected by Tab
    r.KeepAttr(other_attr, 3, 12);
    r.backend.Extended(kAltG).Extended(kEndKey).Extended(kDelKey);  // the oldest goes
    KeepRows(r, after_del);
    r.backend.Char(27);
    r.Keep(after_esc, 3, 2, 9);
    r.backend.Extended(kAltX).Char('o');
    EXPECT_EQ(r.Run(), 0);
  }
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0], "Dernière lecture : Sommaire  ligne 60 [A");
  EXPECT_EQ(listed[1], "Sommaire             ligne 44 [Autre]   ");
  EXPECT_EQ(listed[2], "Sommaire             ligne 22 [Autre]   ");
  EXPECT_EQ(top, "ligne 44 ") << "the same first line";
  EXPECT_EQ(selected_attr, 0x70) << "the same button selected";
  EXPECT_EQ(other_attr, 0x1F);
  // End showed the oldest alone on the first row; once it is gone the one
  // before takes its row.
  EXPECT_EQ(after_del[0], "Sommaire             ligne 44 [Autre]   ");
  EXPECT_EQ(after_del[1], std::string(40, ' '));
  EXPECT_EQ(after_esc, "ligne 44 ") << "Esc changes nothing";

  std::vector<std::string> third;
  {
    ReaderFixture r(Lines(80));
    state.Use(r);
    r.backend.Char(2);
    KeepRows(r, third);
    r.backend.Char(27);
    r.Quit();
    EXPECT_EQ(r.Run(), 0);
  }
  EXPECT_EQ(third[0], "Dernière lecture : Sommaire  ligne 44 [A") << "where the last run ended";
  EXPECT_EQ(third[1], "Sommaire             ligne 44 [Autre]   ");
  EXPECT_EQ(third[2], std::string(40, ' '));
}

// A chapter with a title is listed by its title, one without by its name.
TEST(Bookmarks, AChapterIsListedByItsTitle) {
  StateDir state;
  tools::Chapter titled = tools::Chapter::Text("Autre");
  titled.Tag("TIT", " Un autre chapitre ").Line("ailleurs").End();
  ReaderFixture r({Page("Sommaire", {"vers l'[Autre]"}), titled});
  state.Use(r);
  std::vector<std::string> rows;
  r.backend.Char(4);                     // the summary, by its name
  r.backend.Char(9).Char('\r').Char(4);  // the other chapter
  r.backend.Char(2);
  KeepRows(r, rows);
  r.backend.Char(27);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], "Un autre chapitre    ailleurs           ");
  EXPECT_EQ(rows[1], "Sommaire             vers l'[Autre]     ");
}

TEST(Bookmarks, ADamagedFileIsSetAsideAndTheReaderStartsWithNone) {
  StateDir state;
  {
    ReaderFixture r(Lines(30));
    state.Use(r);
    r.Quit();
    EXPECT_EQ(r.Run(), 0);
  }
  ASSERT_EQ(state.Files().size(), 1u);
  const std::string file = state.path + "/lisezmoi/" + state.Files()[0];
  std::ofstream(file, std::ios::binary) << "lisezmoi signets 1\nsignet \x01\x02 garbage";

  std::vector<std::string> rows;
  {
    ReaderFixture r(Lines(30));
    state.Use(r);
    r.backend.Char(2);
    KeepRows(r, rows);
    r.backend.Char(27);
    r.Quit();
    EXPECT_EQ(r.Run(), 0);
  }
  EXPECT_EQ(rows[0], std::string(40, ' ')) << "no place listed";
  EXPECT_EQ(state.Files(),
            (std::vector<std::string>{state.Files()[0], state.Files()[0] + ".damaged"}));
  std::ifstream kept(file);
  std::string first;
  std::getline(kept, first);
  EXPECT_EQ(first, "lisezmoi signets 1") << "a sound file written again";
}

// The name of the document's file in a state folder the reader made.
std::string MadeFile(const StateDir& state) {
  {
    ReaderFixture r(Lines(30));
    state.Use(r);
    r.Quit();
    EXPECT_EQ(r.Run(), 0);
  }
  EXPECT_EQ(state.Files().size(), 1u);
  const std::string file = state.path + "/lisezmoi/" + state.Files()[0];
  fs::remove(file);
  return file;
}

// A link, a pipe or a folder in place of the file: not read, not followed,
// not waited on and not set aside; the box says so once, the next key
// closes it, and the save puts a file in its place (a folder stays, and
// the save fails). The reader ends at once after Alt-X then O.
TEST(Bookmarks, WhatIsNotAFileInPlaceOfTheFileIsNeitherReadNorFollowed) {
  enum class Planted { kLink, kPipe, kFolder };
  for (Planted planted : {Planted::kLink, Planted::kPipe, Planted::kFolder}) {
    SCOPED_TRACE(static_cast<int>(planted));
    StateDir state;
    const std::string file = MadeFile(state);
    const std::string target = state.path + "/cible";
    std::ofstream(target) << "garder";
    if (planted == Planted::kLink) fs::create_symlink(target, file);
    if (planted == Planted::kPipe) {
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    }
    if (planted == Planted::kFolder) fs::create_directory(file);
    std::string box, after;
    ReaderFixture r(Lines(30));
    state.Use(r);
    r.backend.Char(4);  // Ctrl-D
    r.backend.Inspect([&box](const platform::Machine& m) { box = platform::ScreenText(m); });
    r.backend.Char(13);
    r.Keep(after, 13, 1, 80);
    r.Quit();
    EXPECT_EQ(r.Run(), 0);
    EXPECT_NE(box.find("Le fichier des signets n'en est pas un : il sera remplacé"),
              std::string::npos)
        << box;
    EXPECT_EQ(after.find("signets"), std::string::npos) << "one box: " << after;
    std::ifstream kept(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "garder");
    EXPECT_EQ(fs::is_directory(file), planted == Planted::kFolder);
    EXPECT_EQ(fs::is_regular_file(fs::symlink_status(file)), planted != Planted::kFolder);
    EXPECT_EQ(state.Files().size(), 1u) << "nothing set aside, no file left behind";
  }
}

// A state folder others may write, or another user's, is not used: the
// bookmarks are off for the run, and the quit prompt's save says so on
// standard error, without a box on the way out.
TEST(Bookmarks, AFolderOthersMayWriteIsNotUsed) {
  StateDir state;
  const std::string file = MadeFile(state);
  fs::permissions(state.path + "/lisezmoi", fs::perms::others_write, fs::perm_options::add);
  ReaderFixture r(Lines(30));
  state.Use(r);
  r.Quit();
  std::string message;
  EXPECT_EQ(startup::RunProgram(r.pc, {}, &message), 0);
  EXPECT_NE(message.find("n'est pas à vous seul"), std::string::npos) << message;
  EXPECT_FALSE(fs::exists(file));
}

// Two readers saving at once: the file is always one reader's whole save.
TEST(Bookmarks, SavesAtOnceLeaveOneWholeFile) {
  TwoReaders readers;
  ASSERT_TRUE(readers.doc.opened);
  Bookmarks &a = readers.a, &b = readers.b;
  // Each change reads the file first: b's book is a's and its own.
  for (int i = 1; i <= 60; ++i) {
    a.Add(At("Sommaire", static_cast<uint32_t>(i), "a"));
    ASSERT_TRUE(a.Save());
  }
  for (int i = 1; i <= 30; ++i) b.Add(At("Autre", static_cast<uint32_t>(i), "b"));
  const PlaceBook first = a.Book(), second = b.Book();
  ASSERT_NE(first, second);
  const std::string path = a.Path();
  auto saves = [](Bookmarks& k) {
    for (int n = 0; n < 200; ++n) k.Save();
  };
  std::thread one(saves, std::ref(a)), two(saves, std::ref(b));
  int torn = 0;
  for (int n = 0; n < 400; ++n) {
    std::ifstream in(path, std::ios::binary);
    const std::optional<PlaceBook> book =
        ParsePlaces(std::string(std::istreambuf_iterator<char>(in), {}));
    if (!book || (*book != first && *book != second)) ++torn;
  }
  one.join();
  two.join();
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(readers.state.Files().size(), 1u) << "no temporary file left";
}

TEST(Bookmarks, NotOfferedInAPopupAndAHangUpKeepsThePageUnderIt) {
  StateDir state;
  tools::Chapter note = Page("Note", {"dans la note"}, 'N');
  note.record.FrameTop = 8, note.record.FrameBottom = 12, note.record.FrameLeft = 20,
  note.record.FrameRight = 50;
  std::vector<std::string> lines;
  for (int i = 1; i <= 60; ++i) lines.push_back("ligne " + std::to_string(i) + " [Note]");
  {
    ReaderFixture r({Page("Sommaire", lines), note});
    state.Use(r);
    r.backend.Extended(kPgDnKey).Char('\r');  // the note over line 22
    r.backend.Char(4).Char(2);                // neither in a pop-up
    r.backend.HangUp();                       // the terminal goes while the note is shown
    EXPECT_EQ(r.Run(), 129);
  }
  std::vector<std::string> rows;
  {
    ReaderFixture r({Page("Sommaire", lines), note});
    state.Use(r);
    r.backend.Char(2);
    KeepRows(r, rows);
    r.backend.Char(27);
    r.Quit();
    EXPECT_EQ(r.Run(), 0);
  }
  EXPECT_EQ(rows[0], "Dernière lecture : Sommaire  ligne 22 [N");
  EXPECT_EQ(rows[1], std::string(40, ' ')) << "no bookmark from the pop-up";
}

}  // namespace
}  // namespace lists

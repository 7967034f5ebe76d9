// The search over the document: what of a line is searched (what the
// window shows, folded), which chapters and in which order, chapters read
// across blocks and past their extent, the sieve (vector and plain) that
// lets only some lines be folded, and where a match lies in its line.
#include "search/document_search.h"

#include <gtest/gtest.h>

#include "platform/pc/codepage.h"
#include "tests/document/document_fixture.h"
#include "tests/startup/reader_fixture.h"

namespace search {
namespace {

using startup::Page;

std::string Cp(std::string_view utf8) {
  const std::basic_string<uint8_t> b = platform::Cp850(utf8);
  return std::string(b.begin(), b.end());
}

constexpr LineSieve::Path kPaths[] = {LineSieve::Path::kBest, LineSieve::Path::kPlain};

// A chapter after the one searched, so that the read block goes on well
// past that one's last line and the sieve, not the cut of a block's end,
// reads its lines.
tools::Chapter Filler() { return Page("Suite", std::vector<std::string>(40, std::string(40, '~'))); }

struct SearchRig : testdoc::OpenedDocument {
  explicit SearchRig(std::vector<tools::Chapter> chapters,
                     LineSieve::Path path = LineSieve::Path::kBest)
      : SearchRig(testdoc::Plan(std::move(chapters)), path) {}
  SearchRig(const tools::DocumentPlan& plan, LineSieve::Path path)
      : OpenedDocument(plan) {
    vars.Document.ProgramPath.Assign(this->path);
    search.UseSievePath(path);
    EXPECT_TRUE(search.Open());
  }
  uint32_t PositionOf(std::string_view name) {
    uint32_t position = 0;
    EXPECT_TRUE(lookup.FindChapter(name, false, position)) << name;
    return position;
  }
  // "Name:line" of each match, searching from line `after` of `from`.
  std::vector<std::string> Find(std::string_view text, std::string_view from, uint32_t after = 0,
                                size_t limit = DocumentSearch::kNoLimit) {
    std::vector<std::string> out;
    for (const Match& m : search.Find(state::AsBytes(text), PositionOf(from), after, limit)) {
      std::string name = testdoc::Text(search.Record(m.record).ChapterName.View());
      name.erase(name.find_last_not_of(' ') + 1);
      out.push_back(name + ":" + std::to_string(m.line));
    }
    return out;
  }
  DocumentSearch search{dos, vars.Document};
};

TEST(DocumentSearch, SearchesWhatTheWindowShowsWithoutCaseOrAccents) {
  struct Case {
    std::string line, text;
    bool found;
  };
  const std::string dots(120, '.');
  const Case cases[] = {
      {Cp("Un élève studieux"), "ELEVE", true},
      {Cp("ÉLÈVE"), Cp("élève"), true},
      {Cp("Un garçon"), "GARCON", true},
      {Cp("le nævus"), "naevus", true},  // æ folds to two letters
      {"le naevus", Cp("NÆVUS"), true},  // and the other way round
      {Cp("Straße"), "strasse", true},
      {Cp("Où ?"), "ou ?", true},
      {"cha\x0D\x1Epitre", "chapitre", true},  // a colour code
      {"a\x0D\x0D\x0D"
       "b",
       "ab", true},                                              // the three-byte colour code
      {"x\xFF\x03oy", "xoooy", true},                            // a run
      {"a\tb", "a    b", true},                                  // a tab is four blanks
      {"voir [le chapitre] ici", "voir le chapitre ici", true},  // markers left out
      {"[suite\xF0"
       "cible]",
       "suite", true},
      {"[suite\xF0"
       "cible]",
       "cible", false},  // a button's hidden target
      {dots + "proche", "proche", true},
      {std::string(128, '.') + "lointain", "lointain", false},  // past the image's 132 cells
      {std::string(130, '.') + "\tz", ".  ", true},             // a tab cut at the last cell
      {std::string(130, '.') + "\tz", ".   ", false},
      {"\xFF\x80-mot", "mot", true},   // cells 129 to 131
      {"\xFF\x82-mot", "mot", false},  // its last letter on cell 133
      {Cp("élève"), "elevee", false},
  };
  for (const LineSieve::Path path : kPaths) {
    for (const Case& c : cases) {
      SearchRig rig({Page("Sommaire", {c.line}), Filler()}, path);
      EXPECT_EQ(rig.Find(c.text, "Sommaire").size(), c.found ? 1u : 0u)
          << "line \"" << c.line << "\" text \"" << c.text << "\" plain "
          << (path == LineSieve::Path::kPlain);
    }
  }
}

TEST(DocumentSearch, DirectoryOrderFromTheLineAfterWrappingEachChapterOnce) {
  std::vector<tools::Chapter> chapters = {
      Page("A", {"mot un", "rien", "un mot"}),
      Page("B", {"MOT"}),
      Page("C", {"le mot"}, state::kKindPopup),
      Page("D", {"mot"}, state::kKindScript),
      Page("Fond001", {"mot"}),
      tools::Chapter::Picture("P", {'m', 'o', 't', 0}),
      Page("Sommaire", {"mot", "mot"}),
  };
  tools::Chapter tagged = tools::Chapter::Text("Tags");
  chapters.push_back(tagged.Tag("TIT", "mot titre").Line("texte").End());
  // "Bis" is another name of B's data.
  chapters.push_back(Page("Bis", {}));
  chapters.back().position = static_cast<uint32_t>(tools::LayOut(chapters).data[1]);
  SearchRig rig(std::move(chapters));

  using V = std::vector<std::string>;
  EXPECT_EQ(rig.Find("mot", "A", 1), (V{"A:3", "B:1", "C:1", "Sommaire:1", "Sommaire:2", "A:1"}));
  EXPECT_EQ(rig.Find("mot", "Sommaire", 1),
            (V{"Sommaire:2", "A:1", "A:3", "B:1", "C:1", "Sommaire:1"}));
  EXPECT_EQ(rig.Find("mot", "A", 3, 1), (V{"B:1"}));
  EXPECT_EQ(rig.Find("mot", "C", 1, 1), (V{"Sommaire:1"}));
  EXPECT_EQ(rig.Find("un", "A", 3), (V{"A:1", "A:3"})) << "the current line comes last";
  EXPECT_EQ(rig.Find("titre", "A"), V{}) << "tag lines are not shown";
  EXPECT_EQ(rig.Find("", "A"), V{});
}

TEST(DocumentSearch, ReadsAcrossBlocksAndOnPastAChapterWithoutItsEndLine) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 60000; ++i)
    lines.push_back("ligne " + std::to_string(i) + (i == 59999 ? " cible" : " du long chapitre"));
  tools::Chapter open_ended = tools::Chapter::Text("A");
  open_ended.Line("alpha");  // no end line: the reader reads on into B
  SearchRig rig({open_ended, Page("B", {"beta"}), Page("Long", lines), Page("Sommaire", {"x"})});
  using V = std::vector<std::string>;
  EXPECT_EQ(rig.Find("beta", "A"), (V{"A:2", "B:1"}));
  EXPECT_EQ(rig.Find("cible", "Sommaire"), (V{"Long:59999"}));
  EXPECT_EQ(rig.Find("ligne 60000 du", "Sommaire"), (V{"Long:60000"}));
}

// A needle with a rare letter ("k", "y"...) skips the lines that store no
// byte folding to it: those it does reach are still found through case,
// accents, codes and runs, at their right numbers after the lines skipped.
TEST(DocumentSearch, LinesWithoutTheNeedlesRareLetterAreSkippedNotMiscounted) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 3000; ++i) lines.push_back("ligne " + std::to_string(i) + " sans le mot");
  lines[499] = "un KAYAK";
  lines[799] = "un ka\x0D\x1Eyak";      // a colour code between its letters
  lines[1199] = "un \xFF\x01kayak";     // a run gives its first letter
  lines[1499] = std::string(300, '.');  // two lines: 220 bytes, then 80
  lines[1799] = "le kayak";             // line 1801 of the chapter
  lines[2099] = Cp("ÿes");              // "y" from an accented letter
  SearchRig rig({Page("Long", lines), Page("Sommaire", {"x"})});
  using V = std::vector<std::string>;
  EXPECT_EQ(rig.Find("kayak", "Sommaire"), (V{"Long:500", "Long:800", "Long:1200", "Long:1801"}));
  EXPECT_EQ(rig.Find("YES", "Sommaire"), (V{"Long:2101"}));
  EXPECT_EQ(rig.Find("sans le mot", "Sommaire").size(), 2994u) << "no rare letter: every line";
}

// The sieve lets a line through on the needle's letters at their places in
// the stored bytes, or on a byte that is not a plain character: every
// line that shows the needle is found, on both paths and whatever the key.
TEST(DocumentSearch, TheSieveLetsThroughEveryLineThatShowsTheNeedle) {
  struct Case {
    std::vector<std::string> lines;
    std::string text;
    std::vector<uint32_t> found;
  };
  const std::string long_line = "Le paratonnerre du clocher " + std::string(60, '-') + " tient bon";
  std::string other_end = long_line;
  other_end[long_line.size() - 3] = 'n';
  std::vector<std::string> shifted;  // the word at every place of a 64-byte word and then some
  for (int k = 0; k < 140; ++k) shifted.push_back(std::string(k % 70, '.') + "paratonnerre");
  std::vector<uint32_t> every(shifted.size());
  for (uint32_t k = 0; k < every.size(); ++k) every[k] = k + 1;
  const Case cases[] = {
      {{"paratonnerre au début", "rien", "à la fin : PARATONNERRE"}, "paratonnerre", {1, 3}},
      {{Cp("PÂRATONNÊRRE"), Cp("paratonnère"), "paratonere"}, "Paratonnerre", {1}},
      {{"para\x0D\x1Etonnerre", "para\x0D\x0D\x0Dtonnerre", "para\ttonnerre"}, "paratonnerre",
       {1, 2}},
      {{"parato\xFF\x02nerre", "x\xFF\x03oy"}, "paratonnerre", {1}},
      {{"[paratonnerre] ici", "[voir\xF0paratonnerre]", "p]aratonnerre", "pa[ratonnerre"},
       "paratonnerre",
       {1, 3, 4}},
      {{Cp("le nævus"), "naevus"}, Cp("NÆVUS"), {1, 2}},
      {{"\xF0TIT un titre", "paratonnerre", "\xFE", "paratonnerre"}, "paratonnerre", {1}},
      {{"un  deux", "un\tdeux"}, "un    deux", {2}},
      // Lines past 220 bytes are cut in pieces, each a line of its own.
      {{std::string(215, '.') + "paratonnerre", std::string(220, '.') + "paratonnerre",
        "paratonnerre" + std::string(300, '.'), std::string(220, '.'), "paratonnerre"},
       "paratonnerre",
       {4, 5, 9}},
      {{long_line, other_end}, long_line, {1}},  // letters past the sieve's offsets
      {shifted, "paratonnerre", every},
  };
  for (const uint8_t key : {uint8_t{0x9C}, uint8_t{0x20}}) {
    for (const LineSieve::Path path : kPaths) {
      for (const Case& c : cases) {
        tools::DocumentPlan plan = testdoc::Plan({Page("Sommaire", c.lines), Filler()});
        plan.key = key;
        SearchRig rig(plan, path);
        std::vector<std::string> want;
        for (uint32_t n : c.found) want.push_back("Sommaire:" + std::to_string(n));
        EXPECT_EQ(rig.Find(c.text, "Sommaire"), want)
            << "first line \"" << c.lines[0] << "\" text \"" << c.text << "\" key " << int{key}
            << " plain " << (path == LineSieve::Path::kPlain);
      }
    }
  }
}

// Over blocks of the read, whatever falls at a block's end: every line but
// each tenth holds the word, at a place that moves from line to line.
TEST(DocumentSearch, TheSieveMissesNoLineAcrossTheReadsBlocks) {
  std::vector<std::string> lines;
  std::vector<uint32_t> want;
  for (uint32_t i = 1; i <= 30001; ++i) {  // the last line holds it
    const bool holds = i % 10 != 0;
    lines.push_back(std::string(i % 61, '.') + (holds ? "PARAtonnerre" : "paratonere") + " fin");
    if (holds) want.push_back(i);
  }
  for (const LineSieve::Path path : kPaths) {
    SearchRig rig({Page("Long", lines), Page("Sommaire", {"x"})}, path);
    std::vector<uint32_t> got;
    for (const Match& m : rig.search.Find(state::AsBytes("paratonnerre"),
                                          rig.PositionOf("Sommaire"), 0))
      got.push_back(m.line);
    EXPECT_EQ(got, want) << "plain " << (path == LineSieve::Path::kPlain);
  }
}

TEST(DocumentSearch, ADamagedDocumentIsSearchedAsTheReaderReadsIt) {
  // The file ends inside the last line: that line is dropped, as the
  // reader drops it; a directory end past the file lists only whole records.
  tools::DocumentPlan plan = testdoc::Plan({Page("Sommaire", {"mot un", "mot deux"})});
  plan.cut_at = tools::WriteDocument(plan).bytes.size() - 4;
  plan.dir_end = 1'000'000;
  testdoc::OpenedDocument doc(plan);
  doc.vars.Document.ProgramPath.Assign(doc.path);
  DocumentSearch search(doc.dos, doc.vars.Document);
  ASSERT_TRUE(search.Open());
  EXPECT_EQ(search.ChapterCount(), 1u);
  const std::vector<Match> m = search.Find(state::AsBytes("mot"), 0, 0);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].line, 1u);

  doc.vars.Document.ProgramPath.Assign(doc.path + ".absent");
  EXPECT_FALSE(search.Open());
  EXPECT_TRUE(search.Find(state::AsBytes("mot"), 0, 0).empty());
}

TEST(DocumentSearch, ShowsTheLineAndWhereTheMatchLies) {
  SearchRig rig({Page("Sommaire", {"\tvoir [le chapitre] ici", Cp("le nævus"), "rien"})});
  const std::vector<Match> m =
      rig.search.Find(state::AsBytes("CHAPITRE"), rig.PositionOf("Sommaire"), 0);
  ASSERT_EQ(m.size(), 1u);
  std::optional<ShownLine> shown = rig.search.Show(m[0], state::AsBytes("CHAPITRE"));
  ASSERT_TRUE(shown);
  EXPECT_EQ(testdoc::Text(shown->text), "    voir le chapitre ici");
  EXPECT_EQ(shown->match_at, 12);
  EXPECT_EQ(shown->match_length, 8);
  EXPECT_EQ(shown->match_column, 14) << "the tab's 4 cells, \"voir \", the marker, \"le \"";
  EXPECT_EQ(shown->match_cells, 8);

  const std::vector<Match> ae =
      rig.search.Find(state::AsBytes("AEV"), rig.PositionOf("Sommaire"), 0);
  ASSERT_EQ(ae.size(), 1u);
  shown = rig.search.Show(ae[0], state::AsBytes("AEV"));
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->match_at, 4) << "from the æ";
  EXPECT_EQ(shown->match_length, 2);
  EXPECT_FALSE(rig.search.Show(ae[0], state::AsBytes("absent")));
}

}  // namespace
}  // namespace search

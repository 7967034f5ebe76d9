/*
 * Exports small documents to a temporary directory and checks the resulting files as text. A test
 * hands its chapters to Site, which saves them as a document, then calls Export and reads the
 * pages back with Read. The summary's page is index.html; PageOf finds the others by prefix, so it
 * has an answer only after an export.
 */
#include "tools/web/site_export.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/document/document_fixture.h"
#include "tools/docwriter/docwriter.h"

namespace web {
namespace {

namespace fs = std::filesystem;
using tools::Chapter;

// A file that cannot be opened gives an empty text, not an error, so a check that something is
// absent proves little without one that something is present.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Site {
  std::string document = testdoc::TempPath("doc");
  fs::path dir = testdoc::TempPath("site");
  std::string out, err;

  explicit Site(std::vector<Chapter> chapters) {
    // A fatal assertion cannot be used in a constructor, so a failed save is reported and the test
    // runs on.
    EXPECT_EQ(tools::SaveDocument(document, testdoc::Plan(std::move(chapters))), "");
  }
  ~Site() {
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(dir, ec);
    std::remove(document.c_str());
  }
  int Export(bool force = false) {
    std::ostringstream o, e;
    const int code = ExportSite(document, state::kDefaultScrambleKey, dir.string(), force, o, e);
    out = o.str(), err = e.str();
    return code;
  }
  // The page file whose name starts so.
  std::string PageOf(const std::string& prefix) const {
    // The order of this walk is unspecified, so the prefix must fit a single page for the answer
    // to be certain.
    for (const auto& f : fs::directory_iterator(dir)) {
      const std::string name = f.path().filename().string();
      if (name.starts_with(prefix) && name.ends_with(".html")) return name;
    }
    return "";
  }
};

std::vector<Chapter> Sample() {
  Chapter summary = Chapter::Text("Sommaire");
  summary.Tag("TIT", "Essai").Tag("AL1", "Retour==Deux").Tag("BRO");
  summary.Line("<script>alert(1)</script> & \"x\"")
      .Line(
          "[Deux]  [Retour]  [Suite\xF0"
          "Deux]  [Nulle part]")
      .End();
  return {summary, Chapter::Text("Deux").Line("Le second chapitre. [Sommaire]").End()};
}

TEST(SiteExport, EveryChapterIsAPageWhoseTextIsEscapedAndWhoseButtonsAreLinks) {
  Site site(Sample());
  ASSERT_EQ(site.Export(), 0) << site.err;
  const std::string index = Read(site.dir / "index.html");
  EXPECT_NE(index.find("&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;x&quot;"),
            std::string::npos);
  EXPECT_EQ(index.find("<script>alert"), std::string::npos);
  EXPECT_NE(index.find("Content-Security-Policy\" content=\"default-src 'none'; script-src 'self'"),
            std::string::npos);
  // The button, the alias and the hidden target all lead to one page; a
  // button to no chapter is no link.
  const std::string deux = site.PageOf("deux");
  ASSERT_FALSE(deux.empty());
  const std::regex link("href=\"([^\"]+)\"");
  std::vector<std::string> hrefs;
  for (auto it = std::sregex_iterator(index.begin(), index.end(), link);
       it != std::sregex_iterator(); ++it)
    hrefs.push_back((*it)[1]);
  // Three of the four buttons lead to Deux: by name, through the alias Retour, and by the target
  // hidden after the F0h byte. Each is linked once in the screen and once in the text, so 3 x 2 =
  // 6 links follow the style sheet's, and [Nulle part] adds none.
  const std::vector<std::string> expected = {"lisezmoi.css", deux, deux, deux, deux, deux, deux};
  EXPECT_EQ(hrefs, expected) << "the screen's links, then the text's";
  EXPECT_NE(Read(site.dir / deux).find("href=\"index.html\""), std::string::npos);
  for (const char* f :
       {"lisezmoi.js", "lisezmoi.css", "codepage.js", "recherche.js", "index.data.js"})
    EXPECT_TRUE(fs::exists(site.dir / f)) << f;
}

// A button's target is found through the aliases of its own chapter: the
// same name, on many lines of two chapters, leads where each chapter's
// alias says.
TEST(SiteExport, TheSameButtonOnManyLinesLeadsWhereItsOwnChaptersAliasSays) {
  Chapter summary = Chapter::Text("Sommaire");
  summary.Tag("AL1", "Retour==Deux");
  Chapter deux = Chapter::Text("Deux");
  deux.Tag("AL1", "Retour==Trois");
  // [Retour] is on every line of both chapters, so a target remembered by the button's text alone
  // would send one chapter's links to the other's alias.
  for (int k = 0; k < 3; ++k) summary.Line("[Retour] [Trois]"), deux.Line("[Retour] [Deux]");
  Site site({summary.End(), deux.End(), Chapter::Text("Trois").Line("Fin.").End()});
  ASSERT_EQ(site.Export(), 0) << site.err;
  const std::string to_deux = site.PageOf("deux"), to_trois = site.PageOf("trois");
  ASSERT_FALSE(to_deux.empty());
  ASSERT_FALSE(to_trois.empty());
  const auto text_links = [&](const std::string& page) {
    const std::string html = Read(site.dir / page);
    // The screen part repeats the same links, so only what follows the noscript tag is counted.
    // Without that tag, substr throws and the test fails.
    const std::string text = html.substr(html.find("<noscript"));
    std::vector<std::string> hrefs;
    const std::regex href("href=\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), href);
         it != std::sregex_iterator(); ++it)
      hrefs.push_back((*it)[1]);
    return hrefs;
  };
  EXPECT_EQ(text_links("index.html"), (std::vector<std::string>{to_deux, to_trois, to_deux,
                                                                 to_trois, to_deux, to_trois}));
  EXPECT_EQ(text_links(to_deux), (std::vector<std::string>{to_trois, to_deux, to_trois, to_deux,
                                                            to_trois, to_deux}));
}

TEST(SiteExport, NoByteOfADamagedRecordReachesTheMarkupOrTheScript) {
  std::vector<Chapter> chapters = Sample();
  // The quote stands where the chapter's kind letter goes. Written raw it would close the class
  // attribute or the script string, so the page must show x and the script X instead.
  chapters.push_back(Chapter::Text("bizarre", '"').Line("<b>").End());
  Site site(std::move(chapters));
  ASSERT_EQ(site.Export(), 0) << site.err;
  const std::string page = Read(site.dir / site.PageOf("bizarre"));
  EXPECT_NE(page.find("<body class=\"kind-x\">"), std::string::npos);
  EXPECT_NE(page.find("&lt;b&gt;"), std::string::npos);
  EXPECT_NE(Read(site.dir / "codepage.js").find("\"bizarre.html\":\"X\""), std::string::npos);
}

TEST(SiteExport, ALongChapterIsReadFromDataFilesOfItsOwnAndItsWholeTextIsInThePage) {
  Chapter summary = Chapter::Text("Sommaire");
  const uint32_t lines = 3 * kLinesPerChunk + 100;
  for (uint32_t k = 1; k <= lines; ++k) summary.Line("Ligne " + std::to_string(k) + " <&>");
  summary.End();
  Site site({summary});
  ASSERT_EQ(site.Export(), 0) << site.err;
  // Rounds up: three full chunks and 100 lines make 4 whenever a chunk holds at least 100 lines.
  // The numbered files run from 1 to chunks - 1, here 1 to 3, as the first chunk has no number.
  const uint32_t chunks = (lines + kLinesPerChunk - 1) / kLinesPerChunk;
  for (uint32_t k = 1; k < chunks; ++k)
    EXPECT_TRUE(fs::exists(site.dir / ("index." + std::to_string(k) + ".data.js"))) << k;
  EXPECT_FALSE(fs::exists(site.dir / ("index." + std::to_string(chunks) + ".data.js")));
  const std::string last = Read(site.dir / ("index." + std::to_string(chunks - 1) + ".data.js"));
  // Data files write the angle brackets as script escapes and leave the ampersand alone, where the
  // page uses HTML entities for all three.
  EXPECT_NE(last.find("Ligne " + std::to_string(lines) + " \\x3c&\\x3e\""), std::string::npos);
  // Every line, escaped, in the part a browser without scripts shows.
  const std::string index = Read(site.dir / "index.html");
  const size_t text = index.find("<noscript id=\"text\"><pre class=\"text\">");
  ASSERT_NE(text, std::string::npos);
  // Searching from `text` keeps a match in the screen part from counting.
  EXPECT_NE(index.find(">Ligne 1 &lt;&amp;&gt;\nLigne 2 ", text), std::string::npos);
  EXPECT_NE(index.find("\nLigne " + std::to_string(lines) + " &lt;&amp;&gt;\n</pre></noscript>", text),
            std::string::npos);
}

TEST(SiteExport, StopsBeforeReplacingAFileUnlessForcedAndNeverWritesThroughALink) {
  Site site(Sample());
  ASSERT_EQ(site.Export(), 0) << site.err;
  EXPECT_EQ(site.Export(), 1);
  EXPECT_NE(site.err.find("already there; --force replaces it"), std::string::npos) << site.err;
  const fs::path outside = site.dir.string() + ".outside";
  std::ofstream(outside) << "kept";
  fs::remove(site.dir / "index.html");
  fs::create_symlink(outside, site.dir / "index.html");
  EXPECT_EQ(site.Export(), 1) << "a link is a file already there";
  ASSERT_EQ(site.Export(true), 0) << site.err;
  // Both checks are needed: the first shows that nothing was written through the link, the second
  // that the link itself gave way to a page.
  EXPECT_EQ(Read(outside), "kept");
  EXPECT_FALSE(fs::is_symlink(site.dir / "index.html"));
  fs::remove(outside);
}

}  // namespace
}  // namespace web

/*
 * Checks that PageFileName turns chapter names, given as bytes, into page file names of plain
 * characters that do not collide. The set passed to each call holds the names already taken and
 * gains the new one, so a test shares a set to see clashes and takes a fresh one to see a name by
 * itself.
 */
#include "tools/web/page_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace web {
namespace {

std::string Name(std::string_view chapter) {
  std::unordered_set<std::string> used;
  return PageFileName(state::AsBytes(chapter), used);
}

bool Safe(const std::string& file) {
  for (char c : file)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.'))
      return false;
  return file.find("..") == std::string::npos;
}

TEST(PageNames, AwkwardChapterNamesGiveSafeDistinctStableFiles) {
  // Names that differ by case, by accents (code page 850 bytes), by
  // characters that are not safe, and names that look like paths or like
  // the site's own files.
  const char* names[] = {"intro", "Intro", "INTRO",     "\x82t\x82", "\x90T\x90",
                         "a b",   "a_b",   "a/b",       "../../etc", "index",
                         "?",     "/",     "\\",        "Aide/Help", "<script>",
                         "F2",    "f2",    "mots-cles", "recherche", "lisezmoi"};
  std::unordered_set<std::string> used;
  std::set<std::string> files;
  for (const char* n : names) {
    const std::string file = PageFileName(state::AsBytes(n), used);
    EXPECT_TRUE(Safe(file)) << n << " -> " << file;
    EXPECT_TRUE(file.ends_with(".html")) << file;
    EXPECT_TRUE(files.insert(file).second) << n << " shares " << file;
    // Name starts from an empty set, so equality shows that these files differ by the name alone,
    // not by a number added for a clash.
    EXPECT_EQ(Name(n), file) << "the same name gives the same file in another export";
  }
  EXPECT_EQ(Name("intro"), "intro.html");
  EXPECT_FALSE(files.count("index.html"));
  EXPECT_FALSE(files.count("mots-cles.html"));
}

TEST(PageNames, AClashTakesANumberAfterTheFirst) {
  std::unordered_set<std::string> used = {"deux.html"};
  EXPECT_EQ(PageFileName(state::AsBytes("deux"), used), "deux-2.html");
  // The number is 3 because the call before added deux-2.html to the set.
  EXPECT_EQ(PageFileName(state::AsBytes("deux"), used), "deux-3.html");
}

TEST(PageNames, ALongNameIsCutAndKeptApartByItsHash) {
  // The two names first differ at their 60th character, so the cut alone would give both one file.
  const std::string a(60, 'x'), b = std::string(59, 'x') + "y";
  EXPECT_NE(Name(a), Name(b));
  EXPECT_LE(Name(a).size(), 40u + 9 + 5);
}

}  // namespace
}  // namespace web

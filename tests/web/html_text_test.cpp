/*
 * Compares, byte for byte, the HTML and script text made from screen cells and raw bytes.
 * CellsHtml reads pairs of character and attribute, turns code page bytes into UTF-8 glyphs
 * through the shared kGlyphs, and groups equal attributes into spans. ByteString and
 * AppendByteString do no such translation: a byte keeps its number as a character code.
 */
#include "tools/web/html_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace web {
namespace {

const platform::Glyphs kGlyphs(platform::CodePage::k850, false);

// Interleaves characters and attributes as in text memory; attrs needs at least one entry for each
// character.
std::vector<uint8_t> Cells(std::string_view chars, std::vector<uint8_t> attrs) {
  std::vector<uint8_t> cells;
  for (size_t k = 0; k < chars.size(); ++k) {
    cells.push_back(static_cast<uint8_t>(chars[k]));
    cells.push_back(attrs[k]);
  }
  return cells;
}

TEST(HtmlText, EscapesEveryCharacterMarkupReads) {
  EXPECT_EQ(EscapeHtml("<script>alert('x') & \"y\"</script>"),
            "&lt;script&gt;alert(&#39;x&#39;) &amp; &quot;y&quot;&lt;/script&gt;");
  // UTF-8 text passes through unchanged, since only markup characters are replaced.
  EXPECT_EQ(EscapeHtml("\xc3\xa9t\xc3\xa9"), "\xc3\xa9t\xc3\xa9");
}

TEST(HtmlText, OneSpanForEachRunOfAnAttributeInThePcColours) {
  const std::vector<uint8_t> cells = Cells("<ab c", {0x1E, 0x1E, 0x4F, 0x9F, 0x9F});
  // The low four bits are the foreground, the next three the background and the top bit blinking:
  // 0x9F gives f15, b1 and k.
  EXPECT_EQ(CellsHtml(cells.data(), 5, kGlyphs),
            "<span class=\"f14 b1\">&lt;a</span><span class=\"f15 b4\">b</span>"
            "<span class=\"f15 b1 k\"> c</span>");
}

TEST(HtmlText, CodePageBytesShowAsTheReadersGlyphs) {
  // A frame corner, an accented letter, a control byte's glyph, a NUL.
  const std::vector<uint8_t> cells = Cells(std::string("\xC9\x82\x1A\x00", 4), {7, 7, 7, 7});
  // All four cells have attribute 7 and share one span, and the NUL shows as a blank.
  EXPECT_EQ(CellsHtml(cells.data(), 4, kGlyphs),
            "<span class=\"f7 b0\">\xe2\x95\x94\xc3\xa9\xe2\x86\x92 </span>");
}

TEST(HtmlText, AButtonsCellsAreOneLinkThatSplitsTheRuns) {
  const std::vector<uint8_t> cells = Cells("a[bc]d", {0x1F, 0x1F, 0x1E, 0x1E, 0x1F, 0x1F});
  // The link covers cells 1 to 4, counted from 0. The spans at its edges are closed although a and
  // [ share 0x1F, as do ] and d, so that tags nest properly.
  EXPECT_EQ(CellsHtml(cells.data(), 6, kGlyphs, {{1, 4, "deux.html"}}),
            "<span class=\"f15 b1\">a</span><a href=\"deux.html\"><span class=\"f15 b1\">[</span>"
            "<span class=\"f14 b1\">bc</span><span class=\"f15 b1\">]</span></a>"
            "<span class=\"f15 b1\">d</span>");
}

TEST(HtmlText, BytesForAScriptStringComeBackByCharCode) {
  const uint8_t bytes[] = {'A', '"', '\\', '\n', '<', 0x82, 0xFF};
  // 82h becomes U+0082, written C2 82, and not the accented letter it stands for on the code page.
  EXPECT_EQ(ByteString(bytes, sizeof bytes), "A\\x22\\x5c\\x0a\\x3c\xc2\x82\xc3\xbf");
}

// Every byte, over several times the length of a screen's line: each comes
// back as itself, in UTF-8 or as an escape, in its place, and what is
// appended follows what the string held.
TEST(HtmlText, EveryByteOfALongStringIsWrittenInItsPlace) {
  std::vector<uint8_t> bytes;
  // Each round starts 37 values further on, so a byte value does not keep the same place within
  // its block of 256.
  for (int round = 0; round < 5; ++round)
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<uint8_t>((b + 37 * round) & 0xFF));
  std::string expected = "[";
  for (uint8_t b : bytes) {
    if (b >= 0x80) {
      // Two-byte UTF-8: for 82h, C0h | 2 gives C2h and 80h | 2 gives 82h.
      expected += static_cast<char>(0xC0 | (b >> 6));
      expected += static_cast<char>(0x80 | (b & 0x3F));
    } else if (b < 0x20 || b == 0x7F || b == '"' || b == '\\' || b == '<' || b == '>') {
      // Room for the backslash, the x, two hex digits and the closing NUL.
      char esc[5];
      std::snprintf(esc, sizeof esc, "\\x%02x", b);
      expected += esc;
    } else {
      expected += static_cast<char>(b);
    }
  }
  std::string out = "[";
  AppendByteString(out, bytes.data(), bytes.size());
  EXPECT_EQ(out, expected);
}

}  // namespace
}  // namespace web

#include "platform/pc/codepage.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Text from either encoding a terminal may use lands on the same bytes; what
// the code page lacks, or a sequence cut short, becomes "?".
TEST(CodePage, TextFromUtf8OrLatin1BecomesCodePageBytes) {
  struct Case {
    CodePage page;
    std::string text;
    bool utf8;
    std::basic_string<uint8_t> bytes;
  };
  const Case cases[] = {
      {CodePage::k850, "Décor", true, {'D', 0x82, 'c', 'o', 'r'}},
      {CodePage::k850,
       "D\xE9"
       "cor",
       false,
       {'D', 0x82, 'c', 'o', 'r'}},
      {CodePage::k850, "\xC3\x98", true, {0x9D}},  // Ø
      {CodePage::k437, "\xC3\x98", true, {'?'}},   // not in 437
      {CodePage::k437, "\xD8", false, {'?'}},
      {CodePage::k850, "\xE2\x82\xAC", true, {'?'}},   // the euro sign
      {CodePage::k850, "\xE2\x96\xB2", true, {0x1E}},  // the up triangle glyph
      {CodePage::k850, "a\xC3", true, {'a', '?'}},     // cut short
  };
  for (const Case& c : cases) EXPECT_EQ(ToCodePage(c.page, c.text, c.utf8), c.bytes) << c.text;
}

// A name from outside as a message shows it: control characters (C0, DEL,
// C1 written in UTF-8 or as a raw byte) and bytes that are not UTF-8 as
// {xNN}, everything else, accents and the replacement character included,
// kept as it is.
TEST(CodePage, EscapedTextShowsControlCharactersAsCodes) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"plain/name.txt", "plain/name.txt"},
      {"\x1B]0;T\x07", "{x1B}]0;T{x07}"},
      {"\x1B]52;c;SGVsbG8=\x07", "{x1B}]52;c;SGVsbG8={x07}"},
      {"a\x7F"
       "b",
       "a{x7F}b"},
      {"\xC2\x9B"
       "31m",
       "{x9B}31m"},  // C1 CSI in UTF-8
      {"\x9B"
       "31m",
       "{x9B}31m"},                // and as a raw byte
      {"\xFF\xC3", "{xFF}{xC3}"},  // not UTF-8, cut short
      {"\r\n\t", "{x0D}{x0A}{x09}"},
      {"été \xE2\x80\xA6 \xEF\xBF\xBD", "été \xE2\x80\xA6 \xEF\xBF\xBD"},
      {std::string_view("a\0b", 3), "a{x00}b"},
  };
  for (const auto& [text, shown] : cases) {
    EXPECT_EQ(EscapedText(text), shown) << text;
    EXPECT_EQ(EscapedText(shown), shown) << "escaped twice: " << shown;
  }
}

}  // namespace
}  // namespace platform

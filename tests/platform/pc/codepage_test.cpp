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

}  // namespace
}  // namespace platform

#pragma once
// The PC's character set as Unicode: a pre-encoded UTF-8 string for every
// byte of the screen. Control bytes are shown as the PC's graphic glyphs, so
// no screen byte ever reaches a terminal raw.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

enum class CodePage : uint16_t { k850 = 850, k437 = 437 };

// A terminal's 8-bit character set (a locale that is not UTF-8): the code
// point each byte shows, 0 for a byte that shows none.
using EightBitSet = std::array<char32_t, 256>;
// Plain ASCII: 20h to 7Eh.
EightBitSet AsciiSet();

class Glyphs {
 public:
  // ascii_only: for a locale that is not UTF-8, plain ASCII look-alikes.
  Glyphs(CodePage page, bool ascii_only);
  // For a terminal of an 8-bit character set: each glyph as the byte of
  // the set that shows it, else as its plain ASCII look-alike.
  Glyphs(CodePage page, const EightBitSet& set);

  // What the terminal is sent for a screen byte: UTF-8, or a byte of its
  // 8-bit set.
  std::string_view Utf8(uint8_t byte) const { return table_[byte]; }
  CodePage Page() const { return page_; }
  // The code point a byte typed in the terminal's 8-bit set stands for
  // (0 for none); Latin-1 when the glyphs are not for such a set.
  char32_t Typed(uint8_t byte) const { return set_ ? (*set_)[byte] : byte; }

 private:
  CodePage page_;
  std::array<std::string, 256> table_;
  std::optional<EightBitSet> set_;
};

// The UTF-8 glyphs of code page 850, the documents' own, made once.
const Glyphs& DocumentGlyphs();

// The Unicode code point a byte shows as (00h and FFh are blanks).
char32_t ToUnicode(CodePage page, uint8_t byte);
// Reads the code page from LISEZMOI_CODEPAGE ("437"; anything else is 850).
CodePage CodePageFromSetting(const char* value);
// The byte of the code page that shows this code point, for typed text;
// the PC's glyphs of the control bytes count too (1Eh is the up triangle).
std::optional<uint8_t> FromUnicode(CodePage page, char32_t code_point);
// Text as code page bytes: UTF-8, or Latin-1 when `utf8` is false (what a
// terminal in another locale hands over). A character the code page lacks
// becomes "?".
std::basic_string<uint8_t> ToCodePage(CodePage page, std::string_view text, bool utf8 = true);
// The program's own texts, written in UTF-8, in the code page its screens use.
inline std::basic_string<uint8_t> Cp850(std::string_view utf8) {
  return ToCodePage(CodePage::k850, utf8);
}
// Decodes one UTF-8 sequence at the start of s: the code point and its
// length, or length 0 when s holds only the start of a sequence. An invalid
// byte decodes as U+FFFD of length 1.
std::pair<char32_t, size_t> DecodeUtf8(std::string_view s);
// Appends the UTF-8 encoding of a code point.
void AppendUtf8(std::string& out, char32_t code_point);
// A text from outside (a file name, a chapter name, a source's line, a
// setting's value, a word of the command line) as a message may show it on
// a terminal: control characters (C0, DEL, C1) and bytes that are not UTF-8
// become {xNN}, so that no escape sequence is passed on; the rest is kept.
std::string EscapedText(std::string_view utf8);

}  // namespace platform

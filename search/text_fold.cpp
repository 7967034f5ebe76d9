/*
 * Builds the 256-entry table that makes a search blind to case and accents. Each byte passes
 * through Unicode once, when the table is constructed, so folding a text is only a lookup and an
 * append per byte. The result can be longer than the input, so an offset in one need not fit the
 * other.
 */
#include "search/text_fold.h"

#include <string_view>

#include "platform/pc/codepage.h"

namespace search {

namespace {

// U+00C0 to U+00FF folded; an empty entry keeps the character (the
// multiplication and division signs).
constexpr std::string_view kLatin1[64] = {
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",   // C0
    "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "ss",  // D0
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",   // E0
    "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "y",   // F0
};

// Byte 0x82 is é, U+00E9, so entry 0x29 of kLatin1 gives "e".
Fold FoldOf(uint8_t b) {
  const char32_t u = platform::ToUnicode(platform::CodePage::k850, b);
  std::string_view folded;
  if (u >= U'A' && u <= U'Z') return {1, {static_cast<uint8_t>(u - U'A' + 'a'), 0}};
  if (u >= 0xC0 && u <= 0xFF) folded = kLatin1[u - 0xC0];
  if (u == 0x131) folded = "i";  // dotless i
  if (b == 0) folded = " ";
  // Digits, punctuation and the letters already in a to z end here unchanged.
  if (folded.empty()) return {1, {b, 0}};
  Fold f{static_cast<uint8_t>(folded.size()), {}};
  for (size_t i = 0; i < folded.size(); ++i) f.bytes[i] = static_cast<uint8_t>(folded[i]);
  return f;
}

}  // namespace

TextFold::TextFold() {
  for (int b = 0; b < 256; ++b) folds_[b] = FoldOf(static_cast<uint8_t>(b));
}

std::basic_string<uint8_t> TextFold::FoldText(state::Bytes text) const {
  std::basic_string<uint8_t> out;
  out.reserve(text.size());
  for (uint8_t b : text) Append(b, out);
  return out;
}

const TextFold& Cp850Fold() {
  static const TextFold fold;
  return fold;
}

}  // namespace search

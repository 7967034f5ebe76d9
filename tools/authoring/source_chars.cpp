/*
 * Translates between Unicode characters and the code page 850 bytes a source may write as
 * themselves. One table, built on first use by decoding the bytes, serves both directions:
 * LiteralByte searches it by code point, LiteralChar and LiteralUtf8 by byte. The other functions
 * count characters and word the advice given about those that cannot be written.
 */
#include "tools/authoring/source_chars.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/pc/codepage.h"
#include "state/line_codes.h"
#include "tools/authoring/values.h"

namespace tools {

namespace {

// The character of every byte that has one, and the reverse: the byte of
// each code point up to the highest, 0 for none (no literal is 00h), the
// lowest byte where two show the same character.
struct Table {
  std::array<std::optional<char32_t>, 256> chars;
  std::array<std::string, 256> utf8;
  std::vector<uint8_t> by_char;

  Table() {
    for (int b = 0; b < 256; ++b) {
      const auto byte = static_cast<uint8_t>(b);
      // Skipped bytes keep empty entries and never enter by_char, so neither direction yields
      // them.
      if (byte < 0x20 || byte == state::kHiddenTarget || byte == state::kRunEscape) continue;
      char32_t c = platform::ToUnicode(platform::CodePage::k850, byte);
      chars[byte] = c;
      platform::AppendUtf8(utf8[byte], c);
      if (by_char.size() <= c) by_char.resize(c + 1, 0);
      if (by_char[c] == 0) by_char[c] = byte;
    }
  }
};

const Table& TheTable() {
  static const Table table;
  return table;
}

}  // namespace

std::optional<uint8_t> LiteralByte(char32_t c) {
  // Code page 850 agrees with ASCII from 20h to 7Eh, so the commonest characters need no table.
  if (c >= 0x20 && c < 0x7F) return static_cast<uint8_t>(c);
  const std::vector<uint8_t>& by_char = TheTable().by_char;
  if (c >= by_char.size() || by_char[c] == 0) return std::nullopt;
  return by_char[c];
}

std::optional<char32_t> LiteralChar(uint8_t b) {
  if (b >= 0x20 && b < 0x7F) return char32_t{b};
  return TheTable().chars[b];
}

// The view points into the static table and stays valid after the call.
std::string_view LiteralUtf8(uint8_t b) { return TheTable().utf8[b]; }

size_t CharCount(std::string_view utf8) {
  size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx; counting the others counts characters, so é
  // (C3h A9h) counts once.
  for (char c : utf8) n += (static_cast<uint8_t>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

std::string_view NearestEquivalent(char32_t c) {
  static constexpr std::pair<char32_t, std::string_view> kNear[] = {
      {U'\u00A0', " "},  {U'\u0152', "OE"},  {U'\u0153', "oe"}, {U'\u2013', "-"},
      {U'\u2014', "-"},  {U'\u2018', "'"},   {U'\u2019', "'"},  {U'\u201C', "\""},
      {U'\u201D', "\""}, {U'\u2026', "..."}, {U'\u202F', " "},  {U'\u20AC', "EUR"},
  };
  for (const auto& [from, to] : kNear)
    if (from == c) return to;
  return {};
}

std::string DescribeChar(char32_t c) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  std::string out = code;
  if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0)) {
    out += " \"";
    platform::AppendUtf8(out, c);
    out += "\"";
  }
  return out;
}

std::string WhyNotLiteral(char32_t c) {
  std::string what = DescribeChar(c);
  // Tested before the last message, which would be wrong for the soft hyphen: it has a byte, but
  // one the table leaves out.
  if (c == U'\u00AD' || c == U'\u2010')
    return what +
           " is F0h in code page 850, the byte that hides a button's target: write {xF0} if you "
           "mean it";
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0))
    return "the control character " + what + " cannot be written as itself: write it as {xNN}";
  return what + " has no place in code page 850";
}

}  // namespace tools

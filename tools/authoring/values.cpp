/*
 * Converts between the words of a directive and the values they stand for: numbers, colours,
 * yes/no and cells. The number parsers all end in one digit loop that bounds the value as it
 * grows, and a malformed word gives nullopt rather than a partial value. A colour text is first
 * split into words, then read by a cursor-style parser that may take one word or three. The
 * formatters go the other way and choose forms the parsers read back. Nothing is kept between
 * calls, but the split words are views into the caller's text, which must outlive them.
 */
#include "tools/authoring/values.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace tools {

namespace {

constexpr std::string_view kColourNames[16] = {
    "black",    "blue",         "green",    "cyan",      "red",        "magenta",
    "brown",    "lightgray",    "darkgray", "lightblue", "lightgreen", "lightcyan",
    "lightred", "lightmagenta", "yellow",   "white"};

// Ten characters are enough for the largest uint32_t in decimal, and longer input is refused even
// if it is only leading zeros. Checking against `max` after each digit stops early: "300" with a
// max of 255 goes 3, 30, 300 and fails.
std::optional<uint32_t> ParseDigits(std::string_view digits, unsigned base, uint32_t max) {
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  uint64_t value = 0;
  for (char c : digits) {
    std::optional<unsigned> d = HexDigit(c);
    // HexDigit also accepts letters, so the base check is what refuses "1F" in decimal, where F
    // gives 15.
    if (!d || *d >= base) return std::nullopt;
    value = value * base + *d;
    if (value > max) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

std::optional<uint8_t> ColourName(std::string_view word) {
  std::string lower;
  for (char c : word) lower += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  if (lower == "grey" || lower == "lightgrey") lower = "lightgray";
  if (lower == "darkgrey") lower = "darkgray";
  for (uint8_t i = 0; i < 16; ++i)
    if (kColourNames[i] == lower) return i;
  return std::nullopt;
}

}  // namespace

std::optional<unsigned> HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return std::nullopt;
}

std::vector<std::string_view> SplitWords(std::string_view text) {
  std::vector<std::string_view> words;
  if (!text.empty()) words.reserve(4);  // most values have a few words
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

std::optional<uint32_t> ParseNumber(std::string_view word, uint32_t max) {
  // A bare "0x" fails the size test and goes to the decimal branch, which refuses the "x".
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X'))
    return ParseDigits(word.substr(2), 16, max);
  return ParseDigits(word, 10, max);
}

std::optional<int64_t> ParseSignedNumber(std::string_view word) {
  bool negative = !word.empty() && word[0] == '-';
  if (!word.empty() && (word[0] == '-' || word[0] == '+')) word.remove_prefix(1);
  std::optional<uint32_t> n = ParseNumber(word, UINT32_MAX);
  if (!n) return std::nullopt;
  // Widened before negating, as the magnitude may be as large as UINT32_MAX.
  return negative ? -int64_t{*n} : int64_t{*n};
}

std::optional<uint16_t> ParseColour(const std::vector<std::string_view>& words, size_t& at) {
  if (at >= words.size()) return std::nullopt;
  std::string_view w = words[at];
  // Tried before the names, and always as hex: "10" is attribute 16, not ten.
  if (w.size() == 2 && HexDigit(w[0]) && HexDigit(w[1])) {
    ++at;
    return static_cast<uint16_t>(*HexDigit(w[0]) * 16 + *HexDigit(w[1]));
  }
  if (w.size() > 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X')) {
    std::optional<uint32_t> v = ParseDigits(w.substr(2), 16, 0xFFFF);
    if (!v) return std::nullopt;
    ++at;
    return static_cast<uint16_t>(*v);
  }
  std::optional<uint8_t> fg = ColourName(w);
  if (!fg) return std::nullopt;
  ++at;
  uint8_t bg = 0;
  // "on" counts only with a word after it; in "white on" it stays unread, so ParseColourText
  // refuses the text. If the background name is unknown, `at` has already passed the foreground.
  if (at + 1 < words.size() && words[at] == "on") {
    std::optional<uint8_t> b = ColourName(words[at + 1]);
    if (!b) return std::nullopt;
    bg = *b;
    at += 2;
  }
  // Background in the high four bits: yellow on blue is 1 * 16 + 14 = 30, or 1E.
  return static_cast<uint16_t>(bg * 16 + *fg);
}

std::optional<uint16_t> ParseColourText(std::string_view text) {
  std::vector<std::string_view> words = SplitWords(text);
  size_t at = 0;
  std::optional<uint16_t> c = ParseColour(words, at);
  if (!c || at != words.size()) return std::nullopt;
  return c;
}

void AppendHex(std::string& out, unsigned value, int digits) {
  // By hand: a decompiled source writes one for each byte it holds raw.
  static constexpr char kDigits[] = "0123456789ABCDEF";
  char text[16];
  char* at = std::end(text);
  // Fills the buffer from its end; the loop runs at least once, so zero still gives a digit. Value
  // 10 with two digits writes "A", then pads to "0A".
  do {
    *--at = kDigits[value & 0xF];
    value >>= 4;
  } while (value != 0);
  while (std::end(text) - at < std::min(digits, 8)) *--at = '0';
  out.append(at, std::end(text));
}

void AppendHexPairs(std::string& out, std::basic_string_view<uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const size_t at = out.size();
  out.resize(at + 2 * bytes.size());
  char* to = out.data() + at;
  for (uint8_t b : bytes) {
    *to++ = kDigits[b >> 4];
    *to++ = kDigits[b & 0xF];
  }
}

std::string Hex(unsigned value, int digits) {
  std::string out;
  AppendHex(out, value, digits);
  return out;
}

std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out.append(p);
  return out;
}

std::string FormatColour(uint16_t attr) {
  return attr < 0x100 ? Hex(attr, 2) : "0x" + Hex(attr, 4);
}

// `max` bounds only a written number; "yes" returns `yes_value` unchecked.
std::optional<uint32_t> ParseYesNo(std::string_view word, uint32_t yes_value, uint32_t max) {
  if (word == "yes") return yes_value;
  if (word == "no") return 0;
  return ParseNumber(word, max);
}

std::string FormatYesNo(uint32_t value, uint32_t yes_value) {
  if (value == yes_value) return "yes";
  if (value == 0) return "no";
  return std::to_string(value);
}

// Splits at the first comma, so "1,2,3" fails on its second part, "2,3". Blanks around the comma
// are refused too.
std::optional<std::pair<uint16_t, uint16_t>> ParseCell(std::string_view word) {
  size_t comma = word.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  std::optional<uint32_t> row = ParseNumber(word.substr(0, comma), 0xFFFF);
  std::optional<uint32_t> column = ParseNumber(word.substr(comma + 1), 0xFFFF);
  if (!row || !column) return std::nullopt;
  return std::pair<uint16_t, uint16_t>{static_cast<uint16_t>(*row), static_cast<uint16_t>(*column)};
}

}  // namespace tools

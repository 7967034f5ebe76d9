#pragma once
// The values a directive takes: numbers, colours (text attributes), yes/no.
//   number   decimal, or 0x and hex digits: 24, 0x18
//   colour   two hex digits (1E), 0x and up to four hex digits (0x011E), or
//            names: "yellow on blue", "white" (on black)
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// The value of one hex digit, either case; nullopt for any other character.
std::optional<unsigned> HexDigit(char c);

// Whitespace-separated words of a directive's arguments.
std::vector<std::string_view> SplitWords(std::string_view text);

std::optional<uint32_t> ParseNumber(std::string_view word, uint32_t max);
std::optional<int64_t> ParseSignedNumber(std::string_view word);  // "+12", "-3", "12"

// Reads one colour starting at words[at] and advances `at` past it.
std::optional<uint16_t> ParseColour(const std::vector<std::string_view>& words, size_t& at);
// A whole text holding one colour ("1E", "yellow on blue").
std::optional<uint16_t> ParseColourText(std::string_view text);
// "1E", or "0x011E" when the high byte is set.
std::string FormatColour(uint16_t attr);

// "yes" is `yes_value`, "no" 0, or a number.
std::optional<uint32_t> ParseYesNo(std::string_view word, uint32_t yes_value, uint32_t max);
std::string FormatYesNo(uint32_t value, uint32_t yes_value);

// "ROW,COLUMN".
std::optional<std::pair<uint16_t, uint16_t>> ParseCell(std::string_view word);

// Upper-case hex digits, at least `digits` of them (at most 8).
std::string Hex(unsigned value, int digits);
void AppendHex(std::string& out, unsigned value, int digits);
// Two upper-case hex digits for each byte, appended in one piece.
void AppendHexPairs(std::string& out, std::basic_string_view<uint8_t> bytes);

// The texts one after the other. Messages are built with it rather than
// with chains of + on temporaries, which GCC 12 at -O2 takes for
// overlapping copies (-Wrestrict).
std::string Cat(std::initializer_list<std::string_view> parts);

}  // namespace tools

#pragma once
// The characters a source file may hold as themselves, and the byte of code
// page 850 each one stands for. Bytes that carry structure in a stored line
// (NUL, the control bytes, F0h the hidden-target mark, FFh the run escape)
// have no character of their own: a source writes them as codes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tools {

// The byte a character stands for, or nullopt when the character is not one
// a source may write as itself.
std::optional<uint8_t> LiteralByte(char32_t c);
// The character that stands for a byte, or nullopt when the byte must be
// written as a code.
std::optional<char32_t> LiteralChar(uint8_t b);
// That character in UTF-8; empty when there is none.
std::string_view LiteralUtf8(uint8_t b);

// What a source may write for a character code page 850 lacks and that word
// processors put in French text (’ “ ” – — … œ € and the no-break spaces,
// FFh being the run escape): ', ", -, ..., oe, EUR, a space. Empty for any
// other character.
std::string_view NearestEquivalent(char32_t c);

// Why `c` cannot be written as itself, for an error message.
std::string WhyNotLiteral(char32_t c);

// The number of characters (code points) of a UTF-8 text.
size_t CharCount(std::string_view utf8);

// "U+00A0" and the character itself when it is printable.
std::string DescribeChar(char32_t c);

}  // namespace tools

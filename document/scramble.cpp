/*
 * Turns the key setting into a key or a refusal: the environment overload fetches the text, the
 * other picks the default or words the error, and ParseScrambleKey checks the digits.
 */
#include "document/scramble.h"

#include "state/shared_state.h"

namespace document {

namespace {

std::optional<unsigned> DigitValue(char c, unsigned base) {
  unsigned v;
  if (c >= '0' && c <= '9')
    v = static_cast<unsigned>(c - '0');
  else if (c >= 'a' && c <= 'f')
    v = static_cast<unsigned>(c - 'a' + 10);
  else if (c >= 'A' && c <= 'F')
    v = static_cast<unsigned>(c - 'A' + 10);
  else
    return std::nullopt;
  // Letters get a value in either base, so a decimal "1a" is refused here, as 10 is no decimal
  // digit.
  if (v >= base) return std::nullopt;
  return v;
}

}  // namespace

std::optional<uint8_t> ParseScrambleKey(std::string_view text) {
  unsigned base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  // Without this, an empty text would pass the loop and give key 0.
  if (text.empty()) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    std::optional<unsigned> digit = DigitValue(c, base);
    if (!digit) return std::nullopt;
    value = value * base + *digit;
    // Tested after each digit, so value never passes 255 * 16 + 15 = 4095 and a long text cannot
    // wrap.
    if (value > 0xFF) return std::nullopt;
  }
  return static_cast<uint8_t>(value);
}

KeyChoice ScrambleKeyFrom(const std::optional<std::string>& setting) {
  if (!setting) return {true, state::kDefaultScrambleKey, {}};
  if (std::optional<uint8_t> key = ParseScrambleKey(*setting)) return {true, *key, {}};
  return {false, 0,
          std::string(kScrambleKeySetting) + "=\"" + *setting +
              "\" is not a key: give a number from 0 to 255, decimal or 0x-hex"};
}

KeyChoice ScrambleKeyFrom(const platform::Dos& dos) {
  return ScrambleKeyFrom(dos.GetEnv(kScrambleKeySetting));
}

}  // namespace document

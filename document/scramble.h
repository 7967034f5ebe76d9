#pragma once
// The scrambling of chapter data: every stored byte is the plain byte XOR
// one key, the same for the writer and the reader. The key is
// state::kDefaultScrambleKey unless the setting LISEZMOI_SCRAMBLE_KEY gives
// another.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/pc/dos.h"

namespace document {

inline constexpr std::string_view kScrambleKeySetting = "LISEZMOI_SCRAMBLE_KEY";

// A key written as a decimal number (0 to 255) or as "0x" followed by hex
// digits (0x00 to 0xFF); nothing else is a key.
std::optional<uint8_t> ParseScrambleKey(std::string_view text);

struct KeyChoice {
  bool ok = true;
  uint8_t key = 0;
  std::string error;  // why the setting was refused, for the user
};

// The key given by the setting's value: the default when it is absent, an
// error (never a silent default) when it is not a key.
KeyChoice ScrambleKeyFrom(const std::optional<std::string>& setting);
// The same, from the program's environment.
KeyChoice ScrambleKeyFrom(const platform::Dos& dos);

// Scrambling and unscrambling are the same XOR.
inline void Scramble(std::span<uint8_t> bytes, uint8_t key) {
  for (uint8_t& b : bytes) b ^= key;
}

}  // namespace document

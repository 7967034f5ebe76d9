// Varied French text for the benchmarks: words with accents in code page
// 850, drawn by a small fixed random sequence into lines of 20 to 120 bytes,
// so that every run and every benchmark sees the same text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

namespace bench {

inline constexpr const char* kWords[] = {
    "le",
    "ch\x83teau",
    "de",
    "la",
    "for\x88t",
    "\x82t\x82",
    "un",
    "lecteur",
    "pr\x82sente",
    "chapitre",
    "gar\x87on",
    "no\x89l",
    "\x85",
    "o\x97",
    "fen\x88tre",
    "tr\x82sor",
    "coll\x8A"
    "ge",
    "na\x8B"
    "f",
    "c\x82"
    "der",
    "et",
    "les",
    "biblioth\x8Aque",
    "d\x82j\x85",
    "premi\x8Are",
    "ann\x82"
    "e",
    "ma\x8Ctre",
    "h\x93tel",
    "fl\x96te",
    "s\x96r",
    "voil\x85",
    "Fran\x87ois",
    "\x90t\x82",
    "r\x82sum\x82",
};

struct Rng {
  uint64_t s = 0x9E3779B97F4A7C15ull;
  uint32_t Next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<uint32_t>(s >> 11);
  }
};

// `head`, then words up to 20 to 120 bytes in all, most lines short; one
// line in 8 with a colour code and, with `buttons`, one in 16 with a button.
inline std::string VariedLine(Rng& rng, std::string head = {}, bool buttons = false) {
  std::string line = std::move(head);
  const uint32_t x = rng.Next() % 101;
  const size_t length = 20 + x * x / 101;
  bool coloured = rng.Next() % 8 == 0;
  bool button = buttons && rng.Next() % 16 == 0;
  while (line.size() < length) {
    if (coloured && line.size() > 30) {
      line += '\x0D';
      line += static_cast<char>(0x10 + rng.Next() % 15);
      coloured = false;
    }
    if (button && line.size() > 10) {
      line += "[Sommaire] ";
      button = false;
    }
    line += kWords[rng.Next() % std::size(kWords)];
    line += ' ';
  }
  line.resize(length);
  return line;
}

}  // namespace bench

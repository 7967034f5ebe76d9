#pragma once
// Folding code page 850 text for a search that tells neither case nor
// accents apart: every byte folds to one or two bytes (a letter to its
// lower-case letter without accent, "æ" to "ae", "ß" to "ss"); a byte that
// is no letter folds to itself, NUL to a blank (the blank it shows as).
#include <array>
#include <cstdint>
#include <string>

#include "state/fixed_text.h"

namespace search {

struct Fold {
  uint8_t length = 1;  // 1 or 2
  uint8_t bytes[2] = {};
};

class TextFold {
 public:
  TextFold();

  const Fold& operator[](uint8_t b) const { return folds_[b]; }
  // The one byte `b` folds to, or 0 when it folds to two.
  uint8_t Single(uint8_t b) const { return folds_[b].length == 1 ? folds_[b].bytes[0] : 0; }
  void Append(uint8_t b, std::basic_string<uint8_t>& out) const {
    out.append(folds_[b].bytes, folds_[b].length);
  }
  std::basic_string<uint8_t> FoldText(state::Bytes text) const;

 private:
  std::array<Fold, 256> folds_;
};

// The table of code page 850, built once.
const TextFold& Cp850Fold();

}  // namespace search

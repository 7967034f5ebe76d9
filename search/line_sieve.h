#pragma once
// The sieve of the document search: over a block of a chapter's stored
// (scrambled) bytes, marks every line end and every byte where the folded
// needle may start, so that only the lines holding a mark are folded and
// compared. A line whose bytes are all plain characters folding to one byte
// each (no code, marker or two-byte fold) shows byte for byte what it
// stores; in it a match starting at p has, at p + offset, a byte folding to
// the needle's letter at that offset, for each of the few letters the sieve
// tests (those rarest in French text). Every byte of any other kind is
// marked itself, so that its line is always folded whole: the sieve never
// hides a match, it only lets through lines that hold none.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace search {

class LineSieve {
 public:
  // Bytes read past a block's end (and past its last whole 64-byte word),
  // which the caller fills with the scrambled line end.
  static constexpr size_t kPadding = 256;
  // The needle's letters tested, and the furthest offset they come from.
  static constexpr int kLetters = 3;
  static constexpr size_t kMaxOffset = 64;

  enum class Path { kBest, kPlain };

  // For the folded `needle` over bytes scrambled with `key`.
  void SetNeedle(const std::basic_string<uint8_t>& needle, uint8_t key);
  // For a chapter whose buttons open and close with these markers.
  void SetMarkers(uint8_t open, uint8_t close);
  // kPlain: byte tables only, as on a machine without the vector
  // instructions (the results are the same).
  void UsePath(Path path) { path_ = path; }

  // For the `words` 64-byte words at `s` (followed by kPadding readable
  // bytes): bit k of ends[w] is set when byte 64w+k is a line end, of
  // marks[w] when a match may start there or the byte is not plain.
  void Scan(const uint8_t* s, size_t words, uint64_t* ends, uint64_t* marks) const;

 private:
  // A byte class as two 16-entry tables: byte b is in it when
  // lo[b & 15] & hi[b >> 4] is not zero.
  struct Nibbles {
    alignas(16) uint8_t lo[16] = {};
    alignas(16) uint8_t hi[16] = {};
  };
  static Nibbles NibblesOf(const std::array<bool, 256>& in);
  void ScanPlain(const uint8_t* s, size_t words, uint64_t* ends, uint64_t* marks) const;
  void ScanVector(const uint8_t* s, size_t words, uint64_t* ends, uint64_t* marks) const;

  uint8_t key_ = 0;
  size_t offsets_[kLetters] = {};
  // By stored byte: bit k when it folds to the needle's letter at
  // offsets_[k] and is plain; bit kLetters when it is not plain.
  std::array<uint8_t, 256> classes_ = {};
  Nibbles letters_[kLetters], other_;
  Path path_ = Path::kBest;
  bool vectors_ = false;  // the machine has them
};

}  // namespace search

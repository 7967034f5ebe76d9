#include "search/line_sieve.h"

#include <algorithm>
#include <bit>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LISEZMOI_SIEVE_VECTORS 1
#endif

#include "document/chapter_lines.h"
#include "search/text_fold.h"
#include "state/line_codes.h"

namespace search {

namespace {

// How often a folded byte comes in French text, per ten thousand bytes:
// the sieve tests the needle's rarest letters.
int Frequency(uint8_t folded) {
  static constexpr int kLetters[26] = {
      760, 90, 330, 370, 1470, 110, 90, 70, 750, 60, 5, 550, 300,  // a to m
      710, 580, 250, 140, 660, 790, 720, 630, 160, 4, 40, 30, 10,   // n to z
  };
  if (folded >= 'a' && folded <= 'z') return kLetters[folded - 'a'];
  if (folded == ' ') return 1500;
  if (folded >= '0' && folded <= '9') return 50;
  return 100;
}

}  // namespace

void LineSieve::SetNeedle(const std::basic_string<uint8_t>& needle, uint8_t key) {
  key_ = key;
#if defined(LISEZMOI_SIEVE_VECTORS)
  vectors_ = __builtin_cpu_supports("avx2");
#endif
  // The rarest letters among the first kMaxOffset, each offset once; a
  // needle shorter than kLetters tests its letters again.
  const size_t n = std::min(needle.size(), kMaxOffset);
  size_t order[kMaxOffset];
  for (size_t i = 0; i < n; ++i) order[i] = i;
  std::stable_sort(order, order + n,
                   [&](size_t a, size_t b) { return Frequency(needle[a]) < Frequency(needle[b]); });
  for (int k = 0; k < kLetters; ++k) offsets_[k] = n == 0 ? 0 : order[std::min<size_t>(k, n - 1)];

  const TextFold& fold = Cp850Fold();
  for (int k = 0; k < kLetters; ++k) {
    std::array<bool, 256> in = {};
    for (int s = 0; s < 256; ++s) {
      const uint8_t b = static_cast<uint8_t>(s ^ key_);
      in[s] = n > 0 && s != key_ && fold.Single(b) == needle[offsets_[k]];
    }
    letters_[k] = NibblesOf(in);
    for (int s = 0; s < 256; ++s)
      classes_[s] = static_cast<uint8_t>((classes_[s] & ~(1u << k)) | (in[s] ? 1u << k : 0u));
  }
}

void LineSieve::SetMarkers(uint8_t open, uint8_t close) {
  const TextFold& fold = Cp850Fold();
  std::array<bool, 256> in = {};
  for (int s = 0; s < 256; ++s) {
    const uint8_t b = static_cast<uint8_t>(s ^ key_);
    // The line end is not marked: it is in `ends`.
    in[s] = s != key_ && (b == state::kColourCode || b == state::kTab || b == state::kRunEscape ||
                          b == state::kHiddenTarget || b == document::kEndMark || b == open ||
                          b == close || fold[b].length != 1);
    classes_[s] = static_cast<uint8_t>((classes_[s] & ~(1u << kLetters)) |
                                       (in[s] ? 1u << kLetters : 0u));
  }
  other_ = NibblesOf(in);
}

// The bytes of a high nibble that share one set of low nibbles take one
// bit: exact for up to eight such sets; beyond, the last bit takes the
// remaining sets together, a wider class (more lines folded, none missed).
LineSieve::Nibbles LineSieve::NibblesOf(const std::array<bool, 256>& in) {
  uint16_t lows[16] = {};
  for (int b = 0; b < 256; ++b)
    if (in[b]) lows[b >> 4] = static_cast<uint16_t>(lows[b >> 4] | (1u << (b & 15)));
  Nibbles t;
  uint16_t sets[8] = {};
  int used = 0;
  for (int h = 0; h < 16; ++h) {
    if (lows[h] == 0) continue;
    int bit = 0;
    while (bit < used && sets[bit] != lows[h]) ++bit;
    if (bit == used) {
      if (used < 8) {
        sets[used++] = lows[h];
      } else {
        bit = 7;
        sets[7] = static_cast<uint16_t>(sets[7] | lows[h]);
      }
    }
    t.hi[h] = static_cast<uint8_t>(t.hi[h] | (1u << bit));
  }
  for (int bit = 0; bit < used; ++bit)
    for (int l = 0; l < 16; ++l)
      if (sets[bit] & (1u << l)) t.lo[l] = static_cast<uint8_t>(t.lo[l] | (1u << bit));
  return t;
}

void LineSieve::Scan(const uint8_t* s, size_t words, uint64_t* ends, uint64_t* marks) const {
  if (vectors_ && path_ == Path::kBest)
    ScanVector(s, words, ends, marks);
  else
    ScanPlain(s, words, ends, marks);
}

void LineSieve::ScanPlain(const uint8_t* s, size_t words, uint64_t* ends, uint64_t* marks) const {
  constexpr uint8_t kAll = (1u << kLetters) - 1;
  for (size_t w = 0; w < words; ++w) {
    uint64_t e = 0, m = 0;
    for (size_t k = 0; k < 64; ++k) {
      const uint8_t* p = s + 64 * w + k;
      uint8_t letters = 0;
      for (int i = 0; i < kLetters; ++i)
        letters = static_cast<uint8_t>(letters | (classes_[p[offsets_[i]]] & (1u << i)));
      const bool marked = letters == kAll || (classes_[*p] >> kLetters) != 0;
      e |= uint64_t{*p == key_} << k;
      m |= uint64_t{marked} << k;
    }
    ends[w] = e;
    marks[w] = m;
  }
}

#if defined(LISEZMOI_SIEVE_VECTORS)

namespace {

// 0xFF in each byte of `v` that is not in the class `lo`, `hi`.
[[gnu::target("avx2")]] inline __m256i Outside(__m256i v, __m256i lo, __m256i hi) {
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i l = _mm256_shuffle_epi8(lo, _mm256_and_si256(v, nibble));
  const __m256i h = _mm256_shuffle_epi8(hi, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble));
  return _mm256_cmpeq_epi8(_mm256_and_si256(l, h), _mm256_setzero_si256());
}

[[gnu::target("avx2")]] inline __m256i Table(const uint8_t* t) {
  return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(t)));
}

[[gnu::target("avx2")]] inline __m256i Load(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

}  // namespace

[[gnu::target("avx2")]] void LineSieve::ScanVector(const uint8_t* s, size_t words, uint64_t* ends,
                                                   uint64_t* marks) const {
  static_assert(kLetters == 3);
  const __m256i lo0 = Table(letters_[0].lo), hi0 = Table(letters_[0].hi);
  const __m256i lo1 = Table(letters_[1].lo), hi1 = Table(letters_[1].hi);
  const __m256i lo2 = Table(letters_[2].lo), hi2 = Table(letters_[2].hi);
  const __m256i lo3 = Table(other_.lo), hi3 = Table(other_.hi);
  const __m256i end = _mm256_set1_epi8(static_cast<char>(key_));
  const size_t o0 = offsets_[0], o1 = offsets_[1], o2 = offsets_[2];
  for (size_t w = 0; w < words; ++w) {
    uint32_t e[2], m[2];
    for (int half = 0; half < 2; ++half) {
      const uint8_t* p = s + 64 * w + 32 * half;
      const __m256i v = Load(p);
      // A byte is left unmarked when one letter at least is missing and
      // the byte itself is plain.
      const __m256i missing = _mm256_or_si256(
          _mm256_or_si256(Outside(Load(p + o0), lo0, hi0), Outside(Load(p + o1), lo1, hi1)),
          Outside(Load(p + o2), lo2, hi2));
      const __m256i unmarked = _mm256_and_si256(missing, Outside(v, lo3, hi3));
      e[half] = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, end)));
      m[half] = ~static_cast<uint32_t>(_mm256_movemask_epi8(unmarked));
    }
    ends[w] = e[0] | uint64_t{e[1]} << 32;
    marks[w] = m[0] | uint64_t{m[1]} << 32;
  }
}

#else

void LineSieve::ScanVector(const uint8_t* s, size_t words, uint64_t* ends, uint64_t* marks) const {
  ScanPlain(s, words, ends, marks);
}

#endif

}  // namespace search

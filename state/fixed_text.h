#pragma once
// A text of at most N bytes of code page 850, ended by a NUL or by the end of
// the array. Every copy into it is cut at its capacity.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace state {

using Bytes = std::basic_string_view<uint8_t>;

inline Bytes AsBytes(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// The bytes of s before its first NUL, `most` at most.
inline size_t UpToNul(Bytes s, size_t most) {
  const size_t n = std::min(s.size(), most);
  if (n == 0) return 0;
  // n never exceeds s.size(), but GCC, inlining a copy from a shorter text
  // into a longer one, sees only the capacity as the bound and warns.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif
  const void* nul = std::memchr(s.data(), 0, n);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  return nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - s.data()) : n;
}

template <size_t N>
class FixedText {
 public:
  static constexpr size_t kCapacity = N;

  FixedText() { bytes_.fill(0); }
  FixedText(std::string_view s) { Assign(AsBytes(s)); }  // NOLINT: texts convert freely
  FixedText(Bytes s) { Assign(s); }                      // NOLINT

  // Copies up to the first NUL of s, cut at the capacity.
  void Assign(Bytes s) {
    // memmove: s may be this text's own bytes.
    const size_t n = UpToNul(s, N);
    if (n > 0) std::memmove(bytes_.data(), s.data(), n);
    std::memset(bytes_.data() + n, 0, N - n);
  }
  void Assign(std::string_view s) { Assign(AsBytes(s)); }
  template <size_t M>
  void Assign(const FixedText<M>& other) {
    Assign(other.View());
  }
  // Appends what fits; the rest is dropped.
  void Append(Bytes s) {
    const size_t at = Length();
    if (const size_t n = UpToNul(s, N - at); n > 0) std::memmove(bytes_.data() + at, s.data(), n);
  }
  void Append(std::string_view s) { Append(AsBytes(s)); }
  void Clear() { bytes_.fill(0); }

  size_t Length() const { return UpToNul(Bytes(bytes_.data(), N), N); }
  bool Empty() const { return bytes_[0] == 0; }
  Bytes View() const { return {bytes_.data(), Length()}; }
  std::string Str() const {
    return std::string(reinterpret_cast<const char*>(bytes_.data()), Length());
  }
  // The full array, for primitives that read up to a NUL or the end.
  const std::array<uint8_t, N>& Array() const { return bytes_; }
  std::array<uint8_t, N>& Array() { return bytes_; }
  uint8_t operator[](size_t i) const { return bytes_[i]; }
  uint8_t& operator[](size_t i) { return bytes_[i]; }

  bool operator==(const FixedText& other) const { return View() == other.View(); }

 private:
  std::array<uint8_t, N> bytes_;
};

}  // namespace state

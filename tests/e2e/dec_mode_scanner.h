#pragma once
// Follows the DEC private modes (`CSI ? Pm h` / `CSI ? Pm l`) in a program's
// output, so a test can tell which modes it left set. The emulator keeps
// some of these to itself (the SGR mouse encoding, for one), hence this
// separate view of the raw stream.
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace e2e {

class DecModeScanner {
 public:
  // Pre: `bytes` continue the stream fed so far; a sequence may be split
  // anywhere between two calls.
  void Feed(std::string_view bytes);

  // The last setting the program sent for `mode`, or nullopt if it never
  // sent one.
  std::optional<bool> Last(int mode) const;

 private:
  enum class State { kGround, kEscape, kCsiStart, kPrivate, kOtherCsi };
  void Step(unsigned char byte);
  void StepPrivate(unsigned char byte);
  void EndParameter();

  State state_ = State::kGround;
  int parameter_ = 0;
  std::vector<int> pending_;  // parameters of the sequence being read
  std::map<int, bool> modes_;
};

}  // namespace e2e

#pragma once
// The BIOS keyboard: a type-ahead queue of keystrokes (character, scan code)
// and the shift flags, as kept at 0040h:0017h. A terminal tells the
// modifiers only with each key or click, so the flags are those of the last
// key taken from the queue or of the last mouse event.
#include <cstdint>
#include <deque>
#include <optional>

namespace platform {

// Bits of the BIOS shift flags.
inline constexpr uint8_t kRightShift = 0x01;
inline constexpr uint8_t kLeftShift = 0x02;
inline constexpr uint8_t kCtrl = 0x04;
inline constexpr uint8_t kAlt = 0x08;

struct KeyStroke {
  uint8_t character = 0;  // 0 for a key without a character
  uint8_t scan = 0;       // DOS scan code (the code of an extended key)
  uint8_t shift = 0;      // shift flags held with this key
  bool operator==(const KeyStroke&) const = default;
};

class Keyboard {
 public:
  // The BIOS buffer holds 15 keystrokes; like it, further keys are dropped
  // (a backend waits for room instead of pushing them).
  static constexpr size_t kCapacity = 15;

  void Push(KeyStroke key);
  // int 16h function 01h: the waiting keystroke, left in the queue.
  std::optional<KeyStroke> Peek() const;
  // int 16h function 00h without the wait; the key's modifiers become the
  // shift flags.
  std::optional<KeyStroke> Take();
  // DOS function 0Ch: empties the type-ahead buffer. Flushes are counted:
  // a backend that holds keys read but not yet pushed (the buffer being
  // full) drops them when the count moves, as they were typed before it.
  void Flush() {
    queue_.clear();
    ++flushes_;
  }
  uint64_t Flushes() const { return flushes_; }
  // The oldest keystroke goes unread, as a flush of that one key would.
  void DropOldest() {
    if (!queue_.empty()) queue_.pop_front();
  }
  bool Empty() const { return queue_.empty(); }
  // TRUE when a keystroke with this character and scan code waits.
  bool Holds(uint8_t character, uint8_t scan) const {
    for (const KeyStroke& k : queue_)
      if (k.character == character && k.scan == scan) return true;
    return false;
  }
  bool Full() const { return queue_.size() >= kCapacity; }
  // How many keystrokes have been taken from the queue so far.
  uint64_t Taken() const { return taken_; }
  size_t Size() const { return queue_.size(); }

  uint8_t ShiftFlags() const { return shift_; }
  void SetShiftFlags(uint8_t flags) { shift_ = flags; }

 private:
  std::deque<KeyStroke> queue_;
  uint8_t shift_ = 0;
  uint64_t taken_ = 0;
  uint64_t flushes_ = 0;
};

}  // namespace platform

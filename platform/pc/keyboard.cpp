/*
 * Queues keystrokes in arrival order, dropping new ones when full, and changes the shift flags
 * when a key is taken, not when peeked.
 */
#include "platform/pc/keyboard.h"

namespace platform {

void Keyboard::Push(KeyStroke key) {
  if (queue_.size() < kCapacity) queue_.push_back(key);
}

std::optional<KeyStroke> Keyboard::Peek() const {
  if (queue_.empty()) return std::nullopt;
  return queue_.front();
}

std::optional<KeyStroke> Keyboard::Take() {
  if (queue_.empty()) return std::nullopt;
  KeyStroke key = queue_.front();
  queue_.pop_front();
  ++taken_;
  shift_ = key.shift;
  return key;
}

}  // namespace platform

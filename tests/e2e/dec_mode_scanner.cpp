/*
 * Tracks a terminal output stream byte by byte and records the last set or reset sent for a DEC
 * private mode. Feed passes bytes to Step, whose state survives between calls, so a sequence may
 * be split anywhere. StepPrivate gathers the numbers and stores them in the map when 'h' or 'l'
 * arrives, so an aborted sequence leaves no trace.
 */
#include "tests/e2e/dec_mode_scanner.h"

namespace e2e {
namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kCan = 0x18;  // CAN and SUB abort a sequence
constexpr unsigned char kSub = 0x1A;
constexpr int kMaxParameter = 99999;  // longer numbers are no mode of ours

bool IsFinal(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }

}  // namespace

void DecModeScanner::Feed(std::string_view bytes) {
  for (char c : bytes) Step(static_cast<unsigned char>(c));
}

std::optional<bool> DecModeScanner::Last(int mode) const {
  auto it = modes_.find(mode);
  if (it == modes_.end()) return std::nullopt;
  return it->second;
}

void DecModeScanner::Step(unsigned char byte) {
  if (byte == kEsc) {
    state_ = State::kEscape;
    return;
  }
  if (byte == kCan || byte == kSub) {
    state_ = State::kGround;
    return;
  }
  switch (state_) {
    case State::kGround:
      return;
    case State::kEscape:
      state_ = byte == '[' ? State::kCsiStart : State::kGround;
      return;
    case State::kCsiStart:
      if (byte == '?') {
        state_ = State::kPrivate;
        parameter_ = 0;
        pending_.clear();
      } else {
        state_ = IsFinal(byte) ? State::kGround : State::kOtherCsi;
      }
      return;
    case State::kPrivate:
      StepPrivate(byte);
      return;
    case State::kOtherCsi:
      if (IsFinal(byte)) state_ = State::kGround;
      return;
  }
}

// Pre: "ESC [ ?" and possibly some parameters have been read.
void DecModeScanner::StepPrivate(unsigned char byte) {
  if (byte >= '0' && byte <= '9') {
    parameter_ = parameter_ * 10 + (byte - '0');
    // Clamping at each digit keeps the product within int: the largest value reached is 99999 * 10
    // + 9.
    if (parameter_ > kMaxParameter) parameter_ = kMaxParameter;
  } else if (byte == ';') {
    EndParameter();
  } else if (byte == 'h' || byte == 'l') {
    // The last number has no ';' after it, so it is added here before the modes are stored.
    EndParameter();
    for (int mode : pending_) modes_[mode] = byte == 'h';
    state_ = State::kGround;
  } else {
    state_ = IsFinal(byte) ? State::kGround : State::kOtherCsi;
  }
}

void DecModeScanner::EndParameter() {
  pending_.push_back(parameter_);
  parameter_ = 0;
}

}  // namespace e2e

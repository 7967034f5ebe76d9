#include "platform/terminal/alternative_keys.h"

namespace platform::terminal {

namespace {

// Extended keys (character 0) by scan code, and the key each stands for,
// with the shift flags that key carries.
struct Alternative {
  uint8_t scan;
  KeyStroke target;
};
constexpr KeyStroke kCtrlPgDn{0, 0x76, kCtrl};
constexpr KeyStroke kCtrlPgUp{0, 0x84, kCtrl};
constexpr KeyStroke kAltF1{0, 0x68, kAlt};
constexpr Alternative kAlternatives[] = {
    {0x85, kCtrlPgDn},  // F11
    {0xA1, kCtrlPgDn},  // Alt-PgDn
    {0x86, kCtrlPgUp},  // F12
    {0x99, kCtrlPgUp},  // Alt-PgUp
    {0x5E, kAltF1},     // Ctrl-F1
    {0x54, kAltF1},     // Shift-F1
};

}  // namespace

KeyStroke AlternativeKey(KeyStroke key) {
  if (key.character != 0) return key;
  for (const Alternative& a : kAlternatives)
    if (a.scan == key.scan) return a.target;
  return key;
}

std::optional<KeyStroke> WheelKey(const MouseReport& report) {
  switch (report.action) {
    case MouseReport::Action::kWheelUp:
      return KeyStroke{0, 0x48, 0};
    case MouseReport::Action::kWheelDown:
      return KeyStroke{0, 0x50, 0};
    default:
      return std::nullopt;
  }
}

}  // namespace platform::terminal

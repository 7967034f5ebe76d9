#pragma once
// Keys the reader leaves unused, standing in for keys that desktops and
// terminals often keep for themselves (Ctrl-PgUp and Ctrl-PgDn switch tabs,
// Alt-F1 opens a menu), and the mouse wheel as the cursor keys.
#include <optional>

#include "platform/keyboard.h"
#include "platform/terminal/input_parser.h"

namespace platform::terminal {

// The key to deliver for a key as parsed: its stand-in's target, or the
// key itself.
KeyStroke AlternativeKey(KeyStroke key);

// The key a wheel report scrolls by; nullopt for other reports.
std::optional<KeyStroke> WheelKey(const MouseReport& report);

}  // namespace platform::terminal

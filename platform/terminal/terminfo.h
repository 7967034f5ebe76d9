#pragma once
// What the terminal's terminfo entry says, read once at start-up: its key
// strings and its number of colours. A terminal without an entry (unknown
// or empty TERM) simply has none.
#include <vector>

#include "platform/terminal/input_parser.h"

namespace platform::terminal {

struct TerminfoFacts {
  bool found = false;
  int colors = -1;             // -1: not stated
  std::vector<ExtraKey> keys;  // escape sequences only
};

// Reads the entry for `term` (read-only; the library's current terminal is
// released again). fd is the terminal the entry describes.
TerminfoFacts ReadTerminfo(const char* term, int fd);

}  // namespace platform::terminal

#pragma once
// What the terminal's terminfo entry says, read once at start-up: its key
// strings, its number of colours and what it can do besides cell writes. A terminal without an
// entry (unknown or empty TERM) simply has none.
#include <vector>

#include "platform/terminal/input_parser.h"

namespace platform::terminal {

struct TerminfoFacts {
  bool found = false;
  int colors = -1;             // -1: not stated
  std::vector<ExtraKey> keys;  // escape sequences only
  // Named as the capabilities: the library's header has macros of the long names.
  bool bce = false;  // erased cells take the pen's colours
  bool csr = false;  // a scroll region, scrolled by IND and RI
  bool ech = false;  // ECH erases cells
  bool rep = false;  // REP repeats the character before it
  bool cup = false;  // the cursor can be put anywhere (a dumb terminal cannot)
};

// Reads the entry for `term` (read-only; the library's current terminal is
// released again). fd is the terminal the entry describes.
TerminfoFacts ReadTerminfo(const char* term, int fd);

}  // namespace platform::terminal

#pragma once
// What the reader asks the terminal as it starts, from one table: each
// question is sent when its row says, after the modes are set and before
// the first screen, and never waited for; the answers come as replies
// (input_parser.h) while the reader runs, each taken by the part that
// asked. The primary device attributes come last, as a sentinel: every
// terminal answers them, so an answer that has not come before theirs will
// not come.
//
// Under a multiplexer only what it answers itself is asked: tmux and GNU
// screen pass nothing on unless told to, and tmux takes an application
// string it does not know for the pane's title, which stays after the run.
#include <string>

namespace platform::terminal {

// What decides which questions are asked.
struct QueryConditions {
  bool pictures_auto = false;  // LISEZMOI_PICTURES leaves the way to the terminal
  bool multiplexer = false;    // under tmux or GNU screen (TMUX or STY set)
  bool gnu_screen = false;     // under GNU screen (STY set)
};

// The questions to send; empty when none is asked.
std::string StartupQueries(const QueryConditions& conditions);

}  // namespace platform::terminal

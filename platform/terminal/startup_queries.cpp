#include "platform/terminal/startup_queries.h"

namespace platform::terminal {

namespace {

struct StartupQuery {
  const char* bytes;
  bool for_pictures;       // asked only when the terminal chooses how pictures are drawn
  bool under_multiplexer;  // asked under tmux (which answers it itself)
  bool under_gnu_screen;   // asked under GNU screen (which answers it itself)
};

constexpr StartupQuery kQueries[] = {
    // Kitty graphics: a 1 x 1 RGB image the terminal is only asked to check.
    // An application string: the title of a tmux pane.
    {"\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\", true, false, false},
    // DECRQM for DECLRMM: whether left and right margins keep a scroll to
    // the PC screen's columns. A multiplexer's own margins are not asked
    // for: its rows are drawn instead.
    {"\x1b[?69$p", false, false, false},
    // XTVERSION: an xterm or tmux names itself, and takes the 256-colour
    // palette whatever its terminfo entry says. GNU screen does not answer.
    {"\x1b[>0q", false, true, false},
};

// The primary device attributes, after the others.
constexpr char kSentinel[] = "\x1b[c";

}  // namespace

std::string StartupQueries(const QueryConditions& conditions) {
  std::string out;
  for (const StartupQuery& q : kQueries) {
    if (q.for_pictures && !conditions.pictures_auto) continue;
    if (conditions.multiplexer && !q.under_multiplexer) continue;
    if (conditions.gnu_screen && !q.under_gnu_screen) continue;
    out += q.bytes;
  }
  if (!out.empty()) out += kSentinel;
  return out;
}

}  // namespace platform::terminal

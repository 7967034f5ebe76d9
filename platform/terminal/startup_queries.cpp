#include "platform/terminal/startup_queries.h"

namespace platform::terminal {

namespace {

struct StartupQuery {
  const char* bytes;
  bool for_pictures;       // asked only when the terminal chooses how pictures are drawn
  bool under_multiplexer;  // asked under tmux or GNU screen too
};

constexpr StartupQuery kQueries[] = {
    // Kitty graphics: a 1 x 1 RGB image the terminal is only asked to check.
    {"\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\", true, true},
    // DECRQM for DECLRMM: whether left and right margins keep a scroll to
    // the PC screen's columns. A multiplexer's own margins are not asked
    // for: its rows are drawn instead.
    {"\x1b[?69$p", false, false},
};

// The primary device attributes, after the others.
constexpr char kSentinel[] = "\x1b[c";

}  // namespace

std::string StartupQueries(const QueryConditions& conditions) {
  std::string out;
  for (const StartupQuery& q : kQueries) {
    if (q.for_pictures && !conditions.pictures_auto) continue;
    if (conditions.multiplexer && !q.under_multiplexer) continue;
    out += q.bytes;
  }
  if (!out.empty()) out += kSentinel;
  return out;
}

}  // namespace platform::terminal

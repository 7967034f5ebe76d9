#include "platform/terminal/terminfo.h"

#include <string>

#include "platform/terminal/key_table.h"

// The library's header defines a macro for every capability name: it comes
// last, and nothing after it uses such a name.
#include <curses.h>
#include <term.h>

namespace platform::terminal {

namespace {

struct Capability {
  const char* name;
  NamedKey key;
  uint8_t flags;
};

constexpr Capability kCursorKeys[] = {
    {"kcuu1", NamedKey::kUp, 0},
    {"kcud1", NamedKey::kDown, 0},
    {"kcuf1", NamedKey::kRight, 0},
    {"kcub1", NamedKey::kLeft, 0},
    {"khome", NamedKey::kHome, 0},
    {"kend", NamedKey::kEnd, 0},
    {"kpp", NamedKey::kPageUp, 0},
    {"knp", NamedKey::kPageDown, 0},
    {"kich1", NamedKey::kInsert, 0},
    {"kdch1", NamedKey::kDelete, 0},
    {"kcbt", NamedKey::kBackTab, kLeftShift},
};

// Function key capabilities kf1.. in blocks of twelve; xterm's entries give
// the shifted keys as kf13-kf24, Ctrl as kf25-kf36 and Alt as kf49-kf60.
struct FunctionBlock {
  int first;
  uint8_t flags;
};
constexpr FunctionBlock kFunctionBlocks[] = {{1, 0}, {13, kLeftShift}, {25, kCtrl}, {49, kAlt}};

bool HasString(const char* name) {
  const char* value = tigetstr(name);
  return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

void AddKey(std::vector<ExtraKey>& keys, const char* name, NamedKey key, uint8_t flags) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return;
  std::string sequence(value);
  std::optional<KeyStroke> stroke = NamedKeyStroke(key, flags);
  if (sequence.size() >= 2 && sequence[0] == '\x1b' && stroke) keys.push_back({sequence, *stroke});
}

}  // namespace

TerminfoFacts ReadTerminfo(const char* term, int fd) {
  TerminfoFacts facts;
  if (term == nullptr || *term == '\0') return facts;
  int error = 0;
  if (setupterm(term, fd, &error) != OK) return facts;
  facts.found = true;
  facts.colors = tigetnum("colors");
  if (facts.colors < 0) facts.colors = -1;
  facts.bce = tigetflag("bce") > 0;
  // The writer scrolls with the VT100's own IND and RI inside the region.
  facts.csr = HasString("csr") && HasString("ind") && HasString("ri");
  facts.ech = HasString("ech");
  facts.rep = HasString("rep");
  facts.cup = HasString("cup");
  for (const Capability& c : kCursorKeys) AddKey(facts.keys, c.name, c.key, c.flags);
  for (const FunctionBlock& block : kFunctionBlocks) {
    for (int i = 0; i < 12; ++i) {
      std::string name = "kf" + std::to_string(block.first + i);
      const auto key = static_cast<NamedKey>(static_cast<int>(NamedKey::kF1) + i);
      AddKey(facts.keys, name.c_str(), key, block.flags);
    }
  }
  del_curterm(cur_term);
  return facts;
}

}  // namespace platform::terminal

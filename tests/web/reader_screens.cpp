// The reader's own screen after keys, for the browser test to hold the web
// edition's pages against: the whole reader on the headless machine, its
// document from a file, no mouse pointer (the browser draws none).
//   reader_screens DOCUMENT [KEY...]
// KEY is a named key (Tab, ShiftTab, Enter, Esc, Up, Down, PgUp, PgDn, Home,
// End, Left, Right, F1, AltF1, AltI, CtrlHome, CtrlPgUp, CtrlPgDn,
// CtrlF, Backspace) or a text typed as it is. Prints the
// 2000 cells (character, attribute) as 8000 hex digits.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/pc/machine.h"
#include "startup/program.h"
#include "tests/scan_codes.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: reader_screens DOCUMENT [KEY...]\n");
    return 2;
  }
  using namespace scan_codes;
  const std::map<std::string, uint8_t> extended = {
      {"ShiftTab", kShiftTabKey}, {"Up", kUpKey},     {"Down", kDownKey}, {"PgUp", kPgUpKey},
      {"PgDn", kPgDnKey},         {"Home", kHomeKey}, {"End", kEndKey},   {"Left", kLeftKey},
      {"Right", kRightKey},       {"F1", kF1},        {"AltF1", kAltF1},  {"AltI", kAltI},
      {"CtrlHome", kCtrlHome},    {"CtrlPgUp", kCtrlPgUp},
      {"CtrlPgDn", kCtrlPgDn},
  };
  const std::map<std::string, uint8_t> characters = {
      {"Tab", 9}, {"Enter", 13}, {"Esc", 27}, {"CtrlF", 6}, {"Backspace", 8}};
  platform::HeadlessBackend backend;
  backend.SetStallLimitMs(2'000);
  for (int i = 2; i < argc; ++i) {
    const std::string key = argv[i];
    if (auto e = extended.find(key); e != extended.end())
      backend.Extended(e->second);
    else if (auto c = characters.find(key); c != characters.end())
      backend.Char(c->second);
    else
      backend.Type(key);
  }
  std::string cells;
  backend.Inspect([&cells](const platform::Machine& pc) {
    static const char kHex[] = "0123456789abcdef";
    for (uint8_t b : pc.video.TextMemory()) {
      cells += kHex[b >> 4];
      cells += kHex[b & 15];
    }
  });
  platform::Machine pc(backend);
  pc.mouse.SetInstalled(false);
  pc.dos.SetProgramPath(argv[1]);
  pc.dos.SetEnvironment(
      {"LISEZMOI_TRUST=deny", "XDG_STATE_HOME=/nonexistent", "HOME=/nonexistent"});
  try {
    startup::RunProgram(pc, {});
  } catch (const platform::ScriptExhausted&) {
  }
  if (cells.empty()) {
    std::fprintf(stderr, "the reader ended before it waited for a key\n");
    return 1;
  }
  std::printf("%s\n", cells.c_str());
  return 0;
}

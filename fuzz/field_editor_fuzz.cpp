// Fuzz target: the field editor of the dialogs on any key sequence. The
// first bytes choose the mode letter, the width, the keys switched on and
// the initial text; each further byte is a key: below 80h the character,
// from 80h one of the extended keys. Enter and Esc are pressed after them,
// so every edit ends. Nothing may crash, write outside its field or the
// screen, or loop without reading input.
#include <cstdint>
#include <string_view>

#include "platform/headless/headless_backend.h"
#include "platform/pc/machine.h"
#include "platform/pc/scan_codes.h"
#include "print/field_editor.h"
#include "screen/devices.h"

namespace {

constexpr char kModes[] = {'A', 'a', 'N', 'n', 'H', 'h', 'O', 'o', 'X'};
constexpr std::string_view kKeyNames[] = {
    "F1",  "F2",   "F3",  "F4",   "F5",   "F6",   "F7",  "F8",     "F9",    "F0",  "F11",
    "F12", "HOME", "FIN", "PGUP", "PGDW", "HAUT", "BAS", "GAUCHE", "DROIT", "BKS", "DEL"};
namespace scan = platform::scan;
constexpr uint8_t kScans[] = {
    scan::kF1,       scan::kF2,       scan::kF3,     scan::kF4,     scan::kF5,  scan::kF6,
    scan::kF7,       scan::kF8,       scan::kF9,     scan::kF10,    scan::kF11, scan::kF12,
    scan::kHome,     scan::kEnd,      scan::kPgUp,   scan::kPgDn,   scan::kUp,  scan::kDown,
    scan::kLeft,     scan::kRight,    scan::kInsert, scan::kDelete, scan::kX,   scan::kI,
    scan::kCtrlLeft, scan::kCtrlRight};  // Alt-X, Alt-I

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  platform::HeadlessBackend backend;
  backend.SetStallLimitMs(1'000);
  platform::Machine pc(backend);
  screen::Devices d(pc);
  print::FieldEditor editor(d);
  const char mode = kModes[data[0] % sizeof kModes];
  const uint16_t width = data[1] % 100;
  const uint32_t enabled = data[2] | data[3] << 8 | data[4] << 16;
  for (size_t k = 0; k < print::kEditKeyCount; ++k)
    if (enabled >> k & 1) editor.EnableEditKey(kKeyNames[k]);
  const size_t initial_length = std::min<size_t>(data[5] % 100, size - 6);
  const state::Bytes initial(data + 6, initial_length);
  for (size_t i = 6 + initial_length; i < size; ++i) {
    if (data[i] < 0x80)
      backend.Char(data[i]);
    else
      backend.Extended(kScans[data[i] % sizeof kScans]);
  }
  backend.Char(13).Char(27);
  state::FixedText<80> result;
  int16_t field_index = 0, exit_key = 0;
  const screen::Cell at{1 + data[1] % 25, 1 + data[2] % 80};
  try {
    editor.EditField(3, 2, width, at, 0x1F, initial, mode, result, field_index, exit_key);
  } catch (const platform::ScriptExhausted&) {
    // The keys ran out before the editor ended: not a fault.
  }
  return 0;
}

// The terminal input parser over arbitrary bytes: it must always make
// progress, never read past its input, and once the escape delay has
// passed never ask for more.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/pc/codepage.h"
#include "platform/terminal/input_parser.h"

namespace {

void Drain(const platform::terminal::InputParser& parser, std::string_view bytes, bool expired) {
  using Status = platform::terminal::ParseResult::Status;
  while (!bytes.empty()) {
    const platform::terminal::ParseResult r = parser.Parse(bytes, expired);
    if (r.status == Status::kNeedMore) {
      if (expired) __builtin_trap();
      return;  // the rest waits for more bytes
    }
    if (r.status != Status::kEvent || r.used == 0 || r.used > bytes.size()) __builtin_trap();
    bytes.remove_prefix(r.used);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const platform::Glyphs glyphs(platform::CodePage::k850, false);
  static const platform::terminal::InputParser utf8(glyphs, true);
  static const platform::terminal::InputParser latin1(glyphs, false);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (bool expired : {false, true}) {
    Drain(utf8, bytes, expired);
    Drain(latin1, bytes, expired);
  }
  return 0;
}

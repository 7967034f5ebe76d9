/*
 * Turns the process's environment into the settings the terminal backend runs with, in two steps.
 * CurrentEnvironment gathers the raw strings and the locale's codeset; ParseOptions then
 * interprets the values it is handed, keeping a default where a variable gives nothing usable. A
 * codeset other than UTF-8 also goes through EightBitSetOf, which probes iconv one byte at a time.
 */
#include "platform/terminal/terminal_options.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <string_view>

namespace platform::terminal {

namespace {

constexpr int kMaxEscDelayMs = 5000;

bool IsUtf8(std::string_view codeset) {
  std::string folded;
  for (char c : codeset)
    if (c != '-' && c != '_') folded += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return folded == "UTF8";
}

// The whole value must be a number in range: "50ms", "" and "6000" all give the fallback, with no
// clamping to the limit.
int ParseDelay(const char* value, int fallback) {
  if (value == nullptr) return fallback;
  std::string_view s(value);
  int ms = 0;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), ms);
  if (error != std::errc() || end != s.data() + s.size() || ms < 0 || ms > kMaxEscDelayMs)
    return fallback;
  return ms;
}

}  // namespace

EightBitSet EightBitSetOf(const std::string& codeset) {
  EightBitSet set = AsciiSet();
  iconv_t cd = iconv_open("UTF-32LE", codeset.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return set;
  for (int b = 0x80; b < 256; ++b) {
    char in = static_cast<char>(b);
    unsigned char out[8] = {};
    char* in_at = &in;
    char* out_at = reinterpret_cast<char*>(out);
    size_t in_left = 1, out_left = sizeof out;
    // Returns the converter to its initial state, so that a byte rejected in the previous round
    // cannot affect this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // A byte counts only if it alone makes exactly one four-byte unit; the lead byte of a
    // multibyte character fails here as incomplete input.
    if (iconv(cd, &in_at, &in_left, &out_at, &out_left) == static_cast<size_t>(-1) ||
        out_left != sizeof out - 4)
      continue;
    const char32_t c = out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24;
    if (c >= 0xA0) set[b] = c;  // C1 controls show nothing
  }
  iconv_close(cd);
  return set;
}

TerminalOptions ParseOptions(const EnvironmentValues& v) {
  TerminalOptions o;
  o.code_page = CodePageFromSetting(v.code_page);
  o.utf8 = IsUtf8(v.codeset);
  if (!o.utf8) o.eight_bit = EightBitSetOf(v.codeset);
  const std::string_view term = v.term ? v.term : "";
  o.colour_setting = ColourSettingFrom(v.colours);
  o.colors =
      ChooseColorMode(term, v.colorterm ? v.colorterm : "", v.terminfo_colors, o.colour_setting);
  // The Linux console prints the final byte of DECSCUSR as a character.
  o.cursor_shapes = term != "linux" && !term.starts_with("linux-");
  o.esc_delay_ms = ParseDelay(v.esc_delay, o.esc_delay_ms);
  o.ready_mark = v.ready_mark != nullptr && std::string_view(v.ready_mark) == "1";
  o.multiplexer = v.tmux != nullptr || v.sty != nullptr;
  o.gnu_screen = v.sty != nullptr;
  return o;
}

EnvironmentValues CurrentEnvironment(int terminfo_colors) {
  EnvironmentValues v;
  v.code_page = getenv("LISEZMOI_CODEPAGE");
  v.colorterm = getenv("COLORTERM");
  v.colours = getenv("LISEZMOI_COLOURS");
  v.term = getenv("TERM");
  v.esc_delay = getenv("LISEZMOI_ESC_DELAY");
  v.ready_mark = getenv("LISEZMOI_READY_MARK");
  v.tmux = getenv("TMUX");
  v.sty = getenv("STY");
  v.terminfo_colors = terminfo_colors;
  const char* current = setlocale(LC_CTYPE, nullptr);
  // Copied because a later setlocale call may overwrite the string returned.
  std::string previous = current ? current : "C";
  // Must be read while the environment's locale is in force; if that locale cannot be set, the
  // codeset stays empty.
  if (setlocale(LC_CTYPE, "")) v.codeset = nl_langinfo(CODESET);
  setlocale(LC_CTYPE, previous.c_str());
  return v;
}

}  // namespace platform::terminal

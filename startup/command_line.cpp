#include "startup/command_line.h"

#include "screen/waits.h"

namespace startup {

namespace {

// Each argument is read into an 81-character buffer.
constexpr size_t kArgumentCapacity = 80;

// Leading decimal digits; a text without any converts to 0.
uint16_t ToUnsigned(std::string_view digits) {
  uint16_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') break;
    value = static_cast<uint16_t>(value * 10 + (c - '0'));
  }
  return value;
}

}  // namespace

std::vector<std::string> SplitArguments(std::span<const std::string> argv) {
  std::vector<std::string> out;
  for (const std::string& word : argv) {
    if (word.empty() || word[0] != '/') {
      out.push_back(word);
      continue;
    }
    size_t start = 0;
    while (start < word.size()) {
      size_t next = word.find('/', start + 1);
      if (next == std::string::npos) next = word.size();
      out.push_back(word.substr(start, next - start));
      start = next;
    }
  }
  return out;
}

void ReadCommandLine(std::span<const std::string> arguments, state::MemvVars& vars) {
  vars.SnowFree = false;
  vars.MonoDisplay = false;
  vars.StartChapterName.Clear();
  for (const std::string& whole : arguments) {
    if (whole.empty()) break;
    std::string argument = whole.substr(0, kArgumentCapacity);
    vars.StartChapterName.Assign(argument);
    std::string upper = argument;
    for (char& c : upper) c = static_cast<char>(screen::Waits::UpperCase(static_cast<uint8_t>(c)));
    if (upper == "/CGA") {
      vars.SnowFree = true;
    } else if (upper == "/NB") {
      vars.MonoDisplay = true;
    } else if (upper.starts_with("/F")) {
      vars.StartBackground = ToUnsigned(std::string_view(argument).substr(2, 3));
    } else {
      continue;  // a chapter name
    }
    vars.StartChapterName.Clear();
  }
}

}  // namespace startup

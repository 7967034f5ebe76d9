#pragma once
// What the list tests share: documents of numbered chapters, and reading
// the list window and the whole screen back.
#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "lists/list_window.h"
#include "platform/headless/headless_backend.h"
#include "platform/pc/machine.h"
#include "tests/scan_codes.h"
#include "tests/startup/reader_fixture.h"

namespace lists {

// Window rows 3 to 23, columns 2 to 79 in the writer's default frame.
inline constexpr int kTop = 3, kLeft = 2;
using namespace scan_codes;  // NOLINT: the key names read as in a script

// Entry i of a directory of `count` chapters: "K001" ... then "Sommaire",
// which sorts last.
inline std::string EntryName(int i, int count) {
  if (i == count) return "Sommaire";
  char name[16];
  std::snprintf(name, sizeof name, "K%03d", i);
  return name;
}

// `count` chapters, each saying which it is on its first line.
inline std::vector<tools::Chapter> Numbered(int count) {
  std::vector<tools::Chapter> chapters;
  for (int i = 1; i <= count; ++i) {
    const std::string name = EntryName(i, count);
    chapters.push_back(startup::Page(name, {"page " + name}));
  }
  return chapters;
}

// A text chapter whose tag lines (letters, value) come before its lines.
inline tools::Chapter Tagged(std::string_view name,
                             std::vector<std::pair<std::string, std::string>> tags,
                             const std::vector<std::string>& lines) {
  tools::Chapter c = tools::Chapter::Text(name);
  for (const auto& [letters, value] : tags) c.Tag(letters, value);
  for (const std::string& l : lines) c.Line(l);
  c.End();
  return c;
}

// The 20 entry cells of a list row, and the name they should hold.
inline std::string EntryCells(const platform::Machine& m, int row) {
  return platform::ScreenSpan(m, row, 32, 20);
}
inline std::string Padded(std::string name) {
  name.resize(20, ' ');
  return name;
}

// The entry cells of the 15 list rows when the script reaches this point.
inline void KeepEntries(startup::ReaderFixture& r, std::vector<std::string>& rows) {
  r.backend.Inspect([&rows](const platform::Machine& m) {
    for (int row = kListFirstRow; row <= kListLastRow; ++row) rows.push_back(EntryCells(m, row));
  });
}

struct Screen {
  std::array<uint8_t, 2 * platform::kCells> cells{};
  bool operator==(const Screen&) const = default;
};
inline void KeepScreen(startup::ReaderFixture& r, Screen& out) {
  r.backend.Inspect([&out](const platform::Machine& m) { out.cells = m.video.TextMemory(); });
}

}  // namespace lists

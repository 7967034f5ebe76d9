#pragma once
// The whole reader on the headless machine, on a document built with the
// writer: a script of keys and clicks, inspections of the screen at the
// moments the reader waits, and the exit code.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/pc/machine.h"
#include "startup/program.h"
#include "tests/scan_codes.h"
#include "tools/docwriter/docwriter.h"

extern "C" char** environ;

namespace startup {

struct ReaderFixture {
  platform::HeadlessBackend backend;
  platform::Machine pc{backend};
  std::string path;

  explicit ReaderFixture(std::vector<tools::Chapter> chapters,
                         uint8_t key = state::kDefaultScrambleKey,
                         platform::AdapterKind adapter = platform::AdapterKind::kVga)
      : backend(adapter) {
    static int serial = 0;
    path = std::string(::testing::TempDir()) + "/reader" + std::to_string(::getpid()) + "_" +
           std::to_string(++serial);
    tools::DocumentPlan plan;
    plan.chapters = std::move(chapters);
    plan.key = key;
    std::string error = tools::SaveDocument(path, plan);
    EXPECT_EQ(error, "");
    pc.dos.SetProgramPath(path);
    // The test's environment, without what would make the reader read or
    // keep the user's own files or settings: no state directory unless a
    // test names one.
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
      const std::string_view entry(*e);
      if (!entry.starts_with("HOME=") && !entry.starts_with("XDG_STATE_HOME=") &&
          !entry.starts_with("LISEZMOI_"))
        env.emplace_back(entry);
    }
    pc.dos.SetEnvironment(std::move(env));
  }
  ~ReaderFixture() { ::unlink(path.c_str()); }

  int Run(std::vector<std::string> args = {}) { return RunProgram(pc, args); }
  // Alt-X then O: the reader ends normally.
  void Quit() { backend.Extended(scan_codes::kAltX).Char('o'); }
  // Keeps the text of a screen row when the script reaches this point.
  void Keep(std::string& out, int row, int column = 1, int count = 80) {
    backend.Inspect([&out, row, column, count](const platform::Machine& m) {
      out = platform::ScreenSpan(m, row, column, count);
    });
  }
  void KeepAttr(uint8_t& out, int row, int column) {
    backend.Inspect([&out, row, column](const platform::Machine& m) {
      out = platform::ScreenAttr(m, row, column);
    });
  }
};

// A chapter in the writer's default frame (window rows 3 to 23, columns 2
// to 79) with the lines given.
inline tools::Chapter Page(std::string_view name, std::vector<std::string> lines,
                           uint8_t kind = 'T') {
  tools::Chapter c = tools::Chapter::Text(name, kind);
  for (const std::string& l : lines) c.Line(l);
  c.End();
  return c;
}

}  // namespace startup

#pragma once
// Documents for tests: written with the document writer into a temporary
// file and opened as the viewer opens its own, with a recording stand-in
// for the screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "document/chapter_lookup.h"
#include "document/container.h"
#include "document/line_store.h"
#include "document/reader_ui.h"
#include "platform/pc/dos.h"
#include "state/shared_state.h"
#include "tools/docwriter/docwriter.h"

namespace testdoc {

struct RecordingUi : document::ReaderUi {
  std::vector<uint32_t> counts;
  std::vector<std::pair<char, std::string>> boxes;
  std::vector<std::string> calls;  // "save", "box", "restore" in order
  std::function<void()> on_box;    // to look at the reader's state as the box opens

  void ShowLineNumber(uint32_t n) override { counts.push_back(n); }
  void MessageBox(char kind, state::Bytes text) override {
    boxes.emplace_back(kind, std::string(text.begin(), text.end()));
    calls.push_back("box");
    if (on_box) on_box();
  }
  void SaveScreen() override { calls.push_back("save"); }
  void RestoreScreen() override { calls.push_back("restore"); }
};

// A file name of its own for every test, also across test processes: the
// same test of two builds run at once (or of two checkouts) must not share
// a file.
inline std::string TempPath(const std::string& what) {
  static int serial = 0;
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  return ::testing::TempDir() + "/" + name + "." + std::to_string(::getpid()) + "." + what +
         std::to_string(serial++);
}

inline std::string Text(state::Bytes b) { return std::string(b.begin(), b.end()); }

// A plan's document on disk, opened; lines are released and the file
// removed at the end.
struct OpenedDocument {
  explicit OpenedDocument(const tools::DocumentPlan& plan) : path(TempPath("doc")) {
    written = tools::WriteDocument(plan);
    EXPECT_EQ(written.error, "");
    EXPECT_EQ(tools::SaveDocument(path, plan), "");
    vars.Document.ScrambleKey = plan.key;
    opened = document::OpenDocument(dos, path, vars.Document);
  }
  ~OpenedDocument() {
    document::ReleaseLines(vars.Page);
    if (vars.Document.IsOpen()) dos.Close(vars.Document.handle);
    std::remove(path.c_str());
  }

  // Finds the chapter and loads it from `start_line` into an empty list.
  bool Load(std::string_view name, uint32_t start_line = 1) {
    uint32_t position = 0;
    if (!lookup.FindChapter(name, false, position)) return false;
    document::ReleaseLines(vars.Page);
    vars.Page.View.StartLine = start_line;
    lookup.LoadChapter(position);
    return true;
  }

  // The stored lines up to their NULs, the end line included.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const state::LineNode* n = vars.Page.View.FirstLine; n; n = n->NextLine())
      out.push_back(Text(n->Text()));
    return out;
  }

  std::string path;
  tools::WrittenDocument written;
  platform::Dos dos;
  state::MemvVars vars;
  RecordingUi ui;
  document::ChapterLookup lookup{dos, vars.Document, vars.Page, ui};
  bool opened = false;
};

inline tools::DocumentPlan Plan(std::vector<tools::Chapter> chapters) {
  tools::DocumentPlan plan;
  plan.chapters = std::move(chapters);
  return plan;
}

}  // namespace testdoc

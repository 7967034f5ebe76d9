#pragma once
// Sources held in memory, built as lisezmoi-build builds them, and the
// result read back through the reader's own chapter store.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "document/chapter_lookup.h"
#include "document/container.h"
#include "document/line_store.h"
#include "platform/pc/codepage.h"
#include "tests/document/document_fixture.h"
#include "tools/authoring/document_compiler.h"

namespace tools {

using Files = std::map<std::string, std::string>;

inline ReadFile FromMemory(Files files) {
  return [files = std::move(files)](const std::string& path) -> std::optional<std::string> {
    auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  };
}

// Builds "doc/main.lzm" of `files`, alone unless `options` says otherwise.
inline BuildResult Build(Files files, BuildOptions options = {}) {
  options.read = FromMemory(std::move(files));
  if (!options.host) options.host = HostChoice{HostChoice::Kind::kBare, {}, {}, 0};
  return BuildDocument("doc/main.lzm", options);
}

inline BuildResult BuildMain(const std::string& main, BuildOptions options = {}) {
  return Build({{"doc/main.lzm", main}}, std::move(options));
}

inline std::string Messages(const BuildResult& r) {
  std::string out;
  for (const Diagnostic& d : r.diagnostics.Sorted()) out += FormatDiagnostic(d, r.tolerant) + "\n";
  return out;
}

// A built document on disk, opened by the reader's modules.
struct ReadBack {
  explicit ReadBack(const WrittenDocument& doc) : path(testdoc::TempPath("built")) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(doc.bytes.data()),
               static_cast<std::streamsize>(doc.bytes.size()));
    opened = document::OpenDocument(dos, path, vars.Document);
  }
  ~ReadBack() {
    document::ReleaseLines(vars.Page);
    if (vars.Document.IsOpen()) dos.Close(vars.Document.handle);
    std::remove(path.c_str());
  }
  // Loads the chapter: its record in CurrentChapter, its lines in the list.
  bool Load(std::string_view utf8_name) {
    uint32_t position = 0;
    ByteString name = platform::ToCodePage(platform::CodePage::k850, utf8_name);
    if (!lookup.FindChapter(state::Bytes(name), false, position)) return false;
    document::ReleaseLines(vars.Page);
    vars.Page.View.StartLine = 1;
    lookup.LoadChapter(position);
    return true;
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const state::LineNode* n = vars.Page.View.FirstLine; n; n = n->NextLine())
      out.push_back(testdoc::Text(n->Text()));
    return out;
  }
  const state::ChapterDescriptor& Chapter() const { return vars.Page.CurrentChapter; }

  std::string path;
  platform::Dos dos;
  state::MemvVars vars;
  testdoc::RecordingUi ui;
  document::ChapterLookup lookup{dos, vars.Document, vars.Page, ui};
  bool opened = false;
};

}  // namespace tools

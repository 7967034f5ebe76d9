// Fuzz target: any file as the program file. It is opened as the document,
// its directory listed, every record's chapter read, and names looked up;
// then the inspection command lists it and shows its first chapter. Nothing
// may crash, hang or touch memory outside its buffers.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "document/chapter_lookup.h"
#include "document/container.h"
#include "document/line_store.h"
#include "document/scramble.h"
#include "fuzz/memory_file.h"
#include "platform/pc/dos.h"
#include "tools/dump/chapter_dump.h"

namespace {

struct NullUi : document::ReaderUi {
  void ShowLineNumber(uint32_t) override {}
  void MessageBox(char, state::Bytes) override {}
  void SaveScreen() override {}
  void RestoreScreen() override {}
};

constexpr uint32_t kMaxRecordsRead = 64;  // keeps each input quick

void Exercise(platform::Dos& dos, const std::string& path) {
  state::MemvVars vars;
  vars.Page.Heap.Limit =
      1 << 22;  // a damaged chapter meets the memory path, not the machine's limit
  NullUi ui;
  document::OpenDocument(dos, path, vars.Document);
  if (!vars.Document.IsOpen()) return;
  document::ChapterLookup lookup(dos, vars.Document, vars.Page, ui);
  uint32_t count = std::min(lookup.RecordCount(), kMaxRecordsRead);
  for (uint32_t k = 1; k <= count; ++k) {
    lookup.ReadRecord(k);
    state::ChapterRecord found = vars.Page.FoundRecord;
    document::ReleaseLines(vars.Page);
    vars.Page.View.StartLine = k;
    lookup.LoadChapter(found.ChapterPosition);
    uint32_t position = 0;
    lookup.FindChapter(found.ChapterName.View(), true, position);
  }
  document::ReleaseLines(vars.Page);
  dos.Close(vars.Document.handle);
}

// The key a listing without --key read with: the one its note names when
// it guessed (the note is its first message), else the setting's (or the
// default).
std::optional<std::string> KeyReadWith(const platform::Dos& dos, std::string_view messages) {
  constexpr std::string_view kPrefix = "lisezmoi-dump: ", kNote = "note: read with the key 0x";
  if (messages.starts_with(kPrefix)) messages.remove_prefix(kPrefix.size());
  unsigned key = 0;
  if (messages.starts_with(kNote) &&
      std::sscanf(std::string(messages.substr(kNote.size(), 2)).c_str(), "%2x", &key) == 1)
    return std::to_string(key);
  const document::KeyChoice choice = document::ScrambleKeyFrom(dos);
  if (!choice.ok) return std::nullopt;
  return std::to_string(choice.key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One file in memory per fuzzing process, rewritten for every input.
  static fuzz::MemoryFile file("document");
  if (!file.Write(data, size)) return 0;
  const std::string path = file.Path();
  platform::Dos dos;
  Exercise(dos, path);
  std::ostringstream out, err;
  tools::RunDump({path}, out, err);
  std::string first =
      size > 59 + 20 ? std::string(reinterpret_cast<const char*>(data) + 59, 20) : "Sommaire";
  // The key the listing read with is given to the chapter's run, which
  // would otherwise judge the same first chapters again to the same end.
  if (std::optional<std::string> key = KeyReadWith(dos, err.str()))
    tools::RunDump({"--key=" + *key, path, first}, out, err);
  else
    tools::RunDump({path, first}, out, err);
  return 0;
}

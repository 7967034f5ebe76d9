#pragma once
// A source document as read: its chapters with their records and stored
// lines, the blocks of bytes held as they are, and the document's settings.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "state/chapter.h"
#include "tools/authoring/diagnostics.h"
#include "tools/authoring/run_policy.h"

namespace tools {

// A whole file read (text or binary), or why it could not be.
struct FileText {
  FileText(std::optional<std::string> t, std::string reason = {})
      : text(std::move(t)), why(std::move(reason)) {}
  FileText(std::nullopt_t) {}
  std::optional<std::string> text;
  std::string why;  // when there is no text; may be empty
  // "cannot read \"path\"", and the reason when there is one.
  std::string Failure(std::string_view what, const std::string& path) const;
};
using ReadFile = std::function<FileText(const std::string& path)>;
ReadFile ReadFromDisk();

// What the document is put behind.
struct HostChoice {
  enum class Kind { kReader, kMzStub, kBare };
  Kind kind = Kind::kReader;
  std::string path;                 // kReader: the reader's file; empty: the default reader
  std::optional<ByteString> bytes;  // kReader: the reader itself, instead of a file
  uint32_t stub_length = 512;       // kMzStub
};

// One stored line of a chapter: its place in the chapter's body and in its
// source file.
struct StoredLine {
  int line = 0;                     // in the chapter's file
  uint32_t offset = 0;              // of its first byte in the body
  uint32_t length = 0;              // without its NUL
  bool text = true;                 // false: a tag line written as a directive
  std::vector<int> button_columns;  // where each button opens in the source line
};

// Where a chapter set one of its fields. It is in the chapter's own file:
// a chapter ends before the text of another file begins.
struct FieldPlace {
  std::string name;
  int line = 0;
  int column = 0;
};

struct SourceChapter {
  Location where;                // the header
  ByteString name;               // code page 850, at most 20 bytes
  std::string written;           // the name as the source writes it
  bool keep_name_bytes = false;  // the name holds a NUL: stored byte for byte
  state::ChapterRecord record;
  std::vector<FieldPlace> field_at;  // where the chapter set each field, the last time
  // Where the defaults the chapter started from were set, shared by the
  // chapters between two @default lines.
  std::shared_ptr<const std::map<std::string, Location, std::less<>>> default_at;
  ByteString body;  // the stored lines, each with its NUL; no end line
  std::vector<StoredLine> lines;
  bool end_line = true;
  std::optional<int64_t> position;    // from the document's start: the data is elsewhere
  std::optional<ByteString> data_of;  // the data is that chapter's
  std::optional<uint32_t> picture_length;
  std::optional<std::string> picture_file;  // resolved path
  std::optional<size_t> slot;               // 1-based place in the directory
  int aliases = 0;                          // @alias directives so far

  Location At(const std::string& field) const;
  Location LineAt(const StoredLine& l) const { return {where.file, l.line, 0}; }
};

struct RawBlock {
  Location where;
  ByteString bytes;
};

struct SourceDocument {
  std::string main_file;
  std::vector<std::variant<SourceChapter, RawBlock>> items;  // in data order
  std::optional<HostChoice> host;
  Location host_at;
  std::optional<uint8_t> key;
  std::optional<ByteString> banner, reserved;
  std::optional<int64_t> dir_end;  // from DirStart
  bool tolerant = false;
  bool unreadable = false;  // the main file could not be read: nothing to check
  Diagnostics diagnostics;
};

}  // namespace tools

#pragma once
// From a source to a document: reads the source, checks what its author
// may have got wrong, loads its pictures and writes the document behind
// the host it asks for (a copy of the reader by default).
#include <optional>
#include <string>

#include "tools/authoring/source_model.h"
#include "tools/docwriter/docwriter.h"

namespace tools {

struct BuildOptions {
  ReadFile read = ReadFromDisk();
  std::optional<HostChoice> host;  // overrides the source's @reader
  // The reader used when neither the options nor the source name one;
  // empty: there is none, and a document that needs one is an error.
  std::string default_reader;
  std::optional<uint8_t> key;                         // overrides the source's @key
  uint8_t fallback_key = state::kDefaultScrambleKey;  // when neither gives one
  bool tolerant = false;  // mistakes are only warnings, as with @tolerant
};

struct BuildResult {
  bool ok = false;
  bool tolerant = false;  // the source asked for mistakes to be only warnings
  Diagnostics diagnostics;
  WrittenDocument document;  // when ok
};

BuildResult BuildDocument(const std::string& main_file, const BuildOptions& options);

// The same, from a source already read.
BuildResult CompileSource(SourceDocument source, const BuildOptions& options);

}  // namespace tools

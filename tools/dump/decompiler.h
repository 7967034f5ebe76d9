#pragma once
// Takes a document apart into a source that builds back into the same file,
// byte for byte: its chapters with their records, tags and lines, its
// pictures as PCX files, the DOS program in front of it, and whatever else
// the file holds (bytes no record reaches, a damaged header) written so
// that the rebuilt file holds it too.
#include <string>
#include <vector>

#include "state/fixed_text.h"
#include "tools/authoring/run_policy.h"

namespace tools {

inline constexpr const char* kDecompiledSource = "document.lzm";

struct SideFile {
  std::string name;  // relative to the source
  ByteString bytes;
};

struct Decompiled {
  std::string error;  // the file holds no document to take apart
  std::string source;
  std::vector<SideFile> files;
  std::vector<std::string> notes;    // what a reader of the source should know
  bool verified = false;             // building the source gave back the file
  bool behind_linux_reader = false;  // it builds so given that reader (--reader)
};

Decompiled Decompile(state::Bytes file, uint8_t key);

}  // namespace tools

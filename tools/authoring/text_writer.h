#pragma once
// The inverse of the text compiler: writes stored bytes as source text that
// compiles back to exactly those bytes, codes spelled out, runs written as
// the characters they stand for wherever the compiler would store them the
// same way.
#include <string>

#include "state/fixed_text.h"
#include "tools/authoring/text_compiler.h"

namespace tools {

struct WriteContext {
  Markers markers;
  bool compress = false;   // the text is compiled with compressed runs
  bool text_line = false;  // a chapter line: it must not read as a header or a directive
  bool name = false;       // a chapter name: a leading blank must survive the header's trim
};

std::string WriteText(state::Bytes bytes, const WriteContext& context);
// The same text appended to `out`.
void AppendText(std::string& out, state::Bytes bytes, const WriteContext& context);

}  // namespace tools

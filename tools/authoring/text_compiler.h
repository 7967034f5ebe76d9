#pragma once
// Turns the text of a source line (UTF-8, with codes in braces) into the
// bytes a document stores.
//   literal characters     their code page 850 bytes
//   {{  }}                 a brace
//   {1E} {yellow on blue}  a colour change: 0Dh and the attribute
//   {tab} or a tab         09h, four blanks on screen
//   {40*═} {3*x41}         a run: FFh, the count, the character
//   {x41}                  one byte as it is
//   {}                     nothing (it only parts runs)
//   |                      inside a button, the start of its hidden target
// Runs of one literal character are compressed when the context asks for
// it; codes never are.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/authoring/line_scanner.h"
#include "tools/authoring/run_policy.h"

namespace tools {

struct TextContext {
  Markers markers;         // the chapter's buttons; none for names and tags
  bool compress = false;   // compress runs of literal characters
  bool text_line = false;  // a chapter line: its first byte must not read as a tag or an end
  bool allow_nul = false;  // {x00} allowed (a name stored byte for byte)
};

struct TextError {
  size_t column = 0;  // 1-based, in characters of the source line
  std::string message;
};

struct CompiledText {
  ByteString bytes;                // when there is no error
  std::optional<TextError> error;  // the first error
  std::vector<TextError> errors;   // every error, in the order of the line
  // Characters code page 850 does not hold that were written as their
  // nearest equivalent (’ as ', … as ...), each once.
  std::u32string replaced;
};

CompiledText CompileText(std::string_view source, const TextContext& context);

}  // namespace tools

#pragma once
// The directives that write a chapter's tag lines, at their place among its
// text lines: one for each row of the tag table (document/tag_table.h),
//   @title T  @author A  @date D  @previous NAME  @next NAME  @note NAME
//   @alias NAME==TARGET (the first is alias 1, the tenth alias 0)
//   @keybar   @page-length N
// and @tag XYZ VALUE for any other three letters. A tag line is F0h, the
// three letters, and a space and the value when there is one.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/fixed_text.h"
#include "tools/authoring/text_compiler.h"

namespace tools {

bool IsTagDirective(std::string_view name);
std::vector<std::string> TagDirectiveNames();

struct CompiledTag {
  ByteString line;                    // without its NUL
  std::optional<TextError> error;     // the first, column within the line
  std::vector<TextError> errors;      // every one, in the order of the line
  std::vector<std::string> mistakes;  // over-long names
  std::u32string replaced;            // characters given their nearest equivalent
};

// `aliases` counts the chapter's @alias directives so far.
CompiledTag CompileTagDirective(std::string_view name, std::string_view value, int& aliases);

// The directive line that stores exactly `line` (a tag line: F0h and at
// least three more bytes), or nullopt when none does and it must be
// written as a text line. `aliases` as above.
std::optional<std::string> DescribeTagLine(state::Bytes line, int& aliases);

}  // namespace tools

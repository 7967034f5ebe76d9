#pragma once
// Screen cells as HTML text: every glyph escaped, one span for each run of
// cells in one attribute (classes fN and bN for the 16 PC colours, k for
// blinking), and the cells of a button inside a link.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/codepage.h"

namespace web {

// `text` (UTF-8) with &, <, >, " and ' written as character references.
std::string EscapeHtml(std::string_view text);

// The CSS classes of an attribute: "f14 b1", "f15 b4 k".
std::string AttributeClasses(uint8_t attr);

// A link over the cells `first` to `last` (0-based, inclusive) of a row.
struct CellLink {
  int first = 0, last = 0;
  std::string href;
};

// `count` cells (character, attribute) as HTML, glyphs of code page 850.
std::string CellsHtml(const uint8_t* cells, int count, const platform::Glyphs& glyphs,
                      const std::vector<CellLink>& links = {});

// The glyphs of cells, escaped, with no colour: the plain text of a line,
// from a table made once of each byte's escaped UTF-8.
class GlyphsHtml {
 public:
  explicit GlyphsHtml(const platform::Glyphs& glyphs);
  void Append(std::string& out, const uint8_t* cells, int count) const;

 private:
  struct Entry {
    uint8_t length = 0;
    char bytes[7] = {};
  };
  Entry table_[256];
};

// Bytes as the text of a JavaScript string literal (without its quotes):
// each byte one character of the same code, so that the page reads the
// code page bytes back with charCodeAt.
std::string ByteString(const uint8_t* bytes, size_t count);
void AppendByteString(std::string& out, const uint8_t* bytes, size_t count);

}  // namespace web

#include "tools/web/html_text.h"

#include <algorithm>
#include <cstring>

namespace web {

std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string AttributeClasses(uint8_t attr) {
  std::string out = "f" + std::to_string(attr & 0x0F) + " b" + std::to_string((attr >> 4) & 0x07);
  if (attr & 0x80) out += " k";
  return out;
}

std::string CellsHtml(const uint8_t* cells, int count, const platform::Glyphs& glyphs,
                      const std::vector<CellLink>& links) {
  std::string out;
  size_t next_link = 0;
  const CellLink* open_link = nullptr;
  int k = 0;
  while (k < count) {
    if (!open_link && next_link < links.size() && links[next_link].first == k) {
      open_link = &links[next_link++];
      out += "<a href=\"" + EscapeHtml(open_link->href) + "\">";
    }
    // A run ends at a change of attribute and at either end of a link.
    const uint8_t attr = cells[2 * k + 1];
    int end = k + 1;
    while (end < count && cells[2 * end + 1] == attr && !(open_link && end > open_link->last) &&
           !(!open_link && next_link < links.size() && links[next_link].first == end))
      ++end;
    out += "<span class=\"" + AttributeClasses(attr) + "\">";
    for (int c = k; c < end; ++c) out += EscapeHtml(glyphs.Utf8(cells[2 * c]));
    out += "</span>";
    k = end;
    if (open_link && k > open_link->last) {
      out += "</a>";
      open_link = nullptr;
    }
  }
  if (open_link) out += "</a>";
  return out;
}

GlyphsHtml::GlyphsHtml(const platform::Glyphs& glyphs) {
  for (int b = 0; b < 256; ++b) {
    const std::string escaped = EscapeHtml(glyphs.Utf8(static_cast<uint8_t>(b)));
    Entry& e = table_[b];
    e.length = static_cast<uint8_t>(std::min(escaped.size(), sizeof e.bytes));
    std::copy_n(escaped.begin(), e.length, e.bytes);
  }
}

void GlyphsHtml::Append(std::string& out, const uint8_t* cells, int count) const {
  // The line is made in a buffer of its own, then appended at once.
  char line[sizeof(Entry::bytes) * 256];
  size_t n = 0;
  for (int k = 0; k < count; ++k) {
    const Entry& e = table_[cells[2 * k]];
    if (n + sizeof e.bytes > sizeof line) {
      out.append(line, n);
      n = 0;
    }
    std::memcpy(line + n, e.bytes, sizeof e.bytes);
    n += e.length;
  }
  out.append(line, n);
}

std::string ByteString(const uint8_t* bytes, size_t count) {
  std::string out;
  AppendByteString(out, bytes, count);
  return out;
}

void AppendByteString(std::string& out, const uint8_t* bytes, size_t count) {
  static const char kHex[] = "0123456789abcdef";
  const auto plain = [](uint8_t b) {
    return b >= 0x20 && b < 0x7F && b != '"' && b != '\\' && b != '<' && b != '>';
  };
  size_t i = 0;
  while (i < count) {
    // Plain ASCII goes as it is, a run at a time.
    size_t run = i;
    while (run < count && plain(bytes[run])) ++run;
    out.append(reinterpret_cast<const char*>(bytes + i), run - i);
    if (run == count) break;
    const uint8_t b = bytes[run];
    if (b >= 0x80) {  // U+0080 to U+00FF in UTF-8
      const char utf8[2] = {static_cast<char>(0xC0 | (b >> 6)),
                            static_cast<char>(0x80 | (b & 0x3F))};
      out.append(utf8, 2);
    } else {
      const char esc[4] = {'\\', 'x', kHex[b >> 4], kHex[b & 15]};
      out.append(esc, 4);
    }
    i = run + 1;
  }
}

}  // namespace web

#include "tools/web/html_text.h"

#include <algorithm>
#include <cstring>

namespace web {

namespace {

void AppendEscapedHtml(std::string& out, std::string_view text) {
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
}

}  // namespace

std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendEscapedHtml(out, text);
  return out;
}

std::string AttributeClasses(uint8_t attr) {
  std::string out = "f" + std::to_string(attr & 0x0F) + " b" + std::to_string((attr >> 4) & 0x07);
  if (attr & 0x80) out += " k";
  return out;
}

std::string CellsHtml(const uint8_t* cells, int count, const platform::Glyphs& glyphs,
                      const std::vector<CellLink>& links) {
  // The opening tag of a run in each attribute, made once.
  static const std::vector<std::string> kOpen = [] {
    std::vector<std::string> open(256);
    for (int a = 0; a < 256; ++a)
      open[a] = "<span class=\"" + AttributeClasses(static_cast<uint8_t>(a)) + "\">";
    return open;
  }();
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
    out += kOpen[attr];
    for (int c = k; c < end; ++c) AppendEscapedHtml(out, glyphs.Utf8(cells[2 * c]));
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
  // Each byte as it goes in the string, made once: plain ASCII as it is,
  // U+0080 to U+00FF in UTF-8, the rest as \x escapes.
  struct Table {
    char bytes[256][4];
    uint8_t length[256];
    Table() {
      static const char kHex[] = "0123456789abcdef";
      for (int b = 0; b < 256; ++b) {
        char* e = bytes[b];
        if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\' && b != '<' && b != '>') {
          e[0] = static_cast<char>(b);
          length[b] = 1;
        } else if (b >= 0x80) {
          e[0] = static_cast<char>(0xC0 | (b >> 6));
          e[1] = static_cast<char>(0x80 | (b & 0x3F));
          length[b] = 2;
        } else {
          e[0] = '\\', e[1] = 'x', e[2] = kHex[b >> 4], e[3] = kHex[b & 15];
          length[b] = 4;
        }
      }
    }
  };
  static const Table kTable;
  // A piece at a time in a buffer of its own, then appended at once.
  constexpr size_t kPiece = 256;
  char piece[kPiece * 4];
  for (size_t i = 0; i < count; i += kPiece) {
    const size_t end = std::min(count, i + kPiece);
    size_t n = 0;
    for (size_t k = i; k < end; ++k) {
      std::memcpy(piece + n, kTable.bytes[bytes[k]], 4);
      n += kTable.length[bytes[k]];
    }
    out.append(piece, n);
  }
}

}  // namespace web

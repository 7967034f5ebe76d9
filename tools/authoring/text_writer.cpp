#include "tools/authoring/text_writer.h"

#include <vector>

#include "document/chapter_reader.h"
#include "tools/authoring/source_chars.h"
#include "tools/authoring/values.h"

namespace tools {

namespace {

struct Token {
  enum Kind { kLiteral, kRun, kCode } kind;
  uint8_t byte = 0;  // literal: the byte; run: the character
  size_t count = 1;  // run: its count
  std::string text;  // code: its source form
};

// Runs are written out as their characters, which reads best, while a
// group holds at most a screen's width of them and the line at most three
// screens' widths in all; longer ones keep their run codes, so that a
// source never grows much beyond what its lines store.
constexpr size_t kLongestLiteralGroup = 80;
constexpr size_t kLiteralRunsPerLine = 240;

std::string RawByte(uint8_t b) { return "{x" + Hex(b, 2) + "}"; }

std::string CharText(uint8_t b) { return std::string(LiteralUtf8(b)); }

std::string RunText(uint8_t c, size_t count) {
  std::string what = LiteralChar(c) ? CharText(c) : std::string("x") + Hex(c, 2);
  return std::string("{") + std::to_string(count) + "*" + what + "}";
}

Token Code(std::string text) { return Token{Token::kCode, 0, 0, std::move(text)}; }

// A colour code from data[i]: its source form and its length; a code cut by
// the end of the line, or one the compiler would write otherwise, is
// written byte by byte.
std::pair<std::string, size_t> ColourCode(state::Bytes data, size_t i) {
  if (i + 1 >= data.size()) return {RawByte(state::kColourCode), 1};
  uint8_t x = data[i + 1];
  // Attribute 0 is written in three bytes; 0Dh and a NUL (in a name) is not a code.
  if (x == 0) return {RawByte(state::kColourCode), 1};
  if (x != state::kColourCode) return {std::string("{") + Hex(x, 2) + "}", 2};
  if (i + 2 >= data.size()) return {RawByte(state::kColourCode) + RawByte(state::kColourCode), 2};
  uint8_t y = data[i + 2];
  if (y == state::kColourCode) return {"{0D}", 3};
  if (y == kZeroColourFiller) return {"{00}", 3};
  return {RawByte(state::kColourCode) + RawByte(state::kColourCode) + RawByte(y), 3};
}

std::vector<Token> Tokenize(state::Bytes data, const Markers& markers) {
  std::vector<Token> tokens;
  LineScanner scanner(markers);
  size_t i = 0;
  auto take = [&](size_t n) {
    for (size_t k = 0; k < n; ++k) scanner.Take(data[i + k]);
    i += n;
  };
  while (i < data.size()) {
    uint8_t b = data[i];
    if (b == state::kColourCode) {
      auto [text, n] = ColourCode(data, i);
      tokens.push_back(Code(std::move(text)));
      take(n);
    } else if (b == state::kRunEscape) {
      // Inside a button's visible text a written "|" would hide the rest:
      // a run of them stays a run.
      if (i + 2 >= data.size())
        for (size_t k = i; k < data.size(); ++k) tokens.push_back(Code(RawByte(data[k])));
      else if (data[i + 2] == '|' && scanner.HidesNext())
        tokens.push_back(Code(RunText('|', data[i + 1])));
      else
        tokens.push_back(Token{Token::kRun, data[i + 2], data[i + 1], {}});
      take(std::min<size_t>(3, data.size() - i));
    } else if (b == state::kTab) {
      tokens.push_back(Code("{tab}"));
      take(1);
    } else if (b == state::kHiddenTarget && scanner.HidesNext()) {
      tokens.push_back(Code("|"));
      take(1);
    } else if (b == '|' && scanner.HidesNext()) {
      tokens.push_back(Code(RawByte(b)));
      take(1);
    } else {
      tokens.push_back(LiteralChar(b) ? Token{Token::kLiteral, b, 1, {}} : Code(RawByte(b)));
      take(1);
    }
  }
  return tokens;
}

std::string LiteralText(uint8_t b, size_t count) {
  std::string one = b == '{' ? "{{" : b == '}' ? "}}" : CharText(b);
  std::string out;
  for (size_t k = 0; k < count; ++k) out += one;
  return out;
}

// Tokens [from, to) are all of one character. When the compiler would
// store that many literal characters exactly as they are stored, they are
// written as characters; otherwise every run is written as a code and the
// literal characters in pieces too short to be compressed.
std::string GroupText(const std::vector<Token>& tokens, size_t from, size_t to, bool compress,
                      size_t& literal_budget) {
  const uint8_t c = tokens[from].byte;
  size_t total = 0;
  ByteString stored;
  for (size_t k = from; k < to; ++k) {
    total += tokens[k].count;
    if (tokens[k].kind == Token::kRun)
      stored += ByteString{state::kRunEscape, static_cast<uint8_t>(tokens[k].count), c};
    else
      stored.push_back(c);
  }
  ByteString policy;
  if (compress)
    AppendRun(policy, c, total);
  else
    policy.append(total, c);
  if (policy == stored) {
    if (total < kShortestRun) return LiteralText(c, total);
    if (total <= kLongestLiteralGroup && total <= literal_budget) {
      literal_budget -= total;
      return LiteralText(c, total);
    }
    std::string out;
    for (size_t k = from; k < to; ++k)
      out += tokens[k].kind == Token::kRun ? RunText(c, tokens[k].count) : LiteralText(c, 1);
    return out;
  }

  std::string out;
  size_t literal = 0;  // literal characters written since the last code
  for (size_t k = from; k < to; ++k) {
    if (tokens[k].kind == Token::kRun) {
      out += RunText(c, tokens[k].count);
      literal = 0;
      continue;
    }
    if (compress && literal == kShortestRun - 1) {
      out += "{}";
      literal = 0;
    }
    out += LiteralText(c, 1);
    ++literal;
  }
  return out;
}

// A character that would be read as structure at the start of a line or
// a name is written as a code there: a literal one as its byte, a stored
// run of it as a run.
void GuardStart(std::vector<Token>& tokens, const WriteContext& context) {
  if (tokens.empty() || tokens[0].kind == Token::kCode) return;
  uint8_t b = tokens[0].byte;
  bool guard = context.text_line ? (b == ':' || b == '@' || b == document::kEndMark)
                                 : context.name && b == ' ';
  if (!guard) return;
  tokens[0] = Code(tokens[0].kind == Token::kRun ? RunText(b, tokens[0].count) : RawByte(b));
}

// Most lines hold only characters that stand for themselves, no marker,
// no run long enough to be compressed and nothing to guard: they are
// written as they are.
std::optional<std::string> PlainText(state::Bytes bytes, const WriteContext& context) {
  if (bytes.empty() || bytes.back() == ' ') return std::nullopt;
  uint8_t first = bytes[0];
  if (context.text_line && (first == ':' || first == '@' || first == document::kEndMark))
    return std::nullopt;
  if (context.name && first == ' ') return std::nullopt;
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  size_t same = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    uint8_t b = bytes[i];
    std::string_view text = LiteralUtf8(b);
    if (text.empty() || b == '{' || b == '}' || b == '|' || b == context.markers.open ||
        b == context.markers.close)
      return std::nullopt;
    same = i > 0 && bytes[i - 1] == b ? same + 1 : 1;
    if (context.compress && same >= kShortestRun) return std::nullopt;
    out.append(text);
  }
  return out;
}

}  // namespace

std::string WriteText(state::Bytes bytes, const WriteContext& context) {
  if (std::optional<std::string> plain = PlainText(bytes, context)) return *plain;
  std::vector<Token> tokens = Tokenize(bytes, context.markers);
  GuardStart(tokens, context);
  std::string out;
  size_t literal_budget = kLiteralRunsPerLine;
  for (size_t k = 0; k < tokens.size();) {
    const Token& t = tokens[k];
    if (t.kind == Token::kCode) {
      out += t.text;
      ++k;
      continue;
    }
    // Only characters a source writes as themselves are ever compressed.
    bool grouped = context.compress && Compressible(t.byte, context.markers) && LiteralChar(t.byte);
    size_t end = k + 1;
    while (grouped && end < tokens.size() && tokens[end].kind != Token::kCode &&
           tokens[end].byte == t.byte)
      ++end;
    if (grouped)
      out += GroupText(tokens, k, end, true, literal_budget);
    else
      out += t.kind == Token::kRun ? RunText(t.byte, t.count) : LiteralText(t.byte, 1);
    k = end;
  }
  // Editors drop trailing blanks; an empty code keeps them.
  if (!out.empty() && out.back() == ' ') out += "{}";
  return out;
}

}  // namespace tools

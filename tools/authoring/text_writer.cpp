#include "tools/authoring/text_writer.h"

#include <charconv>
#include <vector>

#include "document/chapter_reader.h"
#include "tools/authoring/source_chars.h"
#include "tools/authoring/values.h"

namespace tools {

namespace {

// A code's source form is kept in the line's one buffer of code texts, not
// in a string of its own: a decompiled document makes a token for every
// byte it writes.
struct Token {
  enum Kind : uint8_t { kLiteral, kRun, kCode } kind;
  uint8_t byte = 0;  // literal: the byte; run: the character
  size_t count = 1;  // run: its count
  size_t from = 0;   // code: where its source form starts in Tokens::codes
  size_t size = 0;   // code: its length
};

struct Tokens {
  std::vector<Token> list;
  std::string codes;  // every code's source form, one after the other

  std::string_view Text(const Token& t) const {
    return std::string_view(codes).substr(t.from, t.size);
  }
};

std::string_view AsChars(state::Bytes b) {
  return {reinterpret_cast<const char*>(b.data()), b.size()};
}

// Runs are written out as their characters, which reads best, while a
// group holds at most a screen's width of them and the line at most three
// screens' widths in all; longer ones keep their run codes, so that a
// source never grows much beyond what its lines store.
constexpr size_t kLongestLiteralGroup = 80;
constexpr size_t kLiteralRunsPerLine = 240;

void RawByte(std::string& out, uint8_t b) {
  out += "{x";
  AppendHex(out, b, 2);
  out += '}';
}

void RunText(std::string& out, uint8_t c, size_t count) {
  char digits[24];
  out += '{';
  out.append(digits, std::to_chars(digits, std::end(digits), count).ptr);
  out += '*';
  if (LiteralChar(c)) {
    out += LiteralUtf8(c);
  } else {
    out += 'x';
    AppendHex(out, c, 2);
  }
  out += '}';
}

void LiteralText(std::string& out, uint8_t b, size_t count) {
  std::string_view one = b == '{' ? "{{" : b == '}' ? "}}" : LiteralUtf8(b);
  if (one.size() == 1)
    out.append(count, one[0]);
  else
    for (size_t k = 0; k < count; ++k) out += one;
}

// Starts a code token whose source form the caller appends to `t.codes`;
// EndCode closes it.
void StartCode(Tokens& t) { t.list.push_back(Token{Token::kCode, 0, 0, t.codes.size(), 0}); }
void EndCode(Tokens& t) { t.list.back().size = t.codes.size() - t.list.back().from; }

void CodeText(Tokens& t, std::string_view text) {
  StartCode(t);
  t.codes += text;
  EndCode(t);
}

void RawByteCode(Tokens& t, uint8_t b) {
  StartCode(t);
  RawByte(t.codes, b);
  EndCode(t);
}

// A colour code from data[i], its source form appended to `out`; returns
// its length. A code cut by the end of the line, or one the compiler would
// write otherwise, is written byte by byte.
size_t ColourCode(std::string& out, state::Bytes data, size_t i) {
  // Attribute 0 is written in three bytes; 0Dh and a NUL (in a name) is not a code.
  if (i + 1 >= data.size() || data[i + 1] == 0) {
    RawByte(out, state::kColourCode);
    return 1;
  }
  uint8_t x = data[i + 1];
  if (x != state::kColourCode) {
    out += '{';
    AppendHex(out, x, 2);
    out += '}';
    return 2;
  }
  if (i + 2 >= data.size()) {
    RawByte(out, state::kColourCode);
    RawByte(out, state::kColourCode);
    return 2;
  }
  uint8_t y = data[i + 2];
  if (y == state::kColourCode) {
    out += "{0D}";
  } else if (y == kZeroColourFiller) {
    out += "{00}";
  } else {
    RawByte(out, state::kColourCode);
    RawByte(out, state::kColourCode);
    RawByte(out, y);
  }
  return 3;
}

Tokens Tokenize(state::Bytes data, const Markers& markers) {
  Tokens tokens;
  tokens.list.reserve(data.size());
  LineScanner scanner(markers);
  size_t i = 0;
  auto take = [&](size_t n) {
    for (size_t k = 0; k < n; ++k) scanner.Take(data[i + k]);
    i += n;
  };
  while (i < data.size()) {
    uint8_t b = data[i];
    if (b == state::kColourCode) {
      StartCode(tokens);
      size_t n = ColourCode(tokens.codes, data, i);
      EndCode(tokens);
      take(n);
    } else if (b == state::kRunEscape) {
      // Inside a button's visible text a written "|" would hide the rest:
      // a run of them stays a run.
      if (i + 2 >= data.size()) {
        for (size_t k = i; k < data.size(); ++k) RawByteCode(tokens, data[k]);
      } else if (data[i + 2] == '|' && scanner.HidesNext()) {
        StartCode(tokens);
        RunText(tokens.codes, '|', data[i + 1]);
        EndCode(tokens);
      } else {
        tokens.list.push_back(Token{Token::kRun, data[i + 2], data[i + 1]});
      }
      take(std::min<size_t>(3, data.size() - i));
    } else if (b == state::kTab) {
      CodeText(tokens, "{tab}");
      take(1);
    } else if (b == state::kHiddenTarget && scanner.HidesNext()) {
      CodeText(tokens, "|");
      take(1);
    } else if (b == '|' && scanner.HidesNext()) {
      RawByteCode(tokens, b);
      take(1);
    } else {
      if (LiteralChar(b))
        tokens.list.push_back(Token{Token::kLiteral, b});
      else
        RawByteCode(tokens, b);
      take(1);
    }
  }
  return tokens;
}

// The bytes the compiler stores for tokens [from, to), all of character c,
// and those it would store for that many literal characters, compressed,
// are the same.
bool StoredAsCompressed(const std::vector<Token>& tokens, size_t from, size_t to, uint8_t c,
                        size_t total) {
  ByteString stored;
  for (size_t k = from; k < to; ++k) {
    if (tokens[k].kind == Token::kRun)
      stored += {state::kRunEscape, static_cast<uint8_t>(tokens[k].count), c};
    else
      stored.push_back(c);
  }
  ByteString policy;
  AppendRun(policy, c, total);
  return policy == stored;
}

// Tokens [from, to) are all of one character. When the compiler would
// store that many literal characters exactly as they are stored, they are
// written as characters; otherwise every run is written as a code and the
// literal characters in pieces too short to be compressed.
void GroupText(std::string& out, const std::vector<Token>& tokens, size_t from, size_t to,
               size_t& literal_budget) {
  const uint8_t c = tokens[from].byte;
  size_t total = 0;
  for (size_t k = from; k < to; ++k) total += tokens[k].count;
  if (StoredAsCompressed(tokens, from, to, c, total)) {
    if (total < kShortestRun) return LiteralText(out, c, total);
    if (total <= kLongestLiteralGroup && total <= literal_budget) {
      literal_budget -= total;
      return LiteralText(out, c, total);
    }
    for (size_t k = from; k < to; ++k) {
      if (tokens[k].kind == Token::kRun)
        RunText(out, c, tokens[k].count);
      else
        LiteralText(out, c, 1);
    }
    return;
  }

  size_t literal = 0;  // literal characters written since the last code
  for (size_t k = from; k < to; ++k) {
    if (tokens[k].kind == Token::kRun) {
      RunText(out, c, tokens[k].count);
      literal = 0;
      continue;
    }
    if (literal == kShortestRun - 1) {
      out += "{}";
      literal = 0;
    }
    LiteralText(out, c, 1);
    ++literal;
  }
}

// A character that would be read as structure at the start of a line or
// a name is written as a code there: a literal one as its byte, a stored
// run of it as a run.
void GuardStart(Tokens& tokens, const WriteContext& context) {
  if (tokens.list.empty() || tokens.list[0].kind == Token::kCode) return;
  const Token first = tokens.list[0];
  uint8_t b = first.byte;
  bool guard = context.text_line ? (b == ':' || b == '@' || b == document::kEndMark)
                                 : context.name && b == ' ';
  if (!guard) return;
  StartCode(tokens);
  if (first.kind == Token::kRun)
    RunText(tokens.codes, b, first.count);
  else
    RawByte(tokens.codes, b);
  EndCode(tokens);
  tokens.list[0] = tokens.list.back();
  tokens.list.pop_back();
}

// Most lines hold only characters that stand for themselves, no marker,
// no run long enough to be compressed and nothing to guard: they are
// written as they are, into `out`. False, with `out` as it was, for any
// other line.
bool PlainText(std::string& out, state::Bytes bytes, const WriteContext& context) {
  if (bytes.empty() || bytes.back() == ' ') return false;
  uint8_t first = bytes[0];
  if (context.text_line && (first == ':' || first == '@' || first == document::kEndMark))
    return false;
  if (context.name && first == ' ') return false;
  const int open = context.markers.open ? *context.markers.open : -1;
  const int close = context.markers.close ? *context.markers.close : -1;
  const size_t start = out.size();
  size_t ascii_from = 0;  // bytes from here on are printable ASCII, not appended yet
  size_t same = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    uint8_t b = bytes[i];
    same = i > 0 && bytes[i - 1] == b ? same + 1 : 1;
    if (b == '{' || b == '}' || b == '|' || b == open || b == close ||
        (context.compress && same >= kShortestRun)) {
      out.resize(start);
      return false;
    }
    // Printable ASCII stands for itself and is appended a stretch at a time.
    if (b >= 0x20 && b < 0x7F) continue;
    std::string_view text = LiteralUtf8(b);
    if (text.empty()) {
      out.resize(start);
      return false;
    }
    out.append(AsChars(bytes.substr(ascii_from, i - ascii_from)));
    out += text;
    ascii_from = i + 1;
  }
  out.append(AsChars(bytes.substr(ascii_from)));
  return true;
}

}  // namespace

void AppendText(std::string& out, state::Bytes bytes, const WriteContext& context) {
  if (PlainText(out, bytes, context)) return;
  Tokens tokens = Tokenize(bytes, context.markers);
  GuardStart(tokens, context);
  const size_t start = out.size();
  size_t literal_budget = kLiteralRunsPerLine;
  const std::vector<Token>& list = tokens.list;
  for (size_t k = 0; k < list.size();) {
    const Token& t = list[k];
    if (t.kind == Token::kCode) {
      out += tokens.Text(t);
      ++k;
      continue;
    }
    // Only characters a source writes as themselves are ever compressed.
    bool grouped = context.compress && Compressible(t.byte, context.markers) && LiteralChar(t.byte);
    size_t end = k + 1;
    while (grouped && end < list.size() && list[end].kind != Token::kCode &&
           list[end].byte == t.byte)
      ++end;
    // A lone literal character is stored as itself whatever the policy.
    if (grouped && (end > k + 1 || t.kind == Token::kRun))
      GroupText(out, list, k, end, literal_budget);
    else if (t.kind == Token::kRun)
      RunText(out, t.byte, t.count);
    else
      LiteralText(out, t.byte, 1);
    k = end;
  }
  // Editors drop trailing blanks; an empty code keeps them.
  if (out.size() > start && out.back() == ' ') out += "{}";
}

std::string WriteText(state::Bytes bytes, const WriteContext& context) {
  std::string out;
  // Most characters take one or two bytes of UTF-8, codes a few more.
  out.reserve(bytes.size() + bytes.size() / 2);
  AppendText(out, bytes, context);
  return out;
}

}  // namespace tools

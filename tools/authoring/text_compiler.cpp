#include "tools/authoring/text_compiler.h"

#include <algorithm>
#include <array>

#include "document/chapter_reader.h"
#include "platform/pc/codepage.h"
#include "tools/authoring/source_chars.h"
#include "tools/authoring/values.h"

namespace tools {

namespace {

// Builds the stored bytes: literal characters wait in `pending` so that a
// run of them can be compressed; everything else is written at once.
class Output {
 public:
  // `size`: the source's, which its bytes seldom pass.
  Output(const TextContext& context, size_t size) : context_(context), scanner_(context.markers) {
    bytes_.reserve(size);
  }

  void Literal(uint8_t b) {
    scanner_.Take(b);
    if (count_ > 0 && b == pending_) {
      ++count_;
      return;
    }
    Flush();
    pending_ = b;
    count_ = 1;
  }
  // A stretch of characters that stand for themselves and that the scanner
  // passes over (no code byte, no marker), stored as Literal would store
  // them one by one: only stretches of one repeated character of
  // kShortestRun or more become run escapes, and the last stretch waits, as
  // a following equal character may lengthen it.
  void Plain(std::string_view run) {
    if (!context_.compress) {
      Flush();
      bytes_.append(reinterpret_cast<const uint8_t*>(run.data()), run.size());
      return;
    }
    size_t from = 0;
    if (count_ > 0 && static_cast<uint8_t>(run[0]) == pending_) {
      from = StretchEnd(run, 0);
      count_ += from;
      if (from == run.size()) return;
    }
    Flush();
    const size_t last = LastStretch(run);
    StoreStretches(run.substr(from, last - from));
    pending_ = static_cast<uint8_t>(run[last]);
    count_ = run.size() - last;
  }
  void Fixed(uint8_t b) {
    Flush();
    scanner_.Take(b);
    bytes_.push_back(b);
  }
  void Break() { Flush(); }
  const LineScanner& Scanner() const { return scanner_; }
  bool Empty() const { return bytes_.empty() && count_ == 0; }
  ByteString Take() {
    Flush();
    return std::move(bytes_);
  }

 private:
  // Where the stretch of one repeated character that ends `run` starts.
  static size_t LastStretch(std::string_view run) {
    const size_t before = run.find_last_not_of(run.back());
    return before == std::string_view::npos ? 0 : before + 1;
  }
  static size_t StretchEnd(std::string_view run, size_t from) {
    const size_t end = run.find_first_not_of(run[from], from);
    return end == std::string_view::npos ? run.size() : end;
  }
  // Appends `run`, its long stretches of one character as run escapes and
  // the rest in one piece between them.
  void StoreStretches(std::string_view run) {
    const auto* data = reinterpret_cast<const uint8_t*>(run.data());
    size_t copied = 0;
    for (size_t at = 0; at < run.size();) {
      const size_t end = StretchEnd(run, at);
      if (end - at >= kShortestRun) {
        bytes_.append(data + copied, at - copied);
        AppendRun(bytes_, data[at], end - at);
        copied = end;
      }
      at = end;
    }
    bytes_.append(data + copied, run.size() - copied);
  }

  void Flush() {
    // A marker is written out one by one, since inside a run escape it would no longer open or
    // close a button. With a count of 0 both branches append nothing.
    if (context_.compress && Compressible(pending_, context_.markers))
      AppendRun(bytes_, pending_, count_);
    else
      bytes_.append(count_, pending_);
    count_ = 0;
  }

  const TextContext& context_;
  LineScanner scanner_;
  ByteString bytes_;
  uint8_t pending_ = 0;
  size_t count_ = 0;
};

struct Cursor {
  std::string_view text;
  size_t at = 0;      // byte offset
  size_t column = 1;  // of the character at `at`

  bool Done() const { return at >= text.size(); }
  char Peek(size_t ahead = 0) const { return at + ahead < text.size() ? text[at + ahead] : '\0'; }
  // Takes one UTF-8 character; U+FFFD for an invalid byte.
  char32_t Next() {
    const auto lead = static_cast<uint8_t>(text[at]);
    ++column;
    if (lead < 0x80) {
      ++at;
      return lead;
    }
    auto [c, n] = platform::DecodeUtf8(text.substr(at));
    if (n == 0) {
      n = text.size() - at;
      c = U'\uFFFD';
    }
    at += n;
    return c;
  }
};

// Two hex digits.
std::optional<uint8_t> HexByte(std::string_view s) {
  if (s.size() != 2) return std::nullopt;
  std::optional<unsigned> high = HexDigit(s[0]), low = HexDigit(s[1]);
  if (!high || !low) return std::nullopt;
  return static_cast<uint8_t>(*high * 16 + *low);
}

// A second 0Dh announces a third byte: attribute 0Dh becomes 0D 0D 0D, and attribute 0 becomes 0D
// 0D 01, which keeps a NUL out of the line.
void WriteColour(Output& out, uint8_t attr) {
  out.Fixed(state::kColourCode);
  if (attr == state::kColourCode) {
    out.Fixed(state::kColourCode);
    out.Fixed(state::kColourCode);
  } else if (attr == 0) {
    out.Fixed(state::kColourCode);
    out.Fixed(kZeroColourFiller);
  } else {
    out.Fixed(attr);
  }
}

// The ASCII characters that stand for themselves wherever they are: all
// printable ones but the braces of codes and "|", which may start a
// button's hidden target. A chapter's markers are taken out per line.
constexpr std::array<bool, 256> kPlainAscii = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x7F; ++c) plain[c] = c != '{' && c != '}' && c != '|';
  return plain;
}();

class Compiler {
 public:
  Compiler(std::string_view source, const TextContext& context)
      : context_(context), out_(context, source.size()), plain_(kPlainAscii) {
    cur_.text = source;
    if (context.markers.open) plain_[*context.markers.open] = false;
    if (context.markers.close) plain_[*context.markers.close] = false;
  }

  // Goes on after an error, so that every error of the line is found.
  CompiledText Run() {
    while (!cur_.Done()) Step();
    CompiledText result;
    if (errors_.empty())
      result.bytes = out_.Take();
    else
      result.error = errors_.front();
    // The first error was copied into the result above, so the list can be moved now.
    result.errors = std::move(errors_);
    result.replaced = std::move(replaced_);
    return result;
  }

 private:
  void Fail(size_t column, std::string message) {
    errors_.push_back(TextError{column, std::move(message)});
  }

  // After a code found wrong: on from its "}" when it has one.
  void SkipCode() {
    size_t close = cur_.text.find('}', cur_.at);
    if (close == std::string_view::npos) return;
    cur_.column += CharCount(cur_.text.substr(cur_.at, close - cur_.at)) + 1;
    cur_.at = close + 1;
  }

  // The byte of a character, or of its one-character equivalent.
  std::optional<uint8_t> RunByte(char32_t ch) {
    if (std::optional<uint8_t> b = LiteralByte(ch)) return b;
    std::string_view near = NearestEquivalent(ch);
    // The count of a run repeats a single stored byte, so an equivalent of several characters,
    // such as "..." for an ellipsis, is refused here although Step accepts it.
    if (near.size() != 1) return std::nullopt;
    Replaced(ch);
    return static_cast<uint8_t>(near[0]);
  }

  void Replaced(char32_t ch) {
    if (replaced_.find(ch) == std::u32string::npos) replaced_.push_back(ch);
  }

  void Step() {
    if (PlainRun()) return;
    const char c = cur_.Peek();
    if ((c == '{' || c == '}') && cur_.Peek(1) == c) return Brace(c);
    if (c == '{') return Code();
    if (c == '}') {
      const size_t column = cur_.column;
      cur_.Next();
      return Fail(column, "a lone \"}\": write \"}}\" for a brace");
    }
    if (c == '\t') {
      cur_.Next();
      return out_.Fixed(state::kTab);
    }
    if (c == '|' && out_.Scanner().HidesNext()) {
      cur_.Next();
      return out_.Fixed(state::kHiddenTarget);
    }
    size_t column = cur_.column;
    char32_t ch = cur_.Next();
    std::optional<uint8_t> b = LiteralByte(ch);
    if (!b) {
      std::string_view near = NearestEquivalent(ch);
      if (near.empty()) return Fail(column, WhyNotLiteral(ch));
      Replaced(ch);
      for (char r : near) out_.Literal(static_cast<uint8_t>(r));
      return;
    }
    if (context_.text_line && out_.Empty() && *b == document::kEndMark)
      return Fail(
          column,
          "a line that starts with \"\u25A0\" (FEh) ends the chapter: write {xFE} if you mean it");
    out_.Literal(*b);
  }

  // Takes the plain characters from the cursor on in one go, where the
  // scanner stands outside a code; false when there is none.
  bool PlainRun() {
    if (!out_.Scanner().AtCode()) return false;
    const std::string_view text = cur_.text;
    size_t end = cur_.at;
    while (end < text.size() && plain_[static_cast<uint8_t>(text[end])]) ++end;
    if (end == cur_.at) return false;
    out_.Plain(text.substr(cur_.at, end - cur_.at));
    cur_.column += end - cur_.at;
    cur_.at = end;
    return true;
  }

  void Brace(char which) {
    cur_.at += 2;
    cur_.column += 2;
    out_.Literal(static_cast<uint8_t>(which));
  }

  // A code in braces, from its "{".
  void Code() {
    const size_t column = cur_.column;
    cur_.at += 1;
    cur_.column += 1;
    // Tried before the search for "}", because the repeated character may itself be a brace: in
    // "{3*}}" the first "}" is the character and the second the end.
    if (RunCode(column)) return;
    size_t close = cur_.text.find('}', cur_.at);
    if (close == std::string_view::npos)
      return Fail(column, "a \"{\" without its \"}\": write \"{{\" for a brace");
    std::string_view inner = cur_.text.substr(cur_.at, close - cur_.at);
    cur_.column += CharCount(inner) + 1;
    cur_.at = close + 1;
    Named(inner, column);
  }

  void Named(std::string_view inner, size_t column) {
    if (inner.empty()) return out_.Break();
    if (inner == "tab") return out_.Fixed(state::kTab);
    // Three characters exactly: {x1E} is a raw byte, while {0x1E} is longer and goes on to the
    // colours.
    if (inner.size() == 3 && (inner[0] == 'x' || inner[0] == 'X')) {
      std::optional<uint8_t> b = HexByte(inner.substr(1));
      if (!b) return Fail(column, "{x..} takes two hex digits");
      if (*b == 0 && !context_.allow_nul)
        return Fail(column, "a line cannot hold a NUL byte: it ends the line");
      return out_.Fixed(*b);
    }
    // A stored colour code has room for one byte, so {0x011E}, though a valid colour value, ends
    // as an unknown code.
    if (std::optional<uint16_t> attr = ParseColourText(inner); attr && *attr <= 0xFF)
      return WriteColour(out_, static_cast<uint8_t>(*attr));
    Fail(column, "unknown code {" + std::string(inner) + "}");
  }

  // {N*c} or {N*xHH}: a run. False when the code is not a run at all.
  bool RunCode(size_t column) {
    size_t i = cur_.at;
    while (i < cur_.text.size() && cur_.text[i] >= '0' && cur_.text[i] <= '9') ++i;
    // The cursor has not moved yet, so the caller can read the same text as another code: {24} has
    // no "*" and becomes colour 24h.
    if (i == cur_.at || i >= cur_.text.size() || cur_.text[i] != '*') return false;
    // The count is stored in one byte, hence the limit of 255.
    std::optional<uint32_t> count = ParseNumber(cur_.text.substr(cur_.at, i - cur_.at), 255);
    if (!count) {
      Fail(column, "a run holds at most 255 characters");
      SkipCode();
      return true;
    }
    // A separate cursor looks ahead while `cur_` stays at the count, where SkipCode and the column
    // sum below start from. Its column is not used.
    Cursor rest{cur_.text, i + 1, 0};
    std::optional<uint8_t> b;
    std::optional<uint8_t> hex =
        rest.at + 3 < cur_.text.size() ? HexByte(cur_.text.substr(rest.at + 1, 2)) : std::nullopt;
    // The hex form needs two digits and the "}" right behind them; {3*x} fails this test and
    // repeats the letter x.
    if ((rest.Peek() == 'x' || rest.Peek() == 'X') && hex && rest.Peek(3) == '}') {
      b = hex;
      rest.at += 3;
    } else if (!rest.Done()) {
      char32_t ch = rest.Next();
      b = RunByte(ch);
      if (!b) {
        Fail(column, WhyNotLiteral(ch));
        SkipCode();
        return true;
      }
    }
    // `b` is still empty here when the text ended right after the "*".
    if (!b || rest.Peek() != '}') {
      Fail(column, "a run is written {count*character} or {count*xHH}");
      SkipCode();
      return true;
    }
    if (*b == 0 && !context_.allow_nul) {
      Fail(column, "a line cannot hold a NUL byte: it ends the line");
      SkipCode();
      return true;
    }
    cur_.column += CharCount(cur_.text.substr(cur_.at, rest.at + 1 - cur_.at));
    cur_.at = rest.at + 1;
    // A run code is stored as written, even when plain bytes would be shorter: {2*a} gives FFh,
    // 02h, 61h.
    out_.Fixed(state::kRunEscape);
    out_.Fixed(static_cast<uint8_t>(*count));
    out_.Fixed(*b);
    return true;
  }

  const TextContext& context_;
  Output out_;
  std::array<bool, 256> plain_;
  Cursor cur_;
  std::vector<TextError> errors_;
  std::u32string replaced_;
};

}  // namespace

CompiledText CompileText(std::string_view source, const TextContext& context) {
  return Compiler(source, context).Run();
}

}  // namespace tools

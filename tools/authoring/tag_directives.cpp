#include "tools/authoring/tag_directives.h"

#include <algorithm>

#include "document/chapter_reader.h"
#include "state/chapter.h"
#include "tools/authoring/source_chars.h"
#include "tools/authoring/text_writer.h"
#include "tools/authoring/values.h"

namespace tools {

namespace {

constexpr size_t kMaxAliases = 10;
constexpr std::string_view kAliasSeparator = "==";

enum class Value { kText, kName, kAlias, kNone, kNumber, kAny };

struct TagRule {
  std::string_view directive;
  std::string_view letters;
  Value value;
};

constexpr TagRule kRules[] = {
    {"title", "TIT", Value::kText},         {"author", "AUT", Value::kText},
    {"date", "DAT", Value::kText},          {"previous", "PDT", Value::kName},
    {"next", "SVT", Value::kName},          {"note", "NOT", Value::kName},
    {"alias", "AL", Value::kAlias},         {"keybar", "BRO", Value::kNone},
    {"page-length", "NBL", Value::kNumber}, {"tag", "", Value::kAny},
};

const TagRule* FindRule(std::string_view directive) {
  auto it = std::find_if(std::begin(kRules), std::end(kRules),
                         [&](const TagRule& r) { return r.directive == directive; });
  return it == std::end(kRules) ? nullptr : it;
}

bool AllDigits(state::Bytes v) {
  return !v.empty() && v.size() <= 5 &&
         std::all_of(v.begin(), v.end(), [](uint8_t b) { return b >= '0' && b <= '9'; }) &&
         std::stoul(std::string(v.begin(), v.end())) <= 0xFFFF;
}

std::string Quoted(state::Bytes name) { return Cat({"\"", WriteText(name, {}), "\""}); }

void CheckName(state::Bytes name, std::vector<std::string>& mistakes) {
  if (name.size() > state::kChapterNameLength)
    mistakes.push_back(Cat({"the name ", Quoted(name), " is ", std::to_string(name.size()),
                            " bytes long; a chapter name holds at most 20"}));
}

// The three letters of @tag's value and the value after them.
std::optional<std::pair<ByteString, std::string_view>> SplitTag(std::string_view value) {
  size_t end = value.find_first_of(" \t");
  std::string_view letters = value.substr(0, end);
  CompiledText l = CompileText(letters, {});
  if (l.error || l.bytes.size() != 3) return std::nullopt;
  std::string_view rest =
      end == std::string_view::npos ? std::string_view{} : value.substr(end + 1);
  return std::pair<ByteString, std::string_view>{l.bytes, rest};
}

}  // namespace

bool IsTagDirective(std::string_view name) { return FindRule(name) != nullptr; }

CompiledTag CompileTagDirective(std::string_view name, std::string_view value, int& aliases) {
  CompiledTag out;
  const TagRule& rule = *FindRule(name);
  ByteString letters(state::AsBytes(rule.letters));
  size_t value_column = name.size() + 3;  // "@", the name, the space
  if (rule.value == Value::kAny) {
    auto split = SplitTag(value);
    if (!split) {
      out.error = TextError{value_column, "@tag takes three letters and then the value"};
      return out;
    }
    letters = split->first;
    value_column += static_cast<size_t>(split->second.data() - value.data());
    value = split->second;
  }
  CompiledText v = CompileText(value, {});
  if (v.error) {
    out.error = TextError{v.error->column + value_column - 1, v.error->message};
    return out;
  }
  const ByteString& bytes = v.bytes;
  switch (rule.value) {
    case Value::kName:
      CheckName(bytes, out.mistakes);
      break;
    case Value::kAlias: {
      size_t at = bytes.find(state::AsBytes(kAliasSeparator));
      if (at == ByteString::npos) {
        out.error = TextError{value_column, "an alias is written NAME==TARGET"};
        return out;
      }
      if (static_cast<size_t>(aliases) >= kMaxAliases) {
        out.error = TextError{1, "a chapter has at most 10 aliases"};
        return out;
      }
      CheckName(bytes.substr(0, at), out.mistakes);
      CheckName(bytes.substr(at + 2), out.mistakes);
      ++aliases;
      letters.push_back(static_cast<uint8_t>('0' + aliases % 10));
      break;
    }
    case Value::kNone:
      if (!bytes.empty())
        out.error =
            TextError{value_column, std::string("@") + std::string(name) + " takes no value"};
      break;
    case Value::kNumber:
      if (!AllDigits(bytes))
        out.error = TextError{value_column, "a page length is a number from 0 to 65535"};
      break;
    case Value::kText:
    case Value::kAny:
      break;
  }
  if (out.error) return out;
  out.line.push_back(document::kTagMark);
  out.line += letters;
  if (!bytes.empty()) {
    out.line.push_back(' ');
    out.line += bytes;
  }
  return out;
}

std::optional<std::string> DescribeTagLine(state::Bytes line, int& aliases) {
  if (line.size() < 4 || line[0] != document::kTagMark) return std::nullopt;
  state::Bytes letters = line.substr(1, 3), rest = line.substr(4);
  // Only "letters, a space, a value" or "letters" alone are what a
  // directive writes.
  if (!rest.empty() && (rest[0] != ' ' || rest.size() == 1)) return std::nullopt;
  state::Bytes value = rest.empty() ? rest : rest.substr(1);
  std::string value_text = WriteText(value, {});
  auto with_value = [&](std::string_view directive) {
    return std::string("@") + std::string(directive) + (value.empty() ? "" : " " + value_text);
  };
  std::string l(letters.begin(), letters.end());
  for (const TagRule& r : kRules) {
    if (r.value == Value::kText || r.value == Value::kName) {
      if (l == r.letters) return with_value(r.directive);
    }
  }
  if (l == "BRO" && value.empty()) return std::string("@keybar");
  if (l == "NBL" && AllDigits(value)) return with_value("page-length");
  bool alias_letters =
      l.size() == 3 && l[0] == 'A' && l[1] == 'L' && l[2] == '0' + (aliases + 1) % 10;
  if (alias_letters && static_cast<size_t>(aliases) < kMaxAliases &&
      value.find(state::AsBytes(kAliasSeparator)) != state::Bytes::npos) {
    ++aliases;
    return with_value("alias");
  }
  // Any other three letters that can be written as a word of their own.
  bool plain = std::all_of(letters.begin(), letters.end(), [](uint8_t b) {
    return LiteralChar(b) && b != ' ' && b != '{' && b != '}';
  });
  if (!plain) return std::nullopt;
  return "@tag " + WriteText(letters, {}) + (value.empty() ? "" : " " + value_text);
}

}  // namespace tools

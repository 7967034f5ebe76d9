/*
 * Converts between tag directives and the tag lines stored in a chapter, in both directions.
 * CompileTagDirective turns a name and a value into bytes, checked against the rule the tag table
 * has for that name; DescribeTagLine finds the directive that would produce given bytes. The two
 * must stay in step: a change to what one accepts or numbers has to be matched in the other, or a
 * described line no longer compiles to the same bytes. Both count aliases through the caller's
 * counter, which must start at zero for each chapter and see the lines in order.
 */
#include "tools/authoring/tag_directives.h"

#include <algorithm>

#include "document/chapter_lines.h"
#include "document/tag_table.h"
#include "state/chapter.h"
#include "tools/authoring/source_chars.h"
#include "tools/authoring/text_writer.h"
#include "tools/authoring/values.h"

namespace tools {

namespace {

using document::TagRule;
using document::TagValue;

constexpr std::string_view kAliasSeparator = "==";
// The directive for any three letters and a value: "@tag XYZ VALUE".
constexpr std::string_view kAnyTag = "tag";

// A number the reader reads whole into the rule's field: at most as many
// digits as its largest value, and no more than it.
bool IsNumber(state::Bytes v, const TagRule& rule) {
  // With a capacity of 255, "255" passes, "256" is too large and "0255" has too many digits. The
  // length and digit tests come first because std::stoul throws on text without digits or on a
  // number too large for it.
  const std::string largest = std::to_string(rule.capacity);
  return !v.empty() && v.size() <= largest.size() &&
         std::all_of(v.begin(), v.end(), [](uint8_t b) { return b >= '0' && b <= '9'; }) &&
         std::stoul(std::string(v.begin(), v.end())) <= rule.capacity;
}

std::string Quoted(state::Bytes name) { return Cat({"\"", WriteText(name, {}), "\""}); }

// An over-long name is a mistake rather than an error: it is reported, but the tag line is still
// produced.
void CheckName(state::Bytes name, const TagRule& rule, std::vector<std::string>& mistakes) {
  if (name.size() > rule.capacity)
    mistakes.push_back(
        Cat({"the name ", Quoted(name), " is ", std::to_string(name.size()),
             " bytes long; a chapter name holds at most ", std::to_string(rule.capacity)}));
}

// The three letters of @tag's value and the value after them.
std::optional<std::pair<ByteString, std::string_view>> SplitTag(std::string_view value) {
  size_t end = value.find_first_of(" \t");
  std::string_view letters = value.substr(0, end);
  // The letters are compiled before they are counted, so three means three bytes of the result,
  // however each one was written in the source.
  CompiledText l = CompileText(letters, {});
  if (l.error || l.bytes.size() != 3) return std::nullopt;
  std::string_view rest =
      end == std::string_view::npos ? std::string_view{} : value.substr(end + 1);
  return std::pair<ByteString, std::string_view>{l.bytes, rest};
}

}  // namespace

bool IsTagDirective(std::string_view name) {
  return name == kAnyTag || document::FindTagDirective(name) != nullptr;
}

std::vector<std::string> TagDirectiveNames() {
  std::vector<std::string> names{std::string(kAnyTag)};
  for (const TagRule& r : document::kTagTable) names.emplace_back(r.directive);
  return names;
}

namespace {

// The tag line, or its first error (every error when the value's text is
// wrong).
CompiledTag CompileTag(std::string_view name, std::string_view value, int& aliases) {
  CompiledTag out;
  const TagRule* rule = document::FindTagDirective(name);
  ByteString letters;
  if (rule) letters = state::AsBytes(rule->letters);
  // Columns count from 1: in "@title T" the value starts at 5 + 3 = 8. For @tag this is first the
  // column of the letters and is then moved on to the value after them.
  size_t value_column = name.size() + 3;  // "@", the name, the space
  if (!rule) {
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
  out.replaced = v.replaced;
  if (v.error) {
    for (const TextError& e : v.errors)
      out.errors.push_back(TextError{e.column + value_column - 1, e.message});
    out.error = out.errors.front();
    return out;
  }
  const ByteString& bytes = v.bytes;
  // @tag has no rule, so its value goes through unchecked, even when its letters are those of a
  // row in the table.
  if (rule) switch (rule->value) {
      case TagValue::kLookupName:
      case TagValue::kName:
        CheckName(bytes, *rule, out.mistakes);
        break;
      case TagValue::kAlias: {
        // The first separator divides the two, so a later "==" belongs to the target.
        size_t at = bytes.find(state::AsBytes(kAliasSeparator));
        if (at == ByteString::npos) {
          out.error = TextError{value_column, "an alias is written NAME==TARGET"};
          return out;
        }
        if (static_cast<size_t>(aliases) >= state::kAliasCount) {
          out.error = TextError{
              1, Cat({"a chapter has at most ", std::to_string(state::kAliasCount), " aliases"})};
          return out;
        }
        CheckName(bytes.substr(0, at), *rule, out.mistakes);
        CheckName(bytes.substr(at + 2), *rule, out.mistakes);
        // Counted only after the checks, so a rejected alias uses up no number. The digit
        // completes the tag's letters: the first alias gets '1', the ninth '9' and the tenth '0'.
        ++aliases;
        letters.push_back(static_cast<uint8_t>('0' + aliases % 10));
        break;
      }
      case TagValue::kFlag:
        if (!bytes.empty())
          out.error = TextError{value_column, Cat({"@", name, " takes no value"})};
        break;
      case TagValue::kNumber:
        if (!IsNumber(bytes, *rule))
          out.error =
              TextError{value_column, Cat({"a ", std::string(rule->what), " is a number from 0 to ",
                                           std::to_string(rule->capacity)})};
        break;
      case TagValue::kText:
        break;
    }
  if (out.error) return out;
  out.line.push_back(document::kTagMark);
  out.line += letters;
  // An empty value leaves out the space as well, which is why DescribeTagLine does not accept a
  // line that ends in a lone space.
  if (!bytes.empty()) {
    out.line.push_back(' ');
    out.line += bytes;
  }
  return out;
}

}  // namespace

CompiledTag CompileTagDirective(std::string_view name, std::string_view value, int& aliases) {
  CompiledTag out = CompileTag(name, value, aliases);
  // Parser::Tag reports only what is in `errors`, so an error set on its own must be copied there
  // or it would go unreported.
  if (out.error && out.errors.empty()) out.errors.push_back(*out.error);
  return out;
}

namespace {

// The directive that writes the tag line of `rule` holding `value`, when
// one does.
std::optional<std::string> Describe(const TagRule& rule, state::Bytes letters, state::Bytes value,
                                    int& aliases) {
  const std::string directive = Cat({"@", rule.directive});
  const std::string with_value =
      value.empty() ? directive : Cat({directive, " ", WriteText(value, {})});
  // Over-long names are not turned away here, since compiling them still yields the same line. A
  // value the directive would refuse leaves the switch, and DescribeTagLine then tries @tag.
  switch (rule.value) {
    case TagValue::kLookupName:
    case TagValue::kName:
    case TagValue::kText:
      return with_value;
    case TagValue::kFlag:
      if (value.empty()) return directive;
      break;
    case TagValue::kNumber:
      if (IsNumber(value, rule)) return with_value;
      break;
    case TagValue::kAlias:
      // The aliases in the order the directives number them.
      if (letters.back() == '0' + (aliases + 1) % 10 &&
          static_cast<size_t>(aliases) < state::kAliasCount &&
          value.find(state::AsBytes(kAliasSeparator)) != state::Bytes::npos) {
        // Advanced only when @alias is really used, which keeps the count equal to the one
        // compiling will reach. If a chapter's first alias line is numbered 2, it is written with
        // @tag and the next @alias is still 1.
        ++aliases;
        return with_value;
      }
      break;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> DescribeTagLine(state::Bytes line, int& aliases) {
  if (line.size() < 4 || line[0] != document::kTagMark) return std::nullopt;
  state::Bytes letters = line.substr(1, 3), rest = line.substr(4);
  // Only "letters, a space, a value" or "letters" alone are what a
  // directive writes.
  if (!rest.empty() && (rest[0] != ' ' || rest.size() == 1)) return std::nullopt;
  state::Bytes value = rest.empty() ? rest : rest.substr(1);
  if (const TagRule* rule =
          document::FindTag(std::string_view(reinterpret_cast<const char*>(letters.data()), 3)))
    if (std::optional<std::string> directive = Describe(*rule, letters, value, aliases))
      return directive;
  // Any other three letters that can be written as a word of their own.
  bool plain = std::all_of(letters.begin(), letters.end(), [](uint8_t b) {
    // A blank would end the letters early in SplitTag, and braces would be read as the start or
    // end of an escape.
    return LiteralChar(b) && b != ' ' && b != '{' && b != '}';
  });
  if (!plain) return std::nullopt;
  const std::string tag = Cat({"@", kAnyTag, " ", WriteText(letters, {})});
  return value.empty() ? tag : Cat({tag, " ", WriteText(value, {})});
}

}  // namespace tools

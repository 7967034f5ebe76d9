#include "tools/authoring/source_parser.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "platform/pc/codepage.h"
#include "tools/authoring/record_fields.h"
#include "tools/authoring/source_chars.h"
#include "tools/authoring/tag_directives.h"
#include "tools/authoring/text_compiler.h"
#include "tools/authoring/values.h"
#include "tools/docwriter/docwriter.h"

namespace tools {

namespace {

// The main file counts too: 32 files can be open at once, and an @include in the 32nd is refused.
// Includes recurse through File, so this also bounds the depth of the calls.
constexpr int kMaxIncludeDepth = 32;
// What Windows editors put at the start of a UTF-8 file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

enum class Place { kDocument, kChapter, kEither };

// What a directive belongs to: the document (it ends the chapter before
// it), the chapter being read, or either (a chapter's field, or, after
// @default, the defaults).
constexpr std::string_view kDocumentDirectives[] = {"include", "default",  "reader",
                                                    "key",     "banner",   "reserved-bytes",
                                                    "dir-end", "tolerant", "bytes"};
// ChapterDirective tests these by name and takes whatever is left for "no-end", so a name added
// here needs its own branch there. DocumentDirective does the same with "banner" and
// "reserved-bytes".
constexpr std::string_view kChapterDirectives[] = {"picture", "picture-length", "position",
                                                   "data-of", "slot",           "no-end"};

// Where a directive of those two lists belongs, hashed for every line.
std::optional<Place> PlaceOf(std::string_view name) {
  static const std::unordered_map<std::string_view, Place> places = [] {
    std::unordered_map<std::string_view, Place> map;
    for (std::string_view n : kDocumentDirectives) map.emplace(n, Place::kDocument);
    for (std::string_view n : kChapterDirectives) map.emplace(n, Place::kChapter);
    return map;
  }();
  auto it = places.find(name);
  if (it == places.end()) return std::nullopt;
  return it->second;
}

bool Blank(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }

// What is left is a view into `s`, not a copy; ColumnIn depends on that to find where the piece
// starts in its line.
std::string_view Trim(std::string_view s) {
  size_t from = s.find_first_not_of(" \t");
  if (from == std::string_view::npos) return {};
  size_t to = s.find_last_not_of(" \t");
  return s.substr(from, to - from + 1);
}

// The value when it is one word, blanks around it aside.
std::optional<std::string_view> OneWord(std::string_view value) {
  const std::string_view word = Trim(value);
  if (word.empty() || word.find_first_of(" \t") != std::string_view::npos) return std::nullopt;
  return word;
}

// A relative name is taken from the directory of the file that mentions it, not from the working
// directory. Normalising turns "a/../b.txt" into "b.txt", so that File's comparison of path
// strings can recognise a file it is already reading. It works on the text alone and follows no
// links.
std::string Resolve(const std::string& from_file, std::string_view name) {
  namespace fs = std::filesystem;
  fs::path p(name);
  if (p.is_relative()) p = fs::path(from_file).parent_path() / p;
  return p.lexically_normal().string();
}

std::optional<ByteString> HexBytes(std::string_view text) {
  ByteString out;
  out.reserve(text.size() / 2);
  unsigned high = 0;
  bool have_high = false;  // a digit waits for the second of its pair
  for (char c : text) {
    if (c == ' ' || c == '\t') continue;
    std::optional<unsigned> v = HexDigit(c);
    if (!v) return std::nullopt;
    if (have_high)
      out.push_back(static_cast<uint8_t>(high * 16 + *v));
    else
      high = *v;
    have_high = !have_high;
  }
  if (have_high) return std::nullopt;
  return out;
}

using Places = std::map<std::string, Location, std::less<>>;

// Notes that `name` was set at `at`, the name copied only when it is new.
Location& SetPlace(Places& places, std::string_view name, const Location& at) {
  auto it = places.find(name);
  if (it == places.end()) return places.emplace(std::string(name), at).first->second;
  return it->second = at;
}

// The same for a field of a chapter, which has few: a list, the name kept
// the first time.
FieldPlace& SetFieldPlace(std::vector<FieldPlace>& places, std::string_view name,
                          const Location& at) {
  auto it = std::find_if(places.begin(), places.end(),
                         [name](const FieldPlace& p) { return p.name == name; });
  if (it == places.end()) it = places.insert(places.end(), FieldPlace{std::string(name), 0, 0});
  it->line = at.line;
  it->column = at.column;
  return *it;
}

// Names, the banner and the reserved bytes may hold NULs: they are stored
// byte for byte.
TextContext BytesContext() {
  TextContext c;
  c.allow_nul = true;
  return c;
}

// A line of the chapter being read, a view of its file's text: a chapter
// is compiled before the file it is in is let go (at its end or at an
// include, which closes it).
struct PendingLine {
  int line;
  std::string_view text;
  std::optional<ByteString> tag;  // set for a tag directive
};

class Parser {
 public:
  Parser(SourceDocument& doc, const ReadFile& read)
      : doc_(doc), read_(read), defaults_(DefaultRecord()) {}

  void File(const std::string& path, const Location& included_at) {
    if (std::find(stack_.begin(), stack_.end(), path) != stack_.end())
      return doc_.diagnostics.Error(included_at, "\"" + path + "\" includes itself");
    if (stack_.size() >= kMaxIncludeDepth)
      return doc_.diagnostics.Error(included_at, "includes nest too deep");
    const FileText read = read_(path);
    const std::optional<std::string>& text = read.text;
    if (!text) {
      doc_.unreadable = doc_.unreadable || stack_.empty();
      return doc_.diagnostics.Error(included_at, read.Failure("", path));
    }
    std::string_view rest(*text);
    if (rest.starts_with("\xFF\xFE") || rest.starts_with("\xFE\xFF")) {
      // UTF-16, as some Windows editors save "Unicode": no line of it reads.
      doc_.unreadable = doc_.unreadable || stack_.empty();
      return doc_.diagnostics.Error(
          {path, 0, 0}, "written in UTF-16, not UTF-8: convert it first; for a file in " +
                            ConvertCommand(path, "UTF-16"));
    }
    if (!stack_.empty()) doc_.diagnostics.Included(path, included_at);
    stack_.push_back(path);
    const Replacements outer = std::exchange(replaced_, {});
    if (rest.starts_with(kByteOrderMark)) rest.remove_prefix(kByteOrderMark.size());
    std::string fixed;
    if (!CheckUtf8(path, rest, fixed)) rest = fixed;
    Location at{path, 0, 0};  // one for the file, its line moved on
    while (!rest.empty()) {
      size_t end = rest.find('\n');
      std::string_view line = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      ++at.line;
      Line(line, at);
    }
    CloseChapter();
    ReportReplacements(path);
    replaced_ = outer;
    stack_.pop_back();
  }

 private:
  // A file that is not UTF-8 (Latin-1, CP1252) is reported once, where it
  // first goes wrong, with the command that converts it (from CP1252 when a
  // wrong byte is one of its 80h-9Fh, where Latin-1 has only controls); the
  // rest is read with "?" for each wrong byte, so the other messages come.
  bool CheckUtf8(const std::string& path, std::string_view text, std::string& fixed) {
    size_t at = FirstFault(text);
    if (at == text.size()) return true;
    const Location first = PlaceOfByte(path, text, at);
    fixed.reserve(text.size());
    fixed.assign(text.substr(0, at));
    bool windows = false;
    while (at < text.size()) {
      const size_t n = ValidAt(text, at);
      if (n == 0) {
        const auto byte = static_cast<uint8_t>(text[at]);
        windows = windows || (byte >= 0x80 && byte < 0xA0);
        fixed += '?';
        ++at;
        continue;
      }
      fixed.append(text.substr(at, n));
      at += n;
    }
    doc_.diagnostics.Error(first, "not UTF-8 at line " + std::to_string(first.line) + ", column " +
                                      std::to_string(first.column) +
                                      ": convert it first; for a file in " +
                                      ConvertCommand(path, windows ? "CP1252" : "Latin-1"));
    return false;
  }

  // The length of the character at text[at], 0 when it is not UTF-8 (a
  // replacement character stands only for itself).
  static size_t ValidAt(std::string_view text, size_t at) {
    if (static_cast<uint8_t>(text[at]) < 0x80) return 1;
    auto [c, n] = platform::DecodeUtf8(text.substr(at));
    if (n == 0 || (c == U'\uFFFD' && !text.substr(at).starts_with("\xEF\xBF\xBD"))) return 0;
    return n;
  }

  // Where the first byte that is not UTF-8 is; the size of `text` when
  // there is none. ASCII, most of a source, is passed eight bytes at a time.
  static size_t FirstFault(std::string_view text) {
    size_t at = AsciiPrefix(text);
    while (at < text.size()) {
      const size_t n = ValidAt(text, at);
      if (n == 0) return at;
      at += n;
      at += AsciiPrefix(text.substr(at));
    }
    return at;
  }

  static size_t AsciiPrefix(std::string_view text) {
    size_t at = 0;
    for (uint64_t eight = 0; at + 8 <= text.size(); at += 8) {
      std::memcpy(&eight, text.data() + at, 8);
      if (eight & 0x8080808080808080u) break;
    }
    while (at < text.size() && static_cast<uint8_t>(text[at]) < 0x80) ++at;
    return at;
  }

  // The line and column of text[at], in characters; the text before it is
  // UTF-8. Counted a character at a time: one that decodes to a line feed
  // (an overlong one included) starts a line.
  static Location PlaceOfByte(const std::string& path, std::string_view text, size_t at) {
    int line = 1, column = 1;
    for (size_t i = 0; i < at;) {
      char32_t c = static_cast<uint8_t>(text[i]);
      size_t n = 1;
      if (c >= 0x80) std::tie(c, n) = platform::DecodeUtf8(text.substr(i));
      i += n;
      if (c == U'\n')
        ++line, column = 1;
      else
        ++column;
    }
    return {path, line, column};
  }

  // What converts `path` from `encoding` to UTF-8, for a shell.
  static std::string ConvertCommand(const std::string& path, const std::string& encoding) {
    // The command writes a second file because a shell empties the target of ">" before iconv
    // could read it. The "&&" leaves the original in place when the conversion fails.
    const std::string file = ShellWord(path), converted = ShellWord(path + ".utf8");
    std::string from = encoding == "Latin-1" ? "latin1" : encoding;
    std::transform(from.begin(), from.end(), from.begin(), [](char c) {
      return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    return encoding + ": iconv -f " + from + " -t utf-8 " + file + " > " + converted + " && mv " +
           converted + " " + file;
  }

  // `word` as one word for a shell: in single quotes unless it is plain.
  static std::string ShellWord(const std::string& word) {
    const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("._/-+,=:@%", c);
    });
    if (plain) return word;
    std::string quoted = "'";
    // A single quote cannot stand inside single quotes, so the quoting is closed, an escaped quote
    // added and the quoting opened again: it's becomes 'it'\''s'.
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
  }

  void Replaced(const std::u32string& chars, int line) {
    for (char32_t c : chars) {
      auto [it, fresh] = replaced_.emplace(c, line);
      if (!fresh) it->second = std::min(it->second, line);
    }
  }

  // "U+2019 "’" as "'"": a no-break space is named, since it looks like a
  // space, and a double quote is put between single ones.
  static std::string Replacement(char32_t c) {
    const std::string near(NearestEquivalent(c));
    const std::string what = c == U'\u00A0'   ? "U+00A0 (no-break space)"
                             : c == U'\u202F' ? "U+202F (narrow no-break space)"
                                              : DescribeChar(c);
    const char quote = near == "\"" ? '\'' : '"';
    return what + " as " + quote + near + quote;
  }

  // One warning per file for the characters given their nearest
  // equivalent, at the line of the first, by line then character.
  void ReportReplacements(const std::string& path) {
    if (replaced_.empty()) return;
    std::vector<std::pair<int, char32_t>> found;
    for (const auto& [c, line] : replaced_) found.push_back({line, c});
    // Pairs compare by line first, so the front one also gives the line at which the warning is
    // placed.
    std::sort(found.begin(), found.end());
    std::string list;
    for (const auto& [line, c] : found) {
      if (!list.empty()) list += ", ";
      list += Replacement(c);
    }
    doc_.diagnostics.Warning({path, found.front().first, 0},
                             "code page 850 lacks these characters, written as their nearest "
                             "equivalent: " +
                                 list);
  }

  void Line(std::string_view text, const Location& at) {
    if (text.substr(0, 2) == "::") return Header(text.substr(2), at);
    if (text.substr(0, 2) == "@#") return;
    if (!text.empty() && text[0] == '@') return Directive(text.substr(1), at);
    if (chapter_) return lines_.push_back({at.line, text, std::nullopt});
    if (!Blank(text))
      doc_.diagnostics.Error(at, "text outside a chapter: a chapter starts with \":: NAME\"");
  }

  void Header(std::string_view rest, const Location& at) {
    CloseChapter();
    SourceChapter c;
    c.where = at;
    c.record = defaults_;
    c.default_at = default_at_;
    std::string_view source = Trim(rest);
    CompiledText name = CompileText(source, BytesContext());
    Replaced(name.replaced, at.line);
    if (name.error) {
      for (const TextError& e : name.errors)
        doc_.diagnostics.Error(ColumnIn(at, rest, source, e.column), e.message);
    } else if (name.bytes.empty()) {
      doc_.diagnostics.Error(at, "a chapter needs a name: \":: NAME\"");
    }
    c.keep_name_bytes = name.bytes.find(uint8_t{0}) != ByteString::npos;
    c.name = name.bytes;
    c.written = source;
    chapter_ = std::move(c);
  }

  // The location of column `column` of `part`, a piece of the line after
  // its first two characters.
  static Location ColumnIn(const Location& at, std::string_view rest, std::string_view part,
                           size_t column) {
    // The offset comes from subtracting pointers, so `part` must lie within `rest`. In ":: Name"
    // one character precedes the name, so its column 1 becomes 2 + 1 + 1 = 4. Characters are
    // counted rather than bytes, to match what an editor shows.
    size_t before = CharCount(rest.substr(0, static_cast<size_t>(part.data() - rest.data())));
    return {at.file, at.line, static_cast<int>(2 + before + column)};
  }

  // Messages about a directive's value point at it: after "@", the name and
  // a blank.
  static Location ValueAt(const Location& at, std::string_view name) {
    return {at.file, at.line, ValueColumn(name)};
  }
  static int ValueColumn(std::string_view name) { return static_cast<int>(CharCount(name) + 3); }

  void Directive(std::string_view text, const Location& at) {
    size_t end = text.find_first_of(" \t");
    std::string_view name = text.substr(0, end);
    std::string_view value =
        end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    const std::optional<Place> place = PlaceOf(name);
    if (place == Place::kDocument) {
      CloseChapter();
      return DocumentDirective(name, value, name == "include" ? ValueAt(at, name) : at);
    }
    // Each table is searched once a line.
    const bool field = IsRecordDirective(name);
    const bool tag = !field && IsTagDirective(name);
    if (field || tag || place == Place::kChapter) {
      if (!chapter_) {
        std::string message = "@";
        message.append(name).append(" belongs to a chapter");
        if (field)
          message.append(" (@default ")
              .append(name)
              .append(" sets it for the chapters that follow)");
        return doc_.diagnostics.Error(at, message);
      }
      if (field) return Field(*chapter_, name, value, at);
      if (tag) return Tag(name, value, at);
      return ChapterDirective(*chapter_, name, value, ValueAt(at, name));
    }
    // A directive a letter or two off is a typing mistake; anything else
    // may be text that starts with "@".
    const std::optional<std::string> near = Nearest(name, Directives());
    doc_.diagnostics.Error({at.file, at.line, 1},
                           "unknown directive @" + platform::EscapedText(name) +
                               (near ? " (did you mean @" + *near + "?)"
                                     : " (a text line that starts with \"@\" is written "
                                       "{x40}...)"));
  }

  // `at`: the directive's line; its messages and its place point at the
  // value.
  void Field(SourceChapter& c, std::string_view name, std::string_view value, const Location& at) {
    if (auto error = ApplyRecordDirective(name, value, c.record))
      return doc_.diagnostics.Error(ValueAt(at, name), Cat({"@", name, ": ", *error}));
    SetFieldPlace(c.field_at, name, at).column = ValueColumn(name);
  }

  // An error drops the tag line, while a mistake such as an over-long name is reported and the
  // line is kept. The chapter's own alias count is passed along, so numbering starts again with
  // each chapter.
  void Tag(std::string_view name, std::string_view value, const Location& at) {
    CompiledTag tag = CompileTagDirective(name, value, chapter_->aliases);
    Replaced(tag.replaced, at.line);
    if (tag.error) {
      for (const TextError& e : tag.errors)
        doc_.diagnostics.Error({at.file, at.line, static_cast<int>(e.column)}, e.message);
      return;
    }
    for (std::string& m : tag.mistakes) doc_.diagnostics.Mistake(at, std::move(m));
    lines_.push_back({at.line, {}, std::move(tag.line)});
  }

  void DocumentDirective(std::string_view name, std::string_view value, const Location& at);
  void Default(std::string_view value, const Location& at);
  void Reader(std::string_view value, const Location& at);
  void RawBytes(std::string_view value, const Location& at);
  void ChapterDirective(SourceChapter& c, std::string_view name, std::string_view value,
                        const Location& at);
  void CloseChapter();
  void CompileLines(SourceChapter& c);

  // Every directive's name, made once: an unknown directive asks for the
  // nearest of them.
  static const std::vector<std::string>& Directives() {
    static const std::vector<std::string> all = [] {
      std::vector<std::string> names(std::begin(kDocumentDirectives),
                                     std::end(kDocumentDirectives));
      names.insert(names.end(), std::begin(kChapterDirectives), std::end(kChapterDirectives));
      for (const std::vector<std::string>& more : {RecordDirectiveNames(), TagDirectiveNames()})
        names.insert(names.end(), more.begin(), more.end());
      return names;
    }();
    return all;
  }

  // Each character given its nearest equivalent, and the first line it is on.
  using Replacements = std::map<char32_t, int>;

  SourceDocument& doc_;
  const ReadFile& read_;
  Replacements replaced_;  // in the file being read
  std::vector<std::string> stack_;
  state::ChapterRecord defaults_;
  std::shared_ptr<const Places> default_at_;
  std::optional<SourceChapter> chapter_;
  std::vector<PendingLine> lines_;  // of the chapter being read
};

void Parser::DocumentDirective(std::string_view name, std::string_view value, const Location& at) {
  auto error = [&](const std::string& message) {
    doc_.diagnostics.Error(at, Cat({"@", name, ": ", message}));
  };
  if (name == "include") {
    if (Blank(value)) return error("expected a file name");
    return File(Resolve(at.file, Trim(value)), at);
  }
  if (name == "default") return Default(value, at);
  if (name == "reader") return Reader(value, at);
  if (name == "bytes") return RawBytes(value, at);
  if (name == "tolerant") {
    doc_.tolerant = true;
  } else if (name == "key") {
    const std::optional<std::string_view> word = OneWord(value);
    std::optional<uint32_t> k = word ? ParseNumber(*word, 0xFF) : std::nullopt;
    if (!k) return error("expected a number from 0 to 255");
    doc_.key = static_cast<uint8_t>(*k);
  } else if (name == "dir-end") {
    const std::optional<std::string_view> word = OneWord(value);
    std::optional<int64_t> n = word ? ParseSignedNumber(*word) : std::nullopt;
    if (!n) return error("expected +N or -N, bytes from the directory's start");
    doc_.dir_end = *n;
  } else {  // banner, reserved-bytes: byte for byte, NULs allowed
    CompiledText t = CompileText(value, BytesContext());
    Replaced(t.replaced, at.line);
    if (t.error) {
      for (const TextError& e : t.errors)
        doc_.diagnostics.Error({at.file, at.line, static_cast<int>(e.column + name.size() + 2)},
                               e.message);
      return;
    }
    (name == "banner" ? doc_.banner : doc_.reserved) = t.bytes;
  }
}

void Parser::Default(std::string_view value, const Location& at) {
  std::vector<std::string_view> words = SplitWords(value);
  std::string_view field = words.empty() ? std::string_view{} : words[0];
  if (!IsRecordDirective(field))
    return doc_.diagnostics.Error(
        at,
        "@default: expected a field of the chapters' records, as in @default frame 2 1,1 24,80");
  std::string_view args =
      Trim(value.substr(static_cast<size_t>(field.data() - value.data()) + field.size()));
  if (auto e = ApplyRecordDirective(field, args, defaults_))
    return doc_.diagnostics.Error(at, "@default: " + *e);
  // Chapters read so far keep the places they started from.
  auto places = default_at_ ? std::make_shared<Places>(*default_at_) : std::make_shared<Places>();
  SetPlace(*places, field, at);
  default_at_ = std::move(places);
}

void Parser::Reader(std::string_view value, const Location& at) {
  std::vector<std::string_view> words = SplitWords(value);
  // Filled in locally and stored only at the end, so a wrong @reader leaves an earlier choice as
  // it was; of several valid ones the last wins.
  HostChoice h;
  // The bare word is taken as a keyword before any file name is considered. A file that is really
  // called none can be given as ./none.
  if (words.size() == 1 && words[0] == "none") {
    h.kind = HostChoice::Kind::kBare;
  } else if (!words.empty() && words[0] == "mz-stub" && words.size() <= 2) {
    h.kind = HostChoice::Kind::kMzStub;
    // Without a length the stub takes 512 bytes; a given one must lie between 32 and FFFFFFh.
    std::optional<uint32_t> n = words.size() == 2 ? ParseNumber(words[1], 0xFFFFFF) : 512u;
    if (!n || *n < 32)
      return doc_.diagnostics.Error(at, "@reader: an MZ stub takes at least 32 bytes");
    h.stub_length = *n;
  } else if (!words.empty()) {
    h.path = Resolve(at.file, Trim(value));
  } else {
    return doc_.diagnostics.Error(at, "@reader: expected a file, mz-stub [LENGTH] or none");
  }
  doc_.host = h;
  doc_.host_at = at;
}

// Bytes held as they are join the block before them when nothing came
// between.
void Parser::RawBytes(std::string_view value, const Location& at) {
  std::optional<ByteString> bytes = HexBytes(value);
  if (!bytes) return doc_.diagnostics.Error(at, "@bytes: expected pairs of hex digits");
  // The joined block keeps the location of its first @bytes. Settings such as @key add no item, so
  // they do not separate two blocks, but a chapter does.
  if (!doc_.items.empty() && std::holds_alternative<RawBlock>(doc_.items.back()))
    std::get<RawBlock>(doc_.items.back()).bytes += *bytes;
  else
    doc_.items.emplace_back(RawBlock{at, std::move(*bytes)});
}

void Parser::ChapterDirective(SourceChapter& c, std::string_view name, std::string_view value,
                              const Location& at) {
  auto error = [&](const std::string& message) {
    doc_.diagnostics.Error(at, Cat({"@", name, ": ", message}));
  };
  std::vector<std::string_view> words = SplitWords(value);
  SetFieldPlace(c.field_at, name, at);
  if (name == "picture") {
    if (words.empty()) return error("expected a PNG or PCX file");
    c.picture_file = Resolve(at.file, Trim(value));
    c.record.PageKind = state::kKindPicture;
  } else if (name == "picture-length") {
    std::optional<uint32_t> n =
        words.size() == 1 ? ParseNumber(words[0], UINT32_MAX) : std::nullopt;
    if (!n) return error("expected a number of bytes");
    c.picture_length = *n;
  } else if (name == "position") {
    std::optional<int64_t> n = words.size() == 1 ? ParseSignedNumber(words[0]) : std::nullopt;
    if (!n) return error("expected +N or -N, bytes from the document's start");
    c.position = *n;
  } else if (name == "data-of") {
    CompiledText t = CompileText(Trim(value), {});
    if (t.error || t.bytes.empty()) return error("expected the name of a chapter");
    c.data_of = t.bytes;
  } else if (name == "slot") {
    std::optional<uint32_t> n =
        words.size() == 1 ? ParseNumber(words[0], UINT32_MAX) : std::nullopt;
    if (!n || *n == 0) return error("expected a record number, from 1");
    c.slot = *n;
  } else {  // no-end
    if (!words.empty()) return error("takes no value");
    c.end_line = false;
  }
}

// The columns where a button marker `open` stands in a source line, outside
// codes in braces; none for a marker that is not a plain ASCII character.
std::vector<int> MarkerColumns(std::string_view text, uint16_t open) {
  std::vector<int> columns;
  if (open < 0x21 || open > 0x7E || open == '{' || open == '}') return columns;
  bool in_code = false;
  int column = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) == 0x80) continue;  // inside a UTF-8 character
    ++column;
    if (in_code) {
      in_code = c != '}';
    } else if (c == '{' && i + 1 < text.size() && text[i + 1] == '{') {
      ++i, ++column;
    } else if (c == '{') {
      in_code = true;
    } else if (c == open) {
      columns.push_back(column);
    }
  }
  return columns;
}

void Parser::CompileLines(SourceChapter& c) {
  TextContext context;
  context.markers = LineMarkers(c.record.PageKind, c.record.ButtonOpen, c.record.ButtonClose);
  context.compress = CompressesRuns(c.record.PageKind);
  context.text_line = true;
  c.lines.reserve(c.lines.size() + lines_.size());
  size_t size = c.body.size();
  for (const PendingLine& l : lines_) size += (l.tag ? l.tag->size() : l.text.size()) + 1;
  c.body.reserve(size);
  for (PendingLine& l : lines_) {
    ByteString bytes;
    if (l.tag) {
      bytes = std::move(*l.tag);
    } else {
      CompiledText t = CompileText(l.text, context);
      Replaced(t.replaced, l.line);
      for (const TextError& e : t.errors)
        doc_.diagnostics.Error({c.where.file, l.line, static_cast<int>(e.column)}, e.message);
      if (t.error) continue;
      bytes = std::move(t.bytes);
    }
    c.lines.push_back({l.line, static_cast<uint32_t>(c.body.size()),
                       static_cast<uint32_t>(bytes.size()), !l.tag,
                       l.tag ? std::vector<int>{} : MarkerColumns(l.text, c.record.ButtonOpen)});
    c.body += bytes;
    c.body.push_back(0);
  }
  lines_.clear();
}

void Parser::CloseChapter() {
  // Callers need not know whether a chapter is open. Without one there are no pending lines
  // either, since Line and Tag store them only inside a chapter.
  if (!chapter_) return;
  SourceChapter& c = *chapter_;
  // Blank lines before the next chapter only part chapters.
  while (!lines_.empty() && !lines_.back().tag && Blank(lines_.back().text)) lines_.pop_back();
  const bool picture = c.record.PageKind == state::kKindPicture;
  const bool elsewhere = c.position || c.data_of;
  if ((picture || elsewhere) && !lines_.empty()) {
    doc_.diagnostics.Error(
        {c.where.file, lines_.front().line, 0},
        picture
            ? "a picture chapter has no lines"
            : "a chapter whose data is elsewhere (@position, @data-of) has no lines of its own");
    // Dropped after a single error at the first line, so that CompileLines adds no errors about
    // text that has no place here.
    lines_.clear();
  }
  if (picture || elsewhere) c.end_line = false;
  CompileLines(c);
  // `c` refers to the value inside chapter_, so the reset has to come after the move.
  doc_.items.emplace_back(std::move(c));
  chapter_.reset();
}

}  // namespace

Location SourceChapter::At(const std::string& field) const {
  for (const FieldPlace& p : field_at)
    if (p.name == field) return {where.file, p.line, p.column};
  if (!default_at) return where;
  auto it = default_at->find(field);
  return it == default_at->end() ? where : it->second;
}

// Gives: cannot read "a.txt", then a colon and the reason when one is known. A non-empty `what`
// goes before the path.
std::string FileText::Failure(std::string_view what, const std::string& path) const {
  std::string out =
      "cannot read " + std::string(what) + (what.empty() ? "" : " ") + "\"" + path + "\"";
  return why.empty() ? out : out + ": " + why;
}

ReadFile ReadFromDisk() {
  return [](const std::string& path) {
    std::string why;
    std::optional<std::string> text = ReadWholeFile<char>(path, &why);
    return FileText(std::move(text), std::move(why));
  };
}

SourceDocument ParseSource(const std::string& main_file, const ReadFile& read) {
  SourceDocument doc;
  doc.main_file = main_file;
  Parser parser(doc, read);
  parser.File(main_file, {main_file, 0, 0});
  return doc;
}

}  // namespace tools

#include "tools/authoring/author_checks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

#include "document/chapter_lookup.h"
#include "document/chapter_reader.h"
#include "document/tag_line.h"
#include "document/tag_table.h"
#include "platform/pc/codepage.h"
#include "state/shared_state.h"
#include "tools/authoring/line_scanner.h"
#include "tools/authoring/text_writer.h"
#include "tools/authoring/values.h"

namespace tools {

namespace {

constexpr int kLastFrameStyle = 8;

// Whether a script line starts with the command `word` (upper case), in
// any case, as the interpreter reads it.
bool StartsWithCommand(state::Bytes line, std::string_view word) {
  if (line.size() < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    const uint8_t b = line[i];
    if ((b >= 'a' && b <= 'z' ? b - 32 : b) != static_cast<uint8_t>(word[i])) return false;
  }
  return true;
}

constexpr size_t kLongestLine = document::kMaxLinePiece - 1;  // 219 bytes and the NUL
constexpr int kScreenRows = 25, kScreenColumns = 80;

std::string Key(state::Bytes name) {
  state::NameText padded;
  state::SetPaddedName(padded, name);
  return padded.Str();
}

// A name as a source writes it, its padding dropped.
std::string Unquoted(state::Bytes name) {
  size_t end = name.find_last_not_of(' ');
  return WriteText(name.substr(0, end == state::Bytes::npos ? 0 : end + 1), {});
}

// A name for a message.
std::string Quoted(state::Bytes name) { return "\"" + Unquoted(name) + "\""; }

struct Button {
  ByteString visible, hidden;
  bool has_hidden = false;
  bool closed = false;
};

// The buttons of a stored line as the page view finds and follows them:
// the visible text is what the cells show (runs expanded, a tab four
// blanks); the hidden target loses its colour codes.
std::vector<Button> Buttons(state::Bytes line, uint8_t open, uint8_t close) {
  using Kind = LinePiece::Kind;
  std::vector<Button> buttons;
  // Most lines hold no opening marker, so no button: they are passed over
  // at once.
  if (line.find(open) == state::Bytes::npos) return buttons;
  Button* b = nullptr;
  auto add = [&](uint8_t c, size_t n) {
    if (b) (b->has_hidden ? b->hidden : b->visible).append(n, c);
  };
  LineScanner scanner(Markers{open, close});
  for (size_t i = 0; i < line.size();) {
    const LinePiece p = scanner.Next(line, i);
    i += p.length;
    switch (p.kind) {
      case Kind::kColour:
        break;
      case Kind::kRun:
        if (!p.cut) add(p.value, p.count);
        break;
      case Kind::kTab:
        if (b && !b->has_hidden)
          add(' ', 4);
        else
          add(p.value, 1);
        break;
      case Kind::kOpen:
        b = &buttons.emplace_back();
        break;
      case Kind::kClose:
        b->closed = true;
        b = nullptr;
        break;
      case Kind::kHide:
        b->has_hidden = true;
        break;
      case Kind::kChar:
        add(p.value, 1);
        break;
    }
  }
  return buttons;
}

// The tags of a chapter as the reader applies them.
struct Tags {
  struct Named {
    ByteString name;
    int line;
    std::string_view directive;  // "next", "previous"...
  };
  std::vector<Named> links;  // previous, next, note: names the page view jumps to
  std::array<std::pair<std::string, std::string>, state::kAliasCount> aliases{};
  std::array<int, state::kAliasCount> alias_line{};
};

// What a tag line will do once the reader has read it: the same
// expansion and split as the reader's.
void ReadTag(state::Bytes stored, int line, Tags& tags) {
  std::array<uint8_t, document::kLineBufferSize> buffer{};
  const size_t n = std::min(stored.size(), document::kMaxLinePiece);
  std::memcpy(buffer.data(), stored.data(), n);
  const std::optional<document::TagLine> tag = document::ExpandTagLine(buffer, n);
  if (!tag) return;
  const document::TagRule* rule = document::FindTag(tag->letters);
  if (!rule) return;
  if (document::NamesChapter(rule->value))
    tags.links.push_back({ByteString(tag->value.substr(0, rule->capacity)), line, rule->directive});
  if (rule->value == document::TagValue::kAlias) {
    const std::optional<document::AliasValue> alias = document::SplitAlias(tag->value);
    if (!alias) return;
    const size_t slot = *document::AliasSlot(tag->letters);
    tags.aliases[slot] = {Key(alias->name), Key(alias->target)};
    tags.alias_line[slot] = line;
  }
}

std::string KindText(uint8_t kind) {
  if (kind > ' ' && kind < 0x7F) return std::string(1, static_cast<char>(kind));
  return "0x" + Hex(kind, 2);
}

class Checker {
 public:
  explicit Checker(SourceDocument& doc) : doc_(doc) {}

  void Run() {
    for (auto& item : doc_.items)
      if (auto* c = std::get_if<SourceChapter>(&item)) Name(*c);
    if (!names_.count(Key(state::AsBytes(state::kSummaryName))))
      doc_.diagnostics.Mistake(
          {doc_.main_file, 0, 0},
          "no chapter is named \"Sommaire\": the reader's summary key and its start need it");
    for (auto& item : doc_.items)
      if (auto* c = std::get_if<SourceChapter>(&item)) Chapter(*c);
  }

 private:
  bool Exists(const std::string& key) const { return names_.count(key) > 0; }

  void Name(const SourceChapter& c) {
    // As the source writes it: a name that could not be read is still named.
    const std::string written =
        c.written.empty() ? Quoted(c.name) : "\"" + platform::EscapedText(c.written) + "\"";
    if (c.name.size() > state::kChapterNameLength)
      doc_.diagnostics.Mistake(c.where, "the chapter name " + written + " is " +
                                            std::to_string(c.name.size()) +
                                            " bytes long; a name holds at most 20");
    std::string key = Key(state::Bytes(c.name).substr(0, state::kChapterNameLength));
    auto [it, fresh] = names_.emplace(key, c.where);
    if (!fresh)
      doc_.diagnostics.Mistake(c.where, "a chapter named " + written + " comes before, at " +
                                            it->second.file + ":" +
                                            std::to_string(it->second.line));
  }

  void Chapter(const SourceChapter& c) {
    const state::ChapterRecord& r = c.record;
    // A picture summary leaves an empty page under it that takes commands.
    if (r.PageKind != state::kKindText && r.PageKind != state::kKindPicture &&
        Key(state::Bytes(c.name).substr(0, std::min(c.name.size(), state::kChapterNameLength))) ==
            Key(state::AsBytes(state::kSummaryName)))
      doc_.diagnostics.Warning(
          c.At("kind"), std::string("the summary is of kind ") + KindText(r.PageKind) +
                            ", not T: the reader goes back to it when its history is empty, and "
                            "only a text or picture summary takes commands there; from this "
                            "one the reader asks whether to quit, or ends; a script summary "
                            "must hand over to another chapter");
    if (r.PageKind == state::kKindText || r.PageKind == state::kKindPopup) Frame(c);
    if (r.Background > 0) {
      state::FixedText<9> number;
      state::NameText name = document::BackgroundName(r.Background, number);
      if (!Exists(Key(name.View())))
        doc_.diagnostics.Mistake(c.At("background"), "background " + std::to_string(r.Background) +
                                                         " needs a chapter named \"" + name.Str() +
                                                         "\"");
    }
    Tags tags;
    for (const StoredLine& l : c.lines) {
      state::Bytes bytes(c.body.data() + l.offset, l.length);
      if (l.length > kLongestLine)
        doc_.diagnostics.Mistake(c.LineAt(l),
                                 "this line is " + std::to_string(l.length) +
                                     " bytes long once stored; the reader cuts lines after 219");
      if (!bytes.empty() &&
          document::KindOf(bytes[0], bytes.size() + 1) == document::LineKind::kTag)
        ReadTag(bytes, l.line, tags);
    }
    for (size_t i = 0; i < tags.aliases.size(); ++i) {
      const auto& [alias, target] = tags.aliases[i];
      if (!alias.empty() && !Exists(target))
        Missing({c.where.file, tags.alias_line[i], ValueColumn("alias")},
                "the alias " + Quoted(state::AsBytes(alias)) + " leads to", state::AsBytes(target));
    }
    for (const Tags::Named& link : tags.links)
      Link({c.where.file, link.line, ValueColumn(link.directive)}, tags,
           "@" + std::string(link.directive) + " leads to", link.name);
    if (r.PageKind == state::kKindText) ButtonTargets(c, tags);
    if (r.PageKind == state::kKindScript) ScriptLines(c, tags);
  }

  // Script lines as the interpreter reads them: the chapter a chapter
  // command names must exist; and only a space is a blank there, so a line
  // indented by a tab is no command but a program of that name.
  void ScriptLines(const SourceChapter& c, const Tags& tags) {
    static constexpr std::string_view kChapterCommands[] = {"IMPRIME", "EXTRAIT", "BOUTON",
                                                            "CHARGE"};
    for (const StoredLine& l : c.lines) {
      if (!l.text) continue;
      state::Bytes bytes(c.body.data() + l.offset, l.length);
      const size_t start = bytes.find_first_not_of(' ');
      if (start == state::Bytes::npos) continue;
      bytes.remove_prefix(start);
      if (bytes[0] == state::kTab) {
        doc_.diagnostics.Warning(c.LineAt(l),
                                 "a script line that starts with a tab runs as a program, even "
                                 "when a command follows: only spaces may come before a command");
        continue;
      }
      NumbersInRange(c, l, bytes);
      for (std::string_view word : kChapterCommands) {
        if (!StartsWithCommand(bytes, word)) continue;
        state::Bytes name = bytes.substr(word.size());
        name.remove_prefix(std::min(name.size(), name.find_first_not_of(' ')));
        const Location at{c.where.file, l.line, static_cast<int>(start + 1)};
        if (name.empty())
          doc_.diagnostics.Mistake(at, std::string(word) + " names no chapter");
        else
          Link(at, tags, std::string(word) + " leads to", name);
        break;
      }
    }
  }

  void ButtonTargets(const SourceChapter& c, const Tags& tags) {
    for (const StoredLine& l : c.lines) {
      if (!l.text) continue;
      state::Bytes bytes(c.body.data() + l.offset, l.length);
      const std::vector<Button> buttons = Buttons(bytes, static_cast<uint8_t>(c.record.ButtonOpen),
                                                  static_cast<uint8_t>(c.record.ButtonClose));
      for (size_t i = 0; i < buttons.size(); ++i) {
        const Button& b = buttons[i];
        const Location at{c.where.file, l.line,
                          i < l.button_columns.size() ? l.button_columns[i] : 0};
        // An unclosed button is one fault: where it leads is not asked.
        if (!b.closed) {
          doc_.diagnostics.Mistake(
              at, "the button " + Quoted(b.visible) + " is not closed on its line");
          continue;
        }
        ByteString target =
            b.has_hidden ? b.hidden : b.visible.substr(0, state::kChapterNameLength);
        Link(at, tags, "the button " + Quoted(b.visible) + " leads to", target);
      }
    }
  }

  // A name the page view jumps to from chapter `c`: its aliases apply.
  // The column of a directive's value: after "@", its name and a blank.
  static int ValueColumn(std::string_view directive) {
    return static_cast<int>(directive.size()) + 3;
  }

  void Link(const Location& at, const Tags& tags, const std::string& what, state::Bytes name) {
    std::string key = Key(name.substr(0, std::min(name.size(), state::kChapterNameLength)));
    for (const auto& [alias, target] : tags.aliases)
      if (!alias.empty() && alias == key) {
        key = target;
        break;
      }
    if (!Exists(key)) Missing(at, what, state::AsBytes(key));
  }

  void Missing(const Location& at, const std::string& what, state::Bytes name) {
    if (chapter_names_.empty()) {
      for (const auto& [key, where] : names_)
        chapter_names_.push_back(Unquoted(state::AsBytes(key)));
      std::sort(chapter_names_.begin(), chapter_names_.end());  // the same hint every run
    }
    doc_.diagnostics.Mistake(at, what + " " + Quoted(name) + ", which is not a chapter" +
                                     DidYouMean(Unquoted(name), chapter_names_));
  }

  // The numbers of a script command whose range the format gives (rows 1
  // to 25, columns 1 to 80, colours, frame styles, the delay): one outside
  // it is a mistake. The command is found as the interpreter finds it, by
  // its first letters in any case; its numbers are decimal, apart by blanks.
  void NumbersInRange(const SourceChapter& c, const StoredLine& l, state::Bytes line) {
    struct Range {
      size_t index;
      long low, high;
      const char* what;
    };
    struct Command {
      std::string_view word;
      std::vector<Range> ranges;
    };
    static const Command kCommands[] = {
        {"CLS", {{0, 0, 255, "the colour"}}},
        {"ECRIT", {{0, 1, 25, "the row"}, {1, 1, 80, "the column"}, {2, 0, 256, "the colour"}}},
        {"CADRE",
         {{0, 1, 25, "the row"},
          {1, 1, 80, "the column"},
          {4, 0, 255, "the colour"},
          {5, 0, 255, "the colour"},
          {6, 0, 255, "the colour"},
          {7, 1, 8, "the frame style"}}},
        {"TEMPO", {{0, 0, 500, "the delay"}}},
        {"SCROLL", {{0, 1, 25, "the row"}, {1, 1, 80, "the column"}}},
    };
    for (const Command& command : kCommands) {
      const std::string_view word = command.word;
      if (!StartsWithCommand(line, word)) continue;
      // The rest of the keyword's letters are passed over, as the reader does.
      size_t at = word.size();
      while (at < line.size() && line[at] != ' ') ++at;
      std::vector<long> numbers;
      while (numbers.size() < 10) {
        while (at < line.size() && line[at] == ' ') ++at;
        if (at >= line.size() || line[at] < '0' || line[at] > '9') break;
        long n = 0;
        for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at)
          n = std::min(n * 10 + (line[at] - '0'), 99999L);
        numbers.push_back(n);
      }
      for (const Range& r : command.ranges)
        if (r.index < numbers.size() && (numbers[r.index] < r.low || numbers[r.index] > r.high))
          doc_.diagnostics.Mistake(c.LineAt(l), std::string(word) + ": " + r.what + " " +
                                                    std::to_string(numbers[r.index]) +
                                                    " is not one of " + std::to_string(r.low) +
                                                    " to " + std::to_string(r.high));
      return;
    }
  }

  void Frame(const SourceChapter& c) {
    const state::ChapterRecord& r = c.record;
    if (r.FrameKind > kLastFrameStyle)
      doc_.diagnostics.Mistake(c.At("frame"), "the frame style " + std::to_string(r.FrameKind) +
                                                  " is not one of 0 to 8 (another draws blanks)");
    int top = r.FrameTop, left = r.FrameLeft, bottom = r.FrameBottom, right = r.FrameRight;
    std::string frame = std::string("(") + std::to_string(top) + "," + std::to_string(left) +
                        ")-(" + std::to_string(bottom) + "," + std::to_string(right) + ")";
    // A frame of style 0 is not drawn: only its inside must be on the screen.
    int margin = r.FrameKind == 0 ? 1 : 0;
    if (top < 1 - margin || left < 1 - margin || bottom > kScreenRows + margin ||
        right > kScreenColumns + margin)
      doc_.diagnostics.Mistake(c.At("frame"), "the frame " + frame + " is off the 80 x 25 screen");
    else if (bottom - top < 2 || right - left < 2)
      doc_.diagnostics.Mistake(c.At("frame"), "the frame " + frame + " leaves no room for text");
    Place(c, "counter", r.CounterRow, r.CounterColumn, "the line counter");
    Place(c, "title-at", r.TitleRow, r.TitleColumn, "the title");
  }

  void Place(const SourceChapter& c, const std::string& field, int row, int column,
             const std::string& what) {
    if (row == 0) return;
    if (row > kScreenRows || column < 1 || column > kScreenColumns)
      doc_.diagnostics.Mistake(c.At(field), what + " at (" + std::to_string(row) + "," +
                                                std::to_string(column) +
                                                ") is off the 80 x 25 screen");
  }

  SourceDocument& doc_;
  std::unordered_map<std::string, Location> names_;
  std::vector<std::string> chapter_names_;  // as a source writes them, for hints
};

}  // namespace

void CheckAuthorMistakes(SourceDocument& doc) { Checker(doc).Run(); }

}  // namespace tools

/*
 * Turns the words of a directive into fields of a chapter record, and the fields back into words.
 * One table of groups drives both directions: each entry ties a name to a parser and a formatter,
 * so the two must agree on the notation. ApplyRecordDirective finds the group through a hash of
 * that table, splits the arguments and lets the parser work on a copy of the record.
 * DescribeRecordFields walks the table itself and calls the formatters. Parsers return an error
 * text, or nullopt when the fields are set.
 */
#include "tools/authoring/record_fields.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "platform/pc/codepage.h"
#include "tools/authoring/source_chars.h"
#include "tools/authoring/values.h"

namespace tools {

namespace {

using Words = std::vector<std::string_view>;
using state::ChapterRecord;
using Error = std::optional<std::string>;

// A parser may leave its record half changed when it fails, because ApplyRecordDirective hands it
// a copy and drops that copy on an error.
struct Group {
  std::string_view name;
  std::function<Error(const Words&, ChapterRecord&)> parse;
  std::function<std::string(const ChapterRecord&)> format;
  bool for_pictures = true;  // false: the fields share bytes with a picture's length
};

Error Expect(const Words& w, size_t n, std::string_view usage) {
  if (w.size() == n) return std::nullopt;
  return "expected " + std::string(usage);
}

// Pre: max fits in T, since the cast to the field's type would silently cut a larger value. On an
// error the field keeps its value.
template <class T>
Error Number(std::string_view word, T& field, uint32_t max, std::string_view what) {
  std::optional<uint32_t> n = ParseNumber(word, max);
  if (!n) return std::string(what) + " must be a number from 0 to " + std::to_string(max);
  field = static_cast<T>(*n);
  return std::nullopt;
}

// Reads `fields.size()` colours that must take all the words.
Error Colours(const Words& w, std::initializer_list<uint16_t*> fields, std::string_view usage) {
  size_t at = 0;
  for (uint16_t* f : fields) {
    // ParseColour moves `at` past the words it used: a colour may take one word (1E) or several
    // (yellow on blue), so the words cannot simply be counted beforehand.
    std::optional<uint16_t> c = ParseColour(w, at);
    if (!c)
      return "expected " + std::string(usage) + " (a colour is 1E, 0x011E or \"yellow on blue\")";
    *f = *c;
  }
  if (at != w.size()) return "expected " + std::string(usage);
  return std::nullopt;
}

// A single character stands for its byte; anything longer is a number.
std::optional<uint32_t> CharOrNumber(std::string_view word, uint32_t max) {
  // A lone digit is a character too: 5 gives the byte 35h, whereas 0x05 gives the value 5.
  if (CharCount(word) == 1) {
    auto [c, n] = platform::DecodeUtf8(word);
    (void)n;
    return LiteralByte(c);
  }
  return ParseNumber(word, max);
}

std::string FormatCharOrNumber(uint32_t value) {
  std::optional<char32_t> c =
      value <= 0xFF ? LiteralChar(static_cast<uint8_t>(value)) : std::nullopt;
  // A space would be lost when the arguments are split into words, so it is written 0x20. Other
  // values without a character take two hex digits up to FFh and four above: 5 becomes 0x05, 256
  // becomes 0x0100.
  if (!c || *c == U' ') return "0x" + Hex(value, value <= 0xFF ? 2 : 4);
  std::string out;
  platform::AppendUtf8(out, *c);
  return out;
}

constexpr std::pair<std::string_view, uint8_t> kKinds[] = {{"text", state::kKindText},
                                                           {"popup", state::kKindPopup},
                                                           {"script", state::kKindScript},
                                                           {"picture", state::kKindPicture}};

Error ParseKind(const Words& w, ChapterRecord& r) {
  if (auto e = Expect(w, 1, "text, popup, script or picture")) return e;
  for (auto [name, kind] : kKinds)
    if (w[0] == name) {
      r.PageKind = kind;
      return std::nullopt;
    }
  // The names are tried first; any other kind is read in the form FormatKind gives it, a character
  // or a number up to 255.
  std::optional<uint32_t> b = CharOrNumber(w[0], 0xFF);
  if (!b) return "expected text, popup, script or picture";
  r.PageKind = static_cast<uint8_t>(*b);
  return std::nullopt;
}

std::string FormatKind(const ChapterRecord& r) {
  for (auto [name, kind] : kKinds)
    if (r.PageKind == kind) return std::string(name);
  return FormatCharOrNumber(r.PageKind);
}

// These are the values ParseFrame stores for none, and the two must change together. Edges 0 and
// 26, 0 and 81 lie just outside rows 1 to 25 and columns 1 to 80.
bool FullScreenNoFrame(const ChapterRecord& r) {
  return r.FrameKind == 0 && r.FrameTop == 0 && r.FrameLeft == 0 && r.FrameBottom == 26 &&
         r.FrameRight == 81;
}

Error ParseFrame(const Words& w, ChapterRecord& r) {
  if (w.size() == 1 && w[0] == "none") {
    r.FrameKind = 0;
    r.FrameTop = r.FrameLeft = 0;
    r.FrameBottom = 26;
    r.FrameRight = 81;
    return std::nullopt;
  }
  const char* usage = "STYLE TOP,LEFT BOTTOM,RIGHT (as in 2 1,1 24,80), or none";
  if (auto e = Expect(w, 3, usage)) return e;
  auto top_left = ParseCell(w[1]), bottom_right = ParseCell(w[2]);
  if (!top_left || !bottom_right) return "expected " + std::string(usage);
  // Both cells have been read by now, so a bad cell is reported before a bad style, and no field
  // changes until all three words are known to be good.
  if (auto e = Number(w[0], r.FrameKind, 0xFF, "the frame style")) return e;
  std::tie(r.FrameTop, r.FrameLeft) = *top_left;
  std::tie(r.FrameBottom, r.FrameRight) = *bottom_right;
  return std::nullopt;
}

std::string FormatFrame(const ChapterRecord& r) {
  // Style 0 with other edges is written in full, because none would lose them: style 0 from 1,1 to
  // 24,80 gives "0 1,1 24,80".
  if (FullScreenNoFrame(r)) return "none";
  return std::to_string(r.FrameKind) + " " + std::to_string(r.FrameTop) + "," +
         std::to_string(r.FrameLeft) + " " + std::to_string(r.FrameBottom) + "," +
         std::to_string(r.FrameRight);
}

// "ROW,COLUMN COLOUR" or none, for the counter and the title.
Error ParsePlace(const Words& w, uint16_t& row, uint16_t& column, uint16_t& attr) {
  if (w.size() == 1 && w[0] == "none") {
    // Zero in all three fields is how none is stored, and FormatPlace looks for exactly that.
    row = column = attr = 0;
    return std::nullopt;
  }
  const char* usage = "ROW,COLUMN COLOUR, or none";
  // w[0] must not be read when there are no words. Past the check below there is at least one,
  // which also makes w.begin() + 1 valid.
  std::optional<std::pair<uint16_t, uint16_t>> cell = w.empty() ? std::nullopt : ParseCell(w[0]);
  if (!cell) return "expected " + std::string(usage);
  Words rest(w.begin() + 1, w.end());
  if (auto e = Colours(rest, {&attr}, usage)) return e;
  std::tie(row, column) = *cell;
  return std::nullopt;
}

std::string FormatPlace(uint16_t row, uint16_t column, uint16_t attr) {
  // The colour counts as well: 0,0 with colour 1E is not none and is written out, or the colour
  // would be lost.
  if (row == 0 && column == 0 && attr == 0) return "none";
  return std::to_string(row) + "," + std::to_string(column) + " " + FormatColour(attr);
}

Error ParseMarkers(const Words& w, ChapterRecord& r) {
  const char* usage = "OPEN CLOSE [hidden|shown], as in [ ] hidden";
  if (w.size() != 2 && w.size() != 3) return "expected " + std::string(usage);
  std::optional<uint32_t> open = CharOrNumber(w[0], 0xFFFF), close = CharOrNumber(w[1], 0xFFFF);
  if (!open || !close) return "expected " + std::string(usage);
  // Without a third word MarkersShown keeps what the record already holds, from its defaults or an
  // earlier directive.
  if (w.size() == 3) {
    // A number is accepted besides the two names because FormatMarkers writes any value other than
    // 0 and 1 as one.
    std::optional<uint32_t> shown = w[2] == "hidden"  ? 0
                                    : w[2] == "shown" ? 1
                                                      : ParseNumber(w[2], 0xFF);
    if (!shown) return "expected " + std::string(usage);
    r.MarkersShown = static_cast<uint8_t>(*shown);
  }
  r.ButtonOpen = static_cast<uint16_t>(*open);
  r.ButtonClose = static_cast<uint16_t>(*close);
  return std::nullopt;
}

std::string FormatMarkers(const ChapterRecord& r) {
  std::string shown = r.MarkersShown == 0   ? "hidden"
                      : r.MarkersShown == 1 ? "shown"
                                            : std::to_string(r.MarkersShown);
  return FormatCharOrNumber(r.ButtonOpen) + " " + FormatCharOrNumber(r.ButtonClose) + " " + shown;
}

// As with Number, max must not exceed what T can hold; hence 0xFF for the shadow and 0xFFFF for
// printable.
template <class T>
Error ParseYes(const Words& w, T& field, uint32_t max) {
  if (auto e = Expect(w, 1, "yes or no")) return e;
  std::optional<uint32_t> v = ParseYesNo(w[0], 1, max);
  if (!v) return std::string("expected yes or no");
  field = static_cast<T>(*v);
  return std::nullopt;
}

// The order here is the order in which DescribeRecordFields writes the directives. The vector is
// built on the first call and not changed afterwards, so pointers to its groups stay valid;
// FindGroup relies on that.
const std::vector<Group>& Groups() {
  static const std::vector<Group> groups = {
      {"kind", ParseKind, FormatKind},
      {"frame", ParseFrame, FormatFrame},
      {"shadow", [](const Words& w, ChapterRecord& r) { return ParseYes(w, r.FrameShadow, 0xFF); },
       [](const ChapterRecord& r) { return FormatYesNo(r.FrameShadow, 1); }},
      {"frame-colours",
       [](const Words& w, ChapterRecord& r) {
         return Colours(w, {&r.FrameAttrTopLeft, &r.FrameAttrBottomRight},
                        "TOP-LEFT BOTTOM-RIGHT colours");
       },
       [](const ChapterRecord& r) {
         return FormatColour(r.FrameAttrTopLeft) + " " + FormatColour(r.FrameAttrBottomRight);
       }},
      {"text-colour",
       [](const Words& w, ChapterRecord& r) { return Colours(w, {&r.TextAttr}, "one colour"); },
       [](const ChapterRecord& r) { return FormatColour(r.TextAttr); }},
      {"button-colours",
       [](const Words& w, ChapterRecord& r) {
         // The false that ends this entry keeps DescribeRecordFields from writing a picture's
         // length as two colours.
         return Colours(w, {&r.ButtonAttr, &r.SelectedButtonAttr}, "BUTTON SELECTED colours");
       },
       [](const ChapterRecord& r) {
         return FormatColour(r.ButtonAttr) + " " + FormatColour(r.SelectedButtonAttr);
       },
       false},
      {"printable",
       [](const Words& w, ChapterRecord& r) { return ParseYes(w, r.Printable, 0xFFFF); },
       [](const ChapterRecord& r) { return FormatYesNo(r.Printable, 1); }},
      {"counter",
       [](const Words& w, ChapterRecord& r) {
         return ParsePlace(w, r.CounterRow, r.CounterColumn, r.CounterAttr);
       },
       [](const ChapterRecord& r) {
         return FormatPlace(r.CounterRow, r.CounterColumn, r.CounterAttr);
       }},
      {"title-at",
       [](const Words& w, ChapterRecord& r) {
         return ParsePlace(w, r.TitleRow, r.TitleColumn, r.TitleAttr);
       },
       [](const ChapterRecord& r) { return FormatPlace(r.TitleRow, r.TitleColumn, r.TitleAttr); }},
      {"markers", ParseMarkers, FormatMarkers},
      {"background",
       [](const Words& w, ChapterRecord& r) {
         if (auto e = Expect(w, 1, "a number from 0 to 255")) return e;
         return Number(w[0], r.Background, 0xFF, "the background");
       },
       [](const ChapterRecord& r) { return std::to_string(r.Background); }},
      {"reserved",
       [](const Words& w, ChapterRecord& r) {
         if (auto e = Expect(w, 1, "a number from 0 to 255")) return e;
         return Number(w[0], r.Reserved, 0xFF, "the reserved byte");
       },
       [](const ChapterRecord& r) { return std::to_string(r.Reserved); }},
  };
  return groups;
}

// Looked up by name for every field line of a source: hashed, not searched.
const Group* FindGroup(std::string_view name) {
  // Built once, on first use. The keys are views of the string literals in Groups() and the values
  // point into its vector, so neither can dangle.
  static const std::unordered_map<std::string_view, const Group*> by_name = [] {
    std::unordered_map<std::string_view, const Group*> map;
    for (const Group& g : Groups()) map.emplace(g.name, &g);
    return map;
  }();
  auto it = by_name.find(name);
  return it == by_name.end() ? nullptr : it->second;
}

}  // namespace

// An attribute holds the background in its high digit and the foreground in its low one: 0x1F is
// white on blue, 0x4E yellow on red. The title's row 1 and the counter's row 24 are the frame's
// own top and bottom rows, so a change to the frame's default edges concerns them too. Background,
// Reserved and FrameShadow stay as ChapterRecord's construction leaves them.
ChapterRecord DefaultRecord() {
  ChapterRecord r;
  r.PageKind = state::kKindText;
  r.FrameKind = 2;
  r.FrameTop = 1, r.FrameLeft = 1, r.FrameBottom = 24, r.FrameRight = 80;
  r.FrameAttrTopLeft = 0x1B, r.FrameAttrBottomRight = 0x13;
  r.TextAttr = 0x1F;
  r.ButtonAttr = 0x1E, r.SelectedButtonAttr = 0x4E;
  r.Printable = 1;
  r.CounterRow = 24, r.CounterColumn = 60, r.CounterAttr = 0x1B;
  r.TitleRow = 1, r.TitleColumn = 4, r.TitleAttr = 0x1E;
  r.ButtonOpen = '[', r.ButtonClose = ']';
  r.MarkersShown = 0;
  return r;
}

bool IsRecordDirective(std::string_view name) { return FindGroup(name) != nullptr; }

std::vector<std::string> RecordDirectiveNames() {
  std::vector<std::string> names;
  for (const Group& g : Groups()) names.emplace_back(g.name);
  return names;
}

std::optional<std::string> ApplyRecordDirective(std::string_view name, std::string_view args,
                                                ChapterRecord& record) {
  const Group* g = FindGroup(name);
  if (!g) return "unknown field @" + std::string(name);
  // Colours stores each colour as it reads it, so @frame-colours with a good first colour and a
  // bad second fails with one field already set. The copy keeps that from reaching `record`.
  ChapterRecord changed = record;
  if (Error e = g->parse(SplitWords(args), changed)) return e;
  record = changed;
  return std::nullopt;
}

std::vector<RecordDirective> DescribeRecordFields(const ChapterRecord& record) {
  std::vector<RecordDirective> out;
  // Fields equal to the defaults are written too; a caller that wants only the differences has to
  // compare.
  for (const Group& g : Groups())
    if (g.for_pictures || record.PageKind != state::kKindPicture)
      out.push_back({g.name, g.format(record)});
  return out;
}

}  // namespace tools

#pragma once
// Every tag a chapter's tag lines can hold, in one table: its letters, the
// directive that writes it in the source format, the kind of its value, how
// much of the value is kept, and the field the reader sets from it. The
// chapter reader, the authoring compiler and its checks, and the dump all
// work from these rows, so a new tag is one row here (and the code that
// acts on its field).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "state/chapter.h"
#include "state/fixed_text.h"
#include "state/shared_state.h"

namespace document {

enum class TagValue {
  kLookupName,  // a chapter name, kept space-padded: the form lookups compare
  kName,        // a chapter name, kept as written
  kText,        // a text, cut at the capacity
  kFlag,        // no value: the tag's presence sets the flag
  kNumber,      // a decimal number, at most the capacity
  kAlias,       // NAME==TARGET, into the alias entry the tag's digit names
};

// True for the values the reader may jump to as a chapter name.
constexpr bool NamesChapter(TagValue value) {
  return value == TagValue::kLookupName || value == TagValue::kName;
}

// A text field of the chapter descriptor, reached whatever its size.
struct TextField {
  state::Bytes (*get)(const state::ChapterDescriptor&) = nullptr;
  // Stores `value` up to its first NUL, cut at the field's size; `padded`
  // fills the rest of the field with spaces.
  void (*set)(state::ChapterDescriptor&, state::Bytes value, bool padded) = nullptr;
};

template <auto Field>
constexpr TextField TextOf() {
  return {[](const state::ChapterDescriptor& c) { return (c.*Field).View(); },
          [](state::ChapterDescriptor& c, state::Bytes value, bool padded) {
            auto& field = c.*Field;
            field.Assign(value);
            if (padded)
              for (size_t i = field.Length(); i < field.kCapacity; ++i) field[i] = ' ';
          }};
}

using AliasTable = std::array<state::ChapterAlias, state::kAliasCount>;

struct TagRule {
  std::string_view letters;    // after the F0h mark; an alias tag adds its digit to them
  std::string_view directive;  // the source format's name for it, after "@"
  TagValue value;
  size_t capacity;        // bytes of the value kept; for a number, its largest value
  std::string_view what;  // the value in words, for messages and listings
  // Where the value goes: the one member that fits the kind of value.
  TextField text{};
  uint16_t state::ChapterDescriptor::*number = nullptr;
  bool state::TextWindow::*flag = nullptr;  // the key bar flag lives with the window
  AliasTable state::ChapterDescriptor::*aliases = nullptr;
};

inline constexpr std::string_view kAliasLetters = "AL";

// In the order listings show them.
inline constexpr TagRule kTagTable[] = {
    {.letters = "PDT",
     .directive = "previous",
     .value = TagValue::kLookupName,
     .capacity = state::kChapterNameLength,
     .what = "previous chapter",
     .text = TextOf<&state::ChapterDescriptor::PrevChapter>()},
    {.letters = "SVT",
     .directive = "next",
     .value = TagValue::kLookupName,
     .capacity = state::kChapterNameLength,
     .what = "next chapter",
     .text = TextOf<&state::ChapterDescriptor::NextChapter>()},
    {.letters = "TIT",
     .directive = "title",
     .value = TagValue::kText,
     .capacity = 60,
     .what = "title",
     .text = TextOf<&state::ChapterDescriptor::Title>()},
    {.letters = "AUT",
     .directive = "author",
     .value = TagValue::kText,
     .capacity = 40,
     .what = "author",
     .text = TextOf<&state::ChapterDescriptor::Author>()},
    {.letters = "DAT",
     .directive = "date",
     .value = TagValue::kText,
     .capacity = 10,
     .what = "date",
     .text = TextOf<&state::ChapterDescriptor::ChapterDate>()},
    {.letters = "NOT",
     .directive = "note",
     .value = TagValue::kName,
     .capacity = state::kChapterNameLength,
     .what = "note chapter",
     .text = TextOf<&state::ChapterDescriptor::NoteChapter>()},
    {.letters = "BRO",
     .directive = "keybar",
     .value = TagValue::kFlag,
     .capacity = 0,
     .what = "key bar shown",
     .flag = &state::TextWindow::BarShown},
    {.letters = kAliasLetters,
     .directive = "alias",
     .value = TagValue::kAlias,
     .capacity = state::kChapterNameLength,
     .what = "alias",
     .aliases = &state::ChapterDescriptor::Aliases},
    {.letters = "NBL",
     .directive = "page-length",
     .value = TagValue::kNumber,
     .capacity = 0xFFFF,
     .what = "page length",
     .number = &state::ChapterDescriptor::PageLength},
};

// The row of a tag by the three letters of its line ("AL1" finds the alias
// row); nullptr for a tag the reader passes over.
const TagRule* FindTag(std::string_view letters);

// The row a directive writes; nullptr when none does.
const TagRule* FindTagDirective(std::string_view directive);

}  // namespace document

#pragma once
// The chapter records: the 66-byte directory record in memory form
// (`FoundRecord`, filled by every lookup) and the descriptor of the chapter
// on screen (`CurrentChapter`: the record plus the values of its tag lines).
#include <array>
#include <cstdint>

#include "state/fixed_text.h"

namespace state {

inline constexpr size_t kChapterNameLength = 20;
inline constexpr size_t kAliasCount = 10;

using NameText = FixedText<kChapterNameLength>;

// Chapter kinds, the `PageKind` byte of a record.
inline constexpr uint8_t kKindText = 'T';
inline constexpr uint8_t kKindPopup = 'N';
inline constexpr uint8_t kKindScript = 'E';
inline constexpr uint8_t kKindPicture = 'I';

// `name`'s first 20 bytes (up to a NUL), padded with spaces to exactly 20:
// the form in which names are compared.
inline void SetPaddedName(NameText& out, Bytes name) {
  out.Assign(name.substr(0, std::min(name.size(), kChapterNameLength)));
  for (size_t i = out.Length(); i < kChapterNameLength; ++i) out[i] = ' ';
}

// Names compared as texts, byte by byte as unsigned values, a prefix
// first: the order of the directory.
inline int CompareNames(Bytes a, Bytes b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// One directory record, every field as stored (16-bit fields unsigned, as
// read; a frame off the screen is the drawing code's to clamp).
struct ChapterRecord {
  NameText ChapterName;  // space-padded to 20 in a sound document
  uint32_t ChapterPosition = 0;
  uint8_t PageKind = kKindText;
  uint8_t Reserved = 0;
  uint8_t Background = 0;
  uint8_t FrameKind = 0;
  uint8_t FrameShadow = 0;
  uint16_t FrameTop = 0, FrameLeft = 0, FrameBottom = 0, FrameRight = 0;
  uint16_t FrameAttrTopLeft = 0, FrameAttrBottomRight = 0;
  uint16_t TextAttr = 0;
  // The 4 bytes at offset 43 are a picture's length for kind "I" and the two
  // button attributes for the other kinds. Reading fills both views of them.
  uint32_t PictureLength = 0;
  uint16_t SelectedButtonAttr = 0, ButtonAttr = 0;
  uint16_t Printable = 0;
  uint16_t CounterRow = 0, CounterColumn = 0, CounterAttr = 0;
  uint16_t TitleRow = 0, TitleColumn = 0, TitleAttr = 0;
  uint16_t ButtonOpen = 0, ButtonClose = 0;
  uint8_t MarkersShown = 0;

  bool operator==(const ChapterRecord&) const = default;
};

// An alias of the chapter on screen: a lookup of `Name` goes to `Target`.
// Both are space-padded to 20 when set; an unset entry is empty and never
// matches (a lookup key is always 20 bytes long).
struct ChapterAlias {
  NameText Name;
  NameText Target;
  bool operator==(const ChapterAlias&) const = default;
};

// The chapter on screen. The key bar flag, also set by a tag line, lives in
// the shared window state (`TextWindow::BarShown`).
struct ChapterDescriptor : ChapterRecord {
  NameText PrevChapter;  // space-padded: usable as a lookup name as is
  NameText NextChapter;
  FixedText<60> Title;
  FixedText<40> Author;
  FixedText<12> ChapterDate;                        // the date tag stores at most 10 of them
  NameText NoteChapter;                             // not padded
  std::array<ChapterAlias, kAliasCount> Aliases{};  // entry n at index n - 1
  uint16_t PageLength = 0;

  void ClearTags() {
    PrevChapter.Clear();
    NextChapter.Clear();
    Title.Clear();
    Author.Clear();
    ChapterDate.Clear();
    NoteChapter.Clear();
    Aliases = {};
    PageLength = 0;
  }
};

}  // namespace state

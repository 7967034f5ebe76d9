#pragma once
// The viewer's commands beside the key table (screen/key_requests.h): the
// request codes the page view gives the main loop, and the bottom bar and
// the list footer, whose glyphs and click areas are one table each. A new
// bar field is one row of kBottomBar.
#include <cstdint>
#include <span>
#include <string_view>

#include "screen/geometry.h"
#include "screen/key_requests.h"

namespace view {

using screen::Key;
using screen::Request;

// The letters that open the quit prompt and the search when no chapter
// has their name.
inline constexpr uint8_t kQuitLetter = 'q';
inline constexpr uint8_t kSearchLetter = '/';
// Lines a wheel notch moves, in chapters and lists.
inline constexpr int kLinesPerNotch = 3;

// Request codes the page view gives the main loop.
inline constexpr int kOpenFound = 1;
inline constexpr int kOpenSummary = 2;
inline constexpr int kScriptPrint = 3;
inline constexpr int kScriptLoad = 4;
inline constexpr int kScriptExtract = 5;
inline constexpr int kOpenMatch = 6;  // a search result, found like a button's chapter
inline constexpr int kOpenPlace = 7;  // a bookmark, found like a button's chapter
inline constexpr int kGoBack = 10;
inline constexpr int kQuit = 20;

// A field of a bar: its glyphs in code page 850, drawn brighter or not, and
// the key a left click on it gives (none when `key.code` is 0). After the
// click, `repeat_ticks` 0 waits for the button's release; otherwise the key
// comes again every `repeat_ticks` ticks while the button is held.
struct BarField {
  std::string_view glyphs;
  Key key{};
  int repeat_ticks = 0;
  bool bright = false;
};

inline constexpr int kHeldRepeatTicks = 3;  // the cursor keys of the bottom bar and window edges

// Row 25 under a window that leaves it free (B3h is the vertical line, DBh
// the full block, C4h D9h the Enter sign, 1Eh 1Fh 18h 19h 1Bh 1Ah the
// triangles and arrows).
inline constexpr screen::Cell kBottomBarAt{.row = 25, .column = 1};
inline constexpr BarField kBottomBar[] = {
    {" Home", screen::kKeyHome},
    {"\xB3"},
    {"Fin", screen::kKeyEnd},
    {"\xB3"},
    {"\x1E", screen::kKeyPgUp},
    {"\xB3"},
    {"\x1F", screen::kKeyPgDn},
    {"\xB3"},
    {"\x18", screen::kKeyUp, kHeldRepeatTicks},
    {"\xB3"},
    {"\x19", screen::kKeyDown, kHeldRepeatTicks},
    {"\xB3"},
    {"\x1B", screen::kKeyLeft, kHeldRepeatTicks},
    {"\xB3"},
    {"\x1A", screen::kKeyRight, kHeldRepeatTicks},
    {"\xDB "},
    {"Boutons", {}, 0, true},
    {"\xB3"},
    {"Tab+", screen::kKeyTab},
    {"\xB3"},
    {"Tab-", screen::kKeyShiftTab},
    {"\xB3"},
    {"<\xC4\xD9", screen::kKeyEnter},
    {"\xB3"},
    {"Esc", screen::kKeyEsc},
    {"\xB3"},
    {"^PgDn", screen::kKeyCtrlPgDn},
    {"\xDB "},
    {"Sommaire", {}, 0, true},
    {"\xB3"},
    {"^Home", screen::kKeyCtrlHome},
    {"\xDB"},
    {" ", screen::kKeyF1},
    {"Aide", screen::kKeyF1, 0, true},
    {" F1 ", screen::kKeyF1},
};

// Row 21 of a list window, from column 34: "[Esc] ", the up triangle, up
// arrow, down arrow and down triangle each followed by a blank, "[<─┘]".
inline constexpr screen::Cell kListFooterAt{.row = 21, .column = 34};
inline constexpr BarField kListFooter[] = {
    {"[Esc]", screen::kKeyEsc},    {" "}, {"\x1E", screen::kKeyPgUp, 5},      {" "},
    {"\x18", screen::kKeyUp, 2},   {" "}, {"\x19", screen::kKeyDown, 2},      {" "},
    {"\x1F", screen::kKeyPgDn, 5}, {" "}, {"[<\xC4\xD9]", screen::kKeyEnter},
};

// The field of a bar drawn from `first_column` under `column`; nullptr
// between fields and past the end.
constexpr const BarField* FieldAt(std::span<const BarField> bar, int first_column, int column) {
  int start = first_column;
  for (const BarField& f : bar) {
    const int end = start + static_cast<int>(f.glyphs.size());
    if (column >= start && column < end) return &f;
    start = end;
  }
  return nullptr;
}

constexpr int BarWidth(std::span<const BarField> bar) {
  int width = 0;
  for (const BarField& f : bar) width += static_cast<int>(f.glyphs.size());
  return width;
}

static_assert(BarWidth(kBottomBar) == 80);
static_assert(BarWidth(kListFooter) == 19);

}  // namespace view

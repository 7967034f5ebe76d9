#pragma once
// The viewer's commands in one place: the keys it knows, the keys that stand
// in for keys terminals keep for themselves, the command events keys become,
// the request codes the page view gives the main loop, and the bottom bar
// and the list footer, whose glyphs and click areas are one table each.
//
// A new key is one row of kKeyCommands (and the code that acts on its
// event); a new bar field is one row of kBottomBar.
#include <cstdint>
#include <span>
#include <string_view>

#include "screen/geometry.h"

namespace view {

// A key as the BIOS gives it: an extended key by its scan code, another by
// its character.
struct Key {
  bool extended = false;
  uint16_t code = 0;
  bool operator==(const Key&) const = default;
};

constexpr Key Extended(uint16_t scan) { return {true, scan}; }
constexpr Key Character(uint16_t character) { return {false, character}; }

inline constexpr Key kKeyEnter = Character(13);
inline constexpr Key kKeyTab = Character(9);
inline constexpr Key kKeyBackspace = Character(8);
inline constexpr Key kKeyEsc = Character(27);
inline constexpr Key kKeyShiftTab = Extended(0x0F);
inline constexpr Key kKeyCtrlB = Character(2);
inline constexpr Key kKeyCtrlD = Character(4);
inline constexpr Key kKeyCtrlF = Character(6);
inline constexpr Key kKeyCtrlN = Character(14);
inline constexpr Key kKeyAltE = Extended(0x12);
inline constexpr Key kKeyAltR = Extended(0x13);
inline constexpr Key kKeyAltI = Extended(0x17);
inline constexpr Key kKeyAltP = Extended(0x19);
inline constexpr Key kKeyAltS = Extended(0x1F);
inline constexpr Key kKeyAltG = Extended(0x22);
inline constexpr Key kKeyAltX = Extended(0x2D);
inline constexpr Key kKeyAltN = Extended(0x31);
inline constexpr Key kKeyF1 = Extended(0x3B);  // F1 to F10 follow from 3Bh to 44h
inline constexpr Key kKeyHome = Extended(0x47);
inline constexpr Key kKeyUp = Extended(0x48);
inline constexpr Key kKeyPgUp = Extended(0x49);
inline constexpr Key kKeyLeft = Extended(0x4B);
inline constexpr Key kKeyRight = Extended(0x4D);
inline constexpr Key kKeyEnd = Extended(0x4F);
inline constexpr Key kKeyDown = Extended(0x50);
inline constexpr Key kKeyPgDn = Extended(0x51);
inline constexpr Key kKeyDel = Extended(0x53);
inline constexpr Key kKeyAltF1 = Extended(0x68);
inline constexpr Key kKeyCtrlPgDn = Extended(0x76);
inline constexpr Key kKeyCtrlHome = Extended(0x77);
inline constexpr Key kKeyCtrlPgUp = Extended(0x84);
// The mouse's own keys for the previous and next chapter (Shift + click).
inline constexpr Key kKeyMousePrevious = Extended(0xFE);
inline constexpr Key kKeyMouseNext = Extended(0xFF);

// Keys the viewer leaves unused, standing in for keys that desktops and
// terminals often keep for themselves (Ctrl-PgUp and Ctrl-PgDn switch tabs,
// Alt-F1 opens a menu). The viewer's key reader gives the key stood for;
// the plain key reader gives every key as typed.
struct StandIn {
  Key key, stands_for;
};
inline constexpr StandIn kStandIns[] = {
    {Extended(0x85), kKeyCtrlPgDn},  // F11
    {Extended(0xA1), kKeyCtrlPgDn},  // Alt-PgDn
    {Extended(0x86), kKeyCtrlPgUp},  // F12
    {Extended(0x99), kKeyCtrlPgUp},  // Alt-PgUp
    {Extended(0x5E), kKeyAltF1},     // Ctrl-F1
    {Extended(0x54), kKeyAltF1},     // Shift-F1
};

// The key a key stands for, or the key itself.
constexpr Key StoodFor(Key key) {
  for (const StandIn& s : kStandIns)
    if (s.key == key) return s.stands_for;
  return key;
}

// Command events of the page view. A character from 33 to 166 that no row
// names is its own event (the chapter of that one-letter name); an extended
// key that no row names is kExtendedEvent plus its scan code.
inline constexpr int kNoEvent = 0;
inline constexpr int kExtendedEvent = 1000;
constexpr int ExtendedEvent(Key key) { return kExtendedEvent + key.code; }

inline constexpr int kEventEsc = 27;
inline constexpr int kEventEnter = 300;
inline constexpr int kEventAltE = 302;
inline constexpr int kEventAltP = 303;
inline constexpr int kEventTab = 304;
inline constexpr int kEventShiftTab = 305;
inline constexpr int kEventF1 = 309;  // F2 to F10 follow, up to 318
inline constexpr int kEventF10 = 318;
inline constexpr int kEventAltI = ExtendedEvent(kKeyAltI);
inline constexpr int kEventAltX = ExtendedEvent(kKeyAltX);
inline constexpr int kEventHome = ExtendedEvent(kKeyHome);
inline constexpr int kEventUp = ExtendedEvent(kKeyUp);
inline constexpr int kEventPgUp = ExtendedEvent(kKeyPgUp);
inline constexpr int kEventLeft = ExtendedEvent(kKeyLeft);
inline constexpr int kEventRight = ExtendedEvent(kKeyRight);
inline constexpr int kEventEnd = ExtendedEvent(kKeyEnd);
inline constexpr int kEventDown = ExtendedEvent(kKeyDown);
inline constexpr int kEventPgDn = ExtendedEvent(kKeyPgDn);
inline constexpr int kEventAltF1 = ExtendedEvent(kKeyAltF1);  // black and white on and off
inline constexpr int kEventCtrlPgDn = ExtendedEvent(kKeyCtrlPgDn);
inline constexpr int kEventCtrlHome = ExtendedEvent(kKeyCtrlHome);
inline constexpr int kEventCtrlPgUp = ExtendedEvent(kKeyCtrlPgUp);
inline constexpr int kEventPrevious = ExtendedEvent(kKeyMousePrevious);
inline constexpr int kEventNext = ExtendedEvent(kKeyMouseNext);
// A bookmark ("Signet"), Ctrl-D or Alt-S; the bookmark list, Ctrl-B or Alt-G.
inline constexpr int kEventBookmark = ExtendedEvent(kKeyAltS);
inline constexpr int kEventBookmarkList = ExtendedEvent(kKeyAltG);
// The search ("Rechercher") and its next match, Ctrl-F or Alt-R and Ctrl-N
// or Alt-N; "/" searches too when no chapter is named "/".
inline constexpr int kEventSearch = ExtendedEvent(kKeyAltR);
inline constexpr int kEventNextMatch = ExtendedEvent(kKeyAltN);
inline constexpr int kEventSlash = '/';

struct KeyCommand {
  Key key;
  int event;
};
// The keys whose event is not the rule's above.
inline constexpr KeyCommand kKeyCommands[] = {
    {kKeyEnter, kEventEnter},
    {kKeyTab, kEventTab},
    {kKeyBackspace, kEventShiftTab},
    {kKeyShiftTab, kEventShiftTab},
    {kKeyAltP, kEventAltP},
    {kKeyAltE, kEventAltE},
    {kKeyEsc, kEventEsc},
    {kKeyCtrlD, kEventBookmark},
    {kKeyCtrlB, kEventBookmarkList},
    {kKeyCtrlF, kEventSearch},
    {kKeyCtrlN, kEventNextMatch},
    {kKeyF1, kEventF1},
    {Extended(0x3C), kEventF1 + 1},
    {Extended(0x3D), kEventF1 + 2},
    {Extended(0x3E), kEventF1 + 3},
    {Extended(0x3F), kEventF1 + 4},
    {Extended(0x40), kEventF1 + 5},
    {Extended(0x41), kEventF1 + 6},
    {Extended(0x42), kEventF1 + 7},
    {Extended(0x43), kEventF1 + 8},
    {Extended(0x44), kEventF10},
};

// The event of a key; kNoEvent for a key the page view ignores.
constexpr int EventOf(Key key) {
  for (const KeyCommand& c : kKeyCommands)
    if (c.key == key) return c.event;
  if (key.extended) return key.code > 0 ? ExtendedEvent(key) : kNoEvent;
  return key.code >= 33 && key.code <= 166 ? key.code : kNoEvent;
}

// The letter that opens the quit prompt when no chapter has its name.
inline constexpr int kQuitLetter = 'q';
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
    {" Home", kKeyHome},
    {"\xB3"},
    {"Fin", kKeyEnd},
    {"\xB3"},
    {"\x1E", kKeyPgUp},
    {"\xB3"},
    {"\x1F", kKeyPgDn},
    {"\xB3"},
    {"\x18", kKeyUp, kHeldRepeatTicks},
    {"\xB3"},
    {"\x19", kKeyDown, kHeldRepeatTicks},
    {"\xB3"},
    {"\x1B", kKeyLeft, kHeldRepeatTicks},
    {"\xB3"},
    {"\x1A", kKeyRight, kHeldRepeatTicks},
    {"\xDB "},
    {"Boutons", {}, 0, true},
    {"\xB3"},
    {"Tab+", kKeyTab},
    {"\xB3"},
    {"Tab-", kKeyShiftTab},
    {"\xB3"},
    {"<\xC4\xD9", kKeyEnter},
    {"\xB3"},
    {"Esc", kKeyEsc},
    {"\xB3"},
    {"^PgDn", kKeyCtrlPgDn},
    {"\xDB "},
    {"Sommaire", {}, 0, true},
    {"\xB3"},
    {"^Home", kKeyCtrlHome},
    {"\xDB"},
    {" ", kKeyF1},
    {"Aide", kKeyF1, 0, true},
    {" F1 ", kKeyF1},
};

// Row 21 of a list window, from column 34: "[Esc] ", the up triangle, up
// arrow, down arrow and down triangle each followed by a blank, "[<─┘]".
inline constexpr screen::Cell kListFooterAt{.row = 21, .column = 34};
inline constexpr BarField kListFooter[] = {
    {"[Esc]", kKeyEsc},    {" "}, {"\x1E", kKeyPgUp, 5}, {" "}, {"\x18", kKeyUp, 2},        {" "},
    {"\x19", kKeyDown, 2}, {" "}, {"\x1F", kKeyPgDn, 5}, {" "}, {"[<\xC4\xD9]", kKeyEnter},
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

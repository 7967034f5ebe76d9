#pragma once
// One path for a key: the keys the reader knows, the keys that stand in for
// keys terminals keep for themselves, and the one table that turns a key
// (with the Shift held, and the clicks the viewer turns into keys) into the
// request it makes. The page, its note windows, the lists and the field
// editor act on requests; where they read one request differently, the
// request's comment says how.
//
// A new key is one row of kKeyRequests, and a case for its request where
// it is handled (the page view's Dispatch, a list's Choose, FieldStep).
#include <cstdint>

#include "platform/pc/scan_codes.h"

namespace screen {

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
inline constexpr Key kKeyCtrlB = Character(2);
inline constexpr Key kKeyCtrlD = Character(4);
inline constexpr Key kKeyCtrlF = Character(6);
inline constexpr Key kKeyCtrlN = Character(14);
inline constexpr Key kKeyShiftTab = Extended(platform::scan::kTab);
inline constexpr Key kKeyAltE = Extended(platform::scan::kE);
inline constexpr Key kKeyAltR = Extended(platform::scan::kR);
inline constexpr Key kKeyAltI = Extended(platform::scan::kI);
inline constexpr Key kKeyAltP = Extended(platform::scan::kP);
inline constexpr Key kKeyAltS = Extended(platform::scan::kS);
inline constexpr Key kKeyAltG = Extended(platform::scan::kG);
inline constexpr Key kKeyAltX = Extended(platform::scan::kX);
inline constexpr Key kKeyAltN = Extended(platform::scan::kN);
inline constexpr Key kKeyF1 = Extended(platform::scan::kF1);
inline constexpr Key kKeyHome = Extended(platform::scan::kHome);
inline constexpr Key kKeyUp = Extended(platform::scan::kUp);
inline constexpr Key kKeyPgUp = Extended(platform::scan::kPgUp);
inline constexpr Key kKeyLeft = Extended(platform::scan::kLeft);
inline constexpr Key kKeyRight = Extended(platform::scan::kRight);
inline constexpr Key kKeyEnd = Extended(platform::scan::kEnd);
inline constexpr Key kKeyDown = Extended(platform::scan::kDown);
inline constexpr Key kKeyPgDn = Extended(platform::scan::kPgDn);
inline constexpr Key kKeyInsert = Extended(platform::scan::kInsert);
inline constexpr Key kKeyDel = Extended(platform::scan::kDelete);
inline constexpr Key kKeyAltF1 = Extended(platform::scan::kAltF1);
inline constexpr Key kKeyCtrlPgDn = Extended(platform::scan::kCtrlPgDn);
inline constexpr Key kKeyCtrlHome = Extended(platform::scan::kCtrlHome);
inline constexpr Key kKeyCtrlPgUp = Extended(platform::scan::kCtrlPgUp);
// The mouse's own keys for the previous and next chapter (Shift + click).
inline constexpr Key kKeyMousePrevious = Extended(platform::scan::kMousePrevious);
inline constexpr Key kKeyMouseNext = Extended(platform::scan::kMouseNext);

// Keys the viewer leaves unused, standing in for keys that desktops and
// terminals often keep for themselves (Ctrl-PgUp and Ctrl-PgDn switch tabs,
// Alt-F1 opens a menu). The viewer's key reader gives the key stood for;
// the plain key reader (and so the field editor) gives every key as typed.
struct StandIn {
  Key key, stands_for;
};
inline constexpr StandIn kStandIns[] = {
    {Extended(platform::scan::kF11), kKeyCtrlPgDn},
    {Extended(platform::scan::kAltPgDn), kKeyCtrlPgDn},
    {Extended(platform::scan::kF12), kKeyCtrlPgUp},
    {Extended(platform::scan::kAltPgUp), kKeyCtrlPgUp},
    {Extended(platform::scan::kCtrlF1), kKeyAltF1},
    {Extended(platform::scan::kShiftF1), kKeyAltF1},
};

// The key a key stands for, or the key itself.
constexpr Key StoodFor(Key key) {
  for (const StandIn& s : kStandIns)
    if (s.key == key) return s.stands_for;
  return key;
}

// What a key asks for. A list box reads the moves as moves of its mark,
// the field editor as moves of its cursor and between the fields of a form.
enum class Request : uint8_t {
  // A key no reader takes.
  kNone,
  // A typed character: on a page, from 33 to 166 (no other), the chapter of
  // that one-character name; in a list, typed to find an entry; in a field,
  // typed in.
  kCharacter,
  // Enter: follows the selected button; chooses a list's entry; ends a field.
  kFollowButton,
  // Esc: back to the page before; leaves a list choosing nothing, a field
  // with its text as it was.
  kBack,
  kNextButton,      // Tab
  kPreviousButton,  // Shift-Tab
  // Backspace: the previous button on a page; in a list, takes back the
  // last character typed; in a field, removes the one before the cursor.
  kErase,
  // Del: removes a list's entry, or a field's character under the cursor.
  kRemove,
  // Ins: a field's insert and overwrite modes in turn.
  kInsertMode,
  // The moves: Up, Down, PgUp, PgDn, Home, End, Left, Right. In a field, Up
  // and Down go to the form's previous and next field, PgUp and PgDn to its
  // first and last, Home and End to the field's first cell and after its
  // text.
  kScrollUp,
  kScrollDown,
  kPageUp,
  kPageDown,
  kTop,
  kBottom,
  kScrollLeft,
  kScrollRight,
  // Shift with Up or Down on a page (a note window reads them as Up and
  // Down), Shift with a left or right click.
  kPreviousChapter,
  kNextChapter,
  kHelp,             // F1: the help chapter
  kFunctionChapter,  // F2 to F10: the chapter named for the key
  kSummary,          // Ctrl-Home
  kKeywordIndex,     // Ctrl-PgDn
  kHistory,          // Ctrl-PgUp
  kChapterInfo,      // Alt-I
  kBookmark,         // Ctrl-D, Alt-S: keeps a bookmark ("Signet")
  kBookmarkList,     // Ctrl-B, Alt-G: the bookmarks ("Signets")
  kSearch,           // Ctrl-F, Alt-R ("Rechercher"); "/" on a page with no chapter "/"
  kNextMatch,        // Ctrl-N, Alt-N
  kMonochrome,       // Alt-F1: black and white on and off
  kPrint,            // Alt-P: prints the chapter, with its page layout
  kExtract,          // Alt-E: writes the chapter's text alone
  kQuit,             // Alt-X: the quit prompt
};

struct KeyRequest {
  Key key;
  Request request;
  bool with_shift = false;  // the row is read only with Shift held
};

inline constexpr KeyRequest kKeyRequests[] = {
    {kKeyEnter, Request::kFollowButton},
    {kKeyEsc, Request::kBack},
    {kKeyTab, Request::kNextButton},
    {kKeyShiftTab, Request::kPreviousButton},
    {kKeyBackspace, Request::kErase},
    {kKeyDel, Request::kRemove},
    {kKeyInsert, Request::kInsertMode},
    {kKeyUp, Request::kPreviousChapter, true},
    {kKeyDown, Request::kNextChapter, true},
    {kKeyUp, Request::kScrollUp},
    {kKeyDown, Request::kScrollDown},
    {kKeyPgUp, Request::kPageUp},
    {kKeyPgDn, Request::kPageDown},
    {kKeyHome, Request::kTop},
    {kKeyEnd, Request::kBottom},
    {kKeyLeft, Request::kScrollLeft},
    {kKeyRight, Request::kScrollRight},
    {kKeyMousePrevious, Request::kPreviousChapter},
    {kKeyMouseNext, Request::kNextChapter},
    {kKeyF1, Request::kHelp},
    {Extended(platform::scan::kF2), Request::kFunctionChapter},
    {Extended(platform::scan::kF3), Request::kFunctionChapter},
    {Extended(platform::scan::kF4), Request::kFunctionChapter},
    {Extended(platform::scan::kF5), Request::kFunctionChapter},
    {Extended(platform::scan::kF6), Request::kFunctionChapter},
    {Extended(platform::scan::kF7), Request::kFunctionChapter},
    {Extended(platform::scan::kF8), Request::kFunctionChapter},
    {Extended(platform::scan::kF9), Request::kFunctionChapter},
    {Extended(platform::scan::kF10), Request::kFunctionChapter},
    {kKeyCtrlHome, Request::kSummary},
    {kKeyCtrlPgDn, Request::kKeywordIndex},
    {kKeyCtrlPgUp, Request::kHistory},
    {kKeyAltI, Request::kChapterInfo},
    {kKeyCtrlD, Request::kBookmark},
    {kKeyAltS, Request::kBookmark},
    {kKeyCtrlB, Request::kBookmarkList},
    {kKeyAltG, Request::kBookmarkList},
    {kKeyCtrlF, Request::kSearch},
    {kKeyAltR, Request::kSearch},
    {kKeyCtrlN, Request::kNextMatch},
    {kKeyAltN, Request::kNextMatch},
    {kKeyAltF1, Request::kMonochrome},
    {kKeyAltP, Request::kPrint},
    {kKeyAltE, Request::kExtract},
    {kKeyAltX, Request::kQuit},
};

// The request of a key, `shift` telling whether Shift was held. A
// character that no row names is kCharacter, from a blank up; any other
// key no row names is kNone.
constexpr Request RequestOf(Key key, bool shift = false) {
  for (const KeyRequest& r : kKeyRequests)
    if (r.key == key && (shift || !r.with_shift)) return r.request;
  return !key.extended && key.code >= ' ' ? Request::kCharacter : Request::kNone;
}

// The first key that makes the request.
constexpr Key KeyOf(Request request) {
  for (const KeyRequest& r : kKeyRequests)
    if (r.request == request) return r.key;
  return {};
}

}  // namespace screen

/*
 * Runs the typing in one field of a form: it reads keys in a loop, changes a work text and the
 * cells on screen together, and tells the caller which field comes next and which key ended the
 * edit. The cursor position counts from 1, and setting it past the field's width ends the loop.
 * The editing, moving and function keys act only when the caller has switched them on by name
 * beforehand; Enter, Esc, Insert and the Alt keys need no switch.
 */
#include "print/field_editor.h"

#include <optional>

namespace print {

namespace {

constexpr std::string_view kKeyNames =
    "F1F2F3F4F5F6F7F8F9F0F11F12HOMEFINPGUPPGDWHAUTBASGAUCHEDROITBKSDEL";

struct KeyName {
  size_t position;
  EditKey key;
};
// Each position is where a name starts in kKeyNames, so the two must change together: a name put
// in the middle shifts the positions after it. F10 is spelled F0 and sits at 18, since F1 to F9
// take two characters each.
constexpr KeyName kKeyPositions[] = {
    {0, EditKey::kF1},        {2, EditKey::kF2},     {4, EditKey::kF3},
    {6, EditKey::kF4},        {8, EditKey::kF5},     {10, EditKey::kF6},
    {12, EditKey::kF7},       {14, EditKey::kF8},    {16, EditKey::kF9},
    {18, EditKey::kF10},      {20, EditKey::kF11},   {23, EditKey::kF12},
    {26, EditKey::kHome},     {30, EditKey::kEnd},   {33, EditKey::kPageUp},
    {37, EditKey::kPageDown}, {41, EditKey::kUp},    {45, EditKey::kDown},
    {48, EditKey::kLeft},     {54, EditKey::kRight}, {59, EditKey::kBackspace},
    {62, EditKey::kDelete},
};

constexpr uint8_t kEnter = 0x0D, kEsc = 0x1B, kBackspaceChar = 0x08;
// Scan codes of the extended keys.
constexpr uint16_t kHomeScan = 0x47, kUpScan = 0x48, kPgUpScan = 0x49, kLeftScan = 0x4B,
                   kRightScan = 0x4D, kEndScan = 0x4F, kDownScan = 0x50, kPgDnScan = 0x51,
                   kInsertScan = 0x52, kDeleteScan = 0x53;

// The function key (0 for F1 ... 11 for F12) of a scan code, alone or with
// Shift, Ctrl or Alt.
std::optional<int> FunctionKey(uint16_t scan) {
  if (scan >= 0x3B && scan <= 0x44) return scan - 0x3B;
  // Shift, Ctrl and Alt each have a run of ten codes: 0x60 is 0x5E + 2, so index 2, F3.
  for (uint16_t base : {0x54, 0x5E, 0x68})
    if (scan >= base && scan < base + 10) return scan - base;
  // F11 and F12 alternate through this range: 0x88 gives 10 + 3 % 2 = 11, F12.
  if (scan >= 0x85 && scan <= 0x8C) return 10 + (scan - 0x85) % 2;
  return std::nullopt;
}

// Alt with a letter or one of the keys among them: it leaves the field
// whatever keys are on.
bool AltLeaves(uint16_t scan) {
  return (scan >= 0x10 && scan <= 0x19) || (scan >= 0x1E && scan <= 0x26) || scan == 0x28 ||
         (scan >= 0x2D && scan <= 0x32);
}

bool HasBackspace(char mode) {
  switch (mode) {
    case 'A':
    case 'a':
    case 'N':
    case 'n':
    case 'H':
    case 'h':
      return true;
    default:
      return false;
  }
}

uint8_t Upper(uint8_t ch) { return ch >= 'a' && ch <= 'z' ? ch - 32 : ch; }

}  // namespace

bool AcceptsCharacter(char mode, uint8_t ch) {
  const bool digit = ch >= '0' && ch <= '9';
  switch (mode) {
    case 'A':
    case 'a':
      return ch >= 0x20;
    case 'N':
    case 'n':
      return digit || ch == '+' || ch == '-' || ch == '.';
    case 'H':
    case 'h':
      return digit || ch == ' ' || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f');
    case 'O':
    case 'o':
      return ch == 'N' || ch == 'O' || ch == 'n' || ch == 'o';
    default:
      return false;
  }
}

void FieldEditor::EnableEditKey(std::string_view name) {
  // find gives position 0 for an empty name, which would switch on F1.
  if (name.empty()) return;
  const size_t at = kKeyNames.find(name);
  for (const KeyName& k : kKeyPositions)
    if (k.position == at) keys_[static_cast<size_t>(k.key)] = true;
}

void FieldEditor::ShowCursorShape() {
  if (insert_)
    d_.text_screen.SetCursorShape(6, 7);
  else
    d_.text_screen.SetCursorShape(1, 7);
}

void FieldEditor::Edit(uint16_t field_count, uint16_t field_number, uint16_t width, screen::Cell at,
                       uint16_t attribute, state::Bytes initial, char mode, WorkText& text,
                       int16_t& field_index, int16_t& exit_key) {
  const int row = at.row, column = at.column;
  screen::Boxes& g = d_.boxes;
  const int w = std::min<int>(width, kWorkCapacity);
  insert_ = true;
  field_index = static_cast<int16_t>(field_number);
  exit_key = 0;
  if (w < 1) {
    // A field of no width holds nothing and is left at once, as by Enter:
    // there is no cell to type in.
    text.Assign(state::Bytes());
    exit_key = kEnter;
    ++field_index;
    d_.text_screen.HideCursor();
    return;
  }
  g.RepeatAt(' ', at, attribute, w);
  // The field shows at most its width: a longer initial text is cut there.
  const state::Bytes start = initial.substr(0, std::min(initial.size(), static_cast<size_t>(w)));
  text.Assign(start);
  if (!text.Empty()) g.WriteAt(text, at, attribute);
  ShowCursorShape();

  auto length = [&text] { return static_cast<int>(text.Length()); };
  auto redraw = [&] {
    g.RepeatAt(' ', at, attribute, w);
    g.WriteAt(text, at, attribute);
    ShowCursorShape();
  };
  // Removes the character at index i; the rest moves left.
  auto remove_at = [&text, &length](int i) {
    const int n = length();
    for (int k = i; k < n; ++k) text[k] = k + 1 < n ? text[k + 1] : 0;
  };

  int position = length() + 1;
  // Typing starts after the last character, but a full field has no free cell there, so the cursor
  // starts on its last one; otherwise the loop would not run at all.
  if (length() >= w) position = length();
  while (position <= w) {
    d_.text_screen.SetCursor({.row = row, .column = column + position - 1});
    uint16_t code = 0;
    const bool extended = d_.text_screen.ReadKey(code);
    const int n = length();
    if (!extended) {
      const uint8_t ch = static_cast<uint8_t>(code);
      if (ch == kEnter) {
        exit_key = kEnter;
        position = w + 1;
      } else if (ch == kEsc) {
        // Esc returns the starting text, already cut to the width. With the step after the loop,
        // field_index ends at field_count + 1, past the last field.
        text.Assign(start);
        field_index = static_cast<int16_t>(field_count);
        exit_key = kEsc;
        position = w + 1;
      } else if (AcceptsCharacter(mode, ch)) {
        const uint8_t c = mode == 'A' || mode == 'H' ? Upper(ch) : ch;
        // Insert shifts from the right end, so that no character is overwritten before it is
        // copied. Typing X at position 2 of ABC gives AXBC in a field of 5 and AXB in a field of
        // 3.
        if (insert_ && position <= n && position < w) {
          const int last = std::min(n, w - 1);  // a full field loses its last character
          for (int k = last; k > position - 1; --k) text[k] = text[k - 1];
          text[position - 1] = c;
          redraw();
          ++position;
        } else {
          // Reached in overwrite mode, after the last character, and on the last cell, where even
          // insert mode replaces. Only one cell changes, so the field is not redrawn.
          text[position - 1] = c;
          const uint8_t cell[1] = {c};
          g.WriteAt(state::Bytes(cell, 1), {.row = row, .column = column + position - 1},
                    attribute);
          ShowCursorShape();
          // The cursor stays on the last cell, because a position past w would end the edit.
          if (position < w) ++position;
        }
      } else if (ch == kBackspaceChar && KeyEnabled(EditKey::kBackspace) && HasBackspace(mode)) {
        if (position > 1) {
          // Positions count from 1 and indexes from 0, so position - 2 is the character left of
          // the cursor.
          remove_at(position - 2);
          redraw();
          --position;
        }
      }
      continue;
    }
    switch (code) {
      case kDeleteScan:
        if (KeyEnabled(EditKey::kDelete) && position <= n) {
          remove_at(position - 1);
          redraw();
        }
        break;
      case kLeftScan:
        if (KeyEnabled(EditKey::kLeft) && position > 1) --position;
        break;
      case kRightScan:
        if (KeyEnabled(EditKey::kRight) && position < w && position <= n) ++position;
        break;
      case kHomeScan:
        if (KeyEnabled(EditKey::kHome)) position = 1;
        break;
      case kEndScan:
        if (KeyEnabled(EditKey::kEnd)) position = n + 1;
        break;
      case kInsertScan:
        insert_ = !insert_;
        ShowCursorShape();
        break;
      case kUpScan:
        // The increment after the loop completes each move: from field 3 of 5, Up gives 3 - 2 + 1
        // = 2, Page Up 0 + 1 = 1, Down 3 + 1 = 4 and Page Down 4 + 1 = 5.
        if (KeyEnabled(EditKey::kUp) && field_index > 1) field_index -= 2, position = w + 1;
        break;
      case kDownScan:
        if (KeyEnabled(EditKey::kDown) && field_index < static_cast<int>(field_count))
          position = w + 1;
        break;
      case kPgUpScan:
        if (KeyEnabled(EditKey::kPageUp) && field_index > 1) field_index = 0, position = w + 1;
        break;
      case kPgDnScan:
        if (KeyEnabled(EditKey::kPageDown) && field_index < static_cast<int>(field_count)) {
          field_index = static_cast<int16_t>(field_count - 1);
          position = w + 1;
        }
        break;
      default:
        if (auto f = FunctionKey(code)) {
          // FunctionKey counts in the order of EditKey's first twelve values, so its result can be
          // cast to one. The index drops by one here and rises by one after the loop, which names
          // the same field again.
          if (KeyEnabled(static_cast<EditKey>(*f))) {
            --field_index;
            exit_key = static_cast<int16_t>(code);
            position = w + 1;
          }
        } else if (AltLeaves(code)) {
          --field_index;
          exit_key = static_cast<int16_t>(code);
          position = w + 1;
        }
        break;
    }
  }

  // The field shows the text it gives back, also after Esc over a longer
  // one, and the cursor waits at its start.
  g.RepeatAt(' ', at, attribute, w);
  if (!text.Empty()) g.WriteAt(text, at, attribute);
  d_.text_screen.SetCursor(at);
  ++field_index;
  d_.text_screen.HideCursor();
}

}  // namespace print

#include "print/field_editor.h"

#include <algorithm>

#include "platform/pc/scan_codes.h"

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

constexpr uint8_t kEnter = 0x0D, kEsc = 0x1B;

// Alt with a key of the three rows of letters (Q to P, A to L, X to M) or
// the apostrophe's: it leaves the field whatever keys are on.
bool AltLeaves(uint16_t code) {
  namespace scan = platform::scan;
  return (code >= scan::kQ && code <= scan::kP) || (code >= scan::kA && code <= scan::kL) ||
         code == scan::kApostrophe || (code >= scan::kX && code <= scan::kM);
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

namespace {

bool On(const FieldRules& r, EditKey key) { return r.keys[static_cast<size_t>(key)]; }
int Length(const FieldState& s) { return static_cast<int>(s.text.Length()); }

// Removes the character at index i; the rest moves left.
void RemoveAt(WorkText& text, int i) {
  const int n = static_cast<int>(text.Length());
  for (int k = i; k < n; ++k) text[k] = k + 1 < n ? text[k + 1] : 0;
}

void Leave(FieldState& s, const FieldRules& r) { s.position = r.width + 1; }

// A character typed: inserted inside the text (a full field loses its last
// character), or put over the cursor's cell, which also appends it.
void Type(FieldState& s, uint8_t ch, const FieldRules& r) {
  if (!AcceptsCharacter(r.mode, ch)) return;
  const uint8_t c = r.mode == 'A' || r.mode == 'H' ? Upper(ch) : ch;
  const int n = Length(s), w = r.width;
  if (s.insert && s.position <= n && s.position < w) {
    const int last = std::min(n, w - 1);
    for (int k = last; k > s.position - 1; --k) s.text[k] = s.text[k - 1];
    s.text[s.position - 1] = c;
    ++s.position;
  } else {
    s.text[s.position - 1] = c;
    if (s.position < w) ++s.position;
  }
}

// A function key that is on, or Alt with a letter, leaves the field
// keeping its index, and gives its code.
void LeaveByKey(FieldState& s, uint16_t code, const FieldRules& r) {
  const auto f = platform::scan::FunctionKeyOf(static_cast<uint8_t>(code));
  const bool leaves = f ? On(r, static_cast<EditKey>(f->number - 1)) : AltLeaves(code);
  if (!leaves) return;
  --s.field_index;
  s.exit_key = static_cast<int16_t>(code);
  Leave(s, r);
}

// The moves between the fields of a form: Up and PgUp when there is a
// field before, Down and PgDn when there is one after.
void MoveToField(FieldState& s, screen::Request request, const FieldRules& r) {
  using screen::Request;
  const bool before = s.field_index > 1, after = s.field_index < static_cast<int>(r.field_count);
  if (request == Request::kScrollUp && On(r, EditKey::kUp) && before)
    s.field_index -= 2;
  else if (request == Request::kPageUp && On(r, EditKey::kPageUp) && before)
    s.field_index = 0;
  else if (request == Request::kPageDown && On(r, EditKey::kPageDown) && after)
    s.field_index = static_cast<int16_t>(r.field_count - 1);
  else if (request != Request::kScrollDown || !On(r, EditKey::kDown) || !after)
    return;
  Leave(s, r);
}

}  // namespace

FieldState FieldStep(FieldState s, screen::Key key, const FieldRules& r) {
  using screen::Request;
  const Request request = screen::RequestOf(key);
  const int n = Length(s);
  switch (request) {
    case Request::kFollowButton:
      s.exit_key = kEnter;
      Leave(s, r);
      break;
    case Request::kBack:
      s.text.Assign(r.initial);
      s.field_index = static_cast<int16_t>(r.field_count);
      s.exit_key = kEsc;
      Leave(s, r);
      break;
    case Request::kCharacter:
      Type(s, static_cast<uint8_t>(key.code), r);
      break;
    case Request::kErase:
      if (On(r, EditKey::kBackspace) && HasBackspace(r.mode) && s.position > 1) {
        RemoveAt(s.text, s.position - 2);
        --s.position;
      }
      break;
    case Request::kRemove:
      if (On(r, EditKey::kDelete) && s.position <= n) RemoveAt(s.text, s.position - 1);
      break;
    case Request::kScrollLeft:
      if (On(r, EditKey::kLeft) && s.position > 1) --s.position;
      break;
    case Request::kScrollRight:
      if (On(r, EditKey::kRight) && s.position < r.width && s.position <= n) ++s.position;
      break;
    case Request::kTop:
      if (On(r, EditKey::kHome)) s.position = 1;
      break;
    case Request::kBottom:
      if (On(r, EditKey::kEnd)) s.position = n + 1;
      break;
    case Request::kInsertMode:
      s.insert = !s.insert;
      break;
    case Request::kScrollUp:
    case Request::kScrollDown:
    case Request::kPageUp:
    case Request::kPageDown:
      MoveToField(s, request, r);
      break;
    default:
      if (key.extended) LeaveByKey(s, key.code, r);
      break;
  }
  // Once left, the index names the field to edit next.
  if (s.position > r.width) ++s.field_index;
  return s;
}

FieldRules FieldEditor::Rules(uint16_t field_count, uint16_t width, state::Bytes initial,
                              char mode) const {
  const int w = std::min<int>(width, kWorkCapacity);
  const size_t shown = std::min(initial.size(), static_cast<size_t>(std::max(w, 0)));
  return {.width = w,
          .mode = mode,
          .field_count = field_count,
          .initial = initial.substr(0, shown),
          .keys = keys_};
}

void FieldEditor::DrawField(const WorkText& text, screen::Cell at, uint16_t attribute, int width) {
  d_.boxes.RepeatAt(' ', at, attribute, width);
  if (!text.Empty()) d_.boxes.WriteAt(text, at, attribute);
}

FieldState FieldEditor::Edit(const FieldRules& r, uint16_t field_number, screen::Cell at,
                             uint16_t attribute) {
  FieldState s;
  s.field_index = static_cast<int16_t>(field_number);
  insert_ = true;
  if (r.width < 1) {
    // A field of no width holds nothing and is left at once, as by Enter:
    // there is no cell to type in.
    s.exit_key = kEnter;
    ++s.field_index;
    d_.text_screen.HideCursor();
    return s;
  }
  s.text.Assign(r.initial);
  DrawField(s.text, at, attribute, r.width);
  ShowCursorShape();
  s.position = std::min(Length(s) + 1, r.width);
  while (s.position <= r.width) {
    d_.text_screen.SetCursor({.row = at.row, .column = at.column + s.position - 1});
    screen::Key key;
    key.extended = d_.text_screen.ReadKey(key.code);
    const FieldState before = s;
    s = FieldStep(s, key, r);
    insert_ = s.insert;
    if (s.position > r.width) break;
    if (s.text != before.text) DrawField(s.text, at, attribute, r.width);
    if (s.text != before.text || s.insert != before.insert) ShowCursorShape();
  }
  // The field shows the text it gives back, also after Esc over a longer
  // one, and the cursor waits at its start.
  DrawField(s.text, at, attribute, r.width);
  d_.text_screen.SetCursor(at);
  d_.text_screen.HideCursor();
  return s;
}

}  // namespace print

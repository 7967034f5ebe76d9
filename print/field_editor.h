#pragma once
// The one-line field editor of the dialogs: insert and overwrite typing in a
// fixed field, four classes of characters, and editing and leaving keys that
// the caller switches on by name. FieldStep applies one key to the field's
// state; the editor reads the keys and draws the field between them.
#include <array>
#include <cstdint>
#include <string_view>

#include "screen/devices.h"
#include "screen/key_requests.h"
#include "state/fixed_text.h"

namespace print {

// The named keys, in the order of their names in the key name text.
enum class EditKey : uint8_t {
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kUp,
  kDown,
  kLeft,
  kRight,
  kBackspace,
  kDelete,
};
inline constexpr size_t kEditKeyCount = 22;
// The keys switched on, by EditKey.
using EditKeys = std::array<bool, kEditKeyCount>;

// What typed text a field takes, by mode letter: "A" and "a" every byte from
// 20h up ("A" upper-cases a to z), "N"/"n" signed decimal numbers, "H" and
// "h" hexadecimal digits and space ("H" upper-cases), "O"/"o" the letters of
// a yes-or-no answer. Any other letter takes no typed character.
bool AcceptsCharacter(char mode, uint8_t ch);

// The longest text a field holds; a wider field is cut to it.
inline constexpr size_t kWorkCapacity = 84;
using WorkText = state::FixedText<kWorkCapacity>;

// What one field's editing holds between two keys.
struct FieldState {
  WorkText text;
  int position = 1;  // the cursor's cell, from 1; past the width once the field is left
  bool insert = true;
  // The field to edit next and how the field was left (Edit's field_index
  // and exit_key): final once the position is past the width.
  int16_t field_index = 0;
  int16_t exit_key = 0;
};

// What stays the same while a field is edited.
struct FieldRules {
  int width = 1;  // up to kWorkCapacity; a field of no width is left before any key
  char mode = 'a';
  uint16_t field_count = 1;
  state::Bytes initial;  // the text Esc gives back
  EditKeys keys{};
};

// The state after one key: the key's request (screen/key_requests.h)
// applied to the field, the key itself giving the character typed and the
// code of a function or Alt key that leaves.
FieldState FieldStep(FieldState state, screen::Key key, const FieldRules& rules);

class FieldEditor {
 public:
  explicit FieldEditor(screen::Devices& devices) : d_(devices) {}

  void ResetEditKeys() { keys_.fill(false); }
  // Switches on the key whose name ("F1" ... "F0", "F11", "F12", "HOME",
  // "FIN", "PGUP", "PGDW", "HAUT", "BAS", "GAUCHE", "DROIT", "BKS", "DEL")
  // is found first in the key name text; any other text changes nothing.
  void EnableEditKey(std::string_view name);
  void SaveEditKeys() { saved_ = keys_; }
  void RestoreEditKeys() { keys_ = saved_; }
  bool KeyEnabled(EditKey key) const { return keys_[static_cast<size_t>(key)]; }

  // Edits `initial` in the `width` cells from `at`, in `attribute`.
  // `result` receives the text (cut at its capacity); `field_index` the
  // field to edit next in a form of `field_count` fields of which this is
  // `field_number`; `exit_key` 0Dh for Enter, 1Bh for Esc, the scan code of
  // a function or Alt key, 0 otherwise.
  template <size_t N>
  void EditField(uint16_t field_count, uint16_t field_number, uint16_t width, screen::Cell at,
                 uint16_t attribute, state::Bytes initial, char mode, state::FixedText<N>& result,
                 int16_t& field_index, int16_t& exit_key) {
    const FieldState s =
        Edit(Rules(field_count, width, initial, mode), field_number, at, attribute);
    result.Assign(s.text.View());
    field_index = s.field_index;
    exit_key = s.exit_key;
  }

  bool InsertMode() const { return insert_; }

 private:
  // The rules of a field of `width` cells (cut to the capacity), which
  // shows at most its width of the initial text.
  FieldRules Rules(uint16_t field_count, uint16_t width, state::Bytes initial, char mode) const;
  // Reads keys and draws the field until a key leaves it.
  FieldState Edit(const FieldRules& rules, uint16_t field_number, screen::Cell at,
                  uint16_t attribute);
  // The field's cells: blanks, then the text.
  void DrawField(const WorkText& text, screen::Cell at, uint16_t attribute, int width);
  // The cursor shape of the typing mode: underline to insert, block to
  // overwrite. Every text write hides the cursor, so it is shown again after
  // each one.
  void ShowCursorShape();

  screen::Devices& d_;
  EditKeys keys_{};
  EditKeys saved_{};
  bool insert_ = true;
};

}  // namespace print

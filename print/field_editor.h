#pragma once
// The one-line field editor of the dialogs: insert and overwrite typing in a
// fixed field, four classes of characters, and editing and leaving keys that
// the caller switches on by name.
#include <array>
#include <cstdint>
#include <string_view>

#include "screen/devices.h"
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

// What typed text a field takes, by mode letter: "A" and "a" every byte from
// 20h up ("A" upper-cases a to z), "N"/"n" signed decimal numbers, "H" and
// "h" hexadecimal digits and space ("H" upper-cases), "O"/"o" the letters of
// a yes-or-no answer. Any other letter takes no typed character.
bool AcceptsCharacter(char mode, uint8_t ch);

class FieldEditor {
 public:
  // The longest text a field holds; a wider field is cut to it.
  static constexpr size_t kWorkCapacity = 84;
  using WorkText = state::FixedText<kWorkCapacity>;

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
    WorkText text;
    Edit(field_count, field_number, width, at, attribute, initial, mode, text, field_index,
         exit_key);
    result.Assign(text.View());
  }

  bool InsertMode() const { return insert_; }

 private:
  void Edit(uint16_t field_count, uint16_t field_number, uint16_t width, screen::Cell at,
            uint16_t attribute, state::Bytes initial, char mode, WorkText& text,
            int16_t& field_index, int16_t& exit_key);
  // The cursor shape of the typing mode: underline to insert, block to
  // overwrite. Every text write hides the cursor, so it is shown again after
  // each one.
  void ShowCursorShape();

  screen::Devices& d_;
  std::array<bool, kEditKeyCount> keys_{};
  std::array<bool, kEditKeyCount> saved_{};
  bool insert_ = true;
};

}  // namespace print

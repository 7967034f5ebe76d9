#pragma once
// The choice of where a print goes: the printer or a file whose name is
// typed in, and the one-line entry box it asks for the name with.
#include <cstdint>

#include "print/field_editor.h"
#include "screen/devices.h"
#include "state/shared_state.h"
#include "view/furniture.h"

namespace print {

class DeviceDialog {
 public:
  DeviceDialog(screen::Devices& devices, state::PrintState& print, view::Furniture& furniture,
               FieldEditor& editor)
      : d_(devices), print_(print), furniture_(furniture), editor_(editor) {}

  // Empties OutputDevice, then sets it to "PRN" (I), to the file name typed
  // (D), or leaves it empty (any other key, or Esc in the name). The screen
  // and the cursor come back as they were; the mouse may go anywhere after.
  // The file name is kept as typed, in its case: file names here tell upper
  // from lower case.
  void ChooseOutputDevice();

  // A box of `width` + 4 columns centred on `centre_column`, the prompt on
  // `row` and the field two rows below it, edited with Home, End, Left,
  // Right, Delete and Backspace in `mode` (see FieldEditor). `text` is the
  // value on entry and the edited value on return (on Esc, the one on
  // entry); `exit_key` the key that ended the editing.
  template <size_t N>
  void InputDialog(state::Bytes prompt, uint16_t width, uint16_t row, uint16_t centre_column,
                   state::FixedText<N>& text, int16_t& exit_key, char mode = 'A') {
    BeginInput(prompt, width, row, centre_column);
    int16_t field_index = 0;
    const state::FixedText<N> initial = text;
    editor_.EditField(1, 1, width, {.row = row + 2, .column = centre_column - width / 2},
                      kFieldAttr, initial.View(), mode, text, field_index, exit_key);
    EndInput();
  }

 private:
  static constexpr uint16_t kFieldAttr = 0x0F;
  void BeginInput(state::Bytes prompt, uint16_t width, uint16_t row, uint16_t centre_column);
  void EndInput();

  screen::Devices& d_;
  state::PrintState& print_;
  view::Furniture& furniture_;
  FieldEditor& editor_;
};

}  // namespace print

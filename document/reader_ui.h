#pragma once
// What the chapter store shows while it works. The view implements it over
// the real screen (view/screen_reader_ui.h), the inspection tool on its error
// stream; tests record the calls.
#include <cstdint>

#include "state/fixed_text.h"

namespace document {

struct ReaderUi {
  virtual ~ReaderUi() = default;
  // The running line count of a chapter being read, every 100 lines.
  virtual void ShowLineNumber(uint32_t count) = 0;
  // The centred message box; kind 'E' waits for a key or a click.
  virtual void MessageBox(char kind, state::Bytes text) = 0;
  // Around the not-found report: the screen under the box is saved and put
  // back once the box is answered.
  virtual void SaveScreen() = 0;
  virtual void RestoreScreen() = 0;
};

}  // namespace document

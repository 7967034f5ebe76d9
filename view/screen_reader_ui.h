#pragma once
// The chapter store's view of the screen: the running line count, the
// message box and the screen save around it.
#include <cstdint>

#include "document/reader_ui.h"
#include "screen/devices.h"
#include "state/shared_state.h"
#include "view/furniture.h"

namespace view {

class ScreenReaderUi final : public document::ReaderUi {
 public:
  ScreenReaderUi(screen::Devices& devices, state::MemvVars& vars, Furniture& more)
      : d_(devices), vars_(vars), furniture_(more) {}
  void ShowLineNumber(uint32_t count) override { furniture_.ShowLineNumber(count); }
  void MessageBox(char kind, state::Bytes text) override { furniture_.MessageBox(kind, text); }
  void SaveScreen() override { d_.text_screen.CopyScreen(vars_.ChapterBuffer, false); }
  void RestoreScreen() override { d_.text_screen.CopyScreen(vars_.ChapterBuffer, true); }

 private:
  screen::Devices& d_;
  state::MemvVars& vars_;
  Furniture& furniture_;
};

}  // namespace view

#pragma once
// The chapter store's view of the screen: the running line count, the
// message box and the screen save around it.
#include <cstdint>

#include "document/reader_ui.h"
#include "view/furniture.h"

namespace view {

class ScreenReaderUi final : public document::ReaderUi {
 public:
  explicit ScreenReaderUi(Furniture& furniture) : furniture_(furniture) {}
  void ShowLineNumber(uint32_t count) override { furniture_.ShowReadCount(count); }
  void MessageBox(char kind, state::Bytes text) override { furniture_.MessageBox(kind, text); }
  void SaveScreen() override { furniture_.CopyScreen(false); }
  void RestoreScreen() override { furniture_.CopyScreen(true); }

 private:
  Furniture& furniture_;
};

}  // namespace view

#pragma once
// Showing a chapter: its background chapter first, then the chapter read
// into the line list and drawn in its frame. Also the chapter store's view
// of the screen (running line count, message box, screen save).
#include <cstdint>

#include "document/chapter_lookup.h"
#include "state/memv_vars.h"
#include "view/virtual.h"

namespace view {

class ScreenReaderUi final : public document::ReaderUi {
 public:
  ScreenReaderUi(Devices& devices, state::MemvVars& vars, MemvMore& more)
      : d_(devices), vars_(vars), more_(more) {}
  void ShowLineNumber(uint32_t count) override { more_.ShowLineNumber(count); }
  void MessageBox(char kind, state::Bytes text) override { more_.MessageBox(kind, text); }
  void SaveScreen() override { d_.qvideo.CopyScreen(vars_.ChapterBuffer, false); }
  void RestoreScreen() override { d_.qvideo.CopyScreen(vars_.ChapterBuffer, true); }

 private:
  Devices& d_;
  state::MemvVars& vars_;
  MemvMore& more_;
};

class ChapterShow {
 public:
  ChapterShow(Devices& devices, state::MemvVars& vars, MemvMore& more, Virtual& image,
              document::ChapterLookup& lookup)
      : d_(devices), vars_(vars), more_(more), image_(image), lookup_(lookup) {}

  // Replaces the chapter on screen by the one at `position`, whose record
  // is in FoundRecord.
  void ShowChapter(uint32_t position);
  // Writes the chapter's title row, if it has one, in its background colour.
  void EraseTitle(const state::ChapterDescriptor& chapter);

 private:
  void LoadChapter(uint32_t position);
  void EraseReplacedTitle();
  void ShowBackground(uint8_t n);

  Devices& d_;
  state::MemvVars& vars_;
  MemvMore& more_;
  Virtual& image_;
  document::ChapterLookup& lookup_;
};

}  // namespace view

#pragma once
// The viewer's screen furniture: the cursor stack, the bottom bar and the
// centred message box.
#include <array>
#include <cstdint>
#include <string>

#include "screen/devices.h"
#include "state/shared_state.h"
#include "view/commands.h"

namespace view {

// The fields of a bar side by side from `at`, the bright ones in
// `bright_attr`.
void WriteBar(screen::Boxes& boxes, std::span<const BarField> bar, screen::Cell at, uint16_t attr,
              uint16_t bright_attr);

// n in decimal, right-aligned in a field of six (more digits when needed).
std::string RightAligned(uint32_t n);

class Furniture {
 public:
  Furniture(screen::Devices& devices, state::PageState& page, const state::ScriptRequest& request)
      : d_(devices), page_(page), request_(request) {}

  void PushCursor();
  void PopCursor();
  // A box or list drawn over the page: the screen and the cursor are kept
  // before it, and put back as they were when it goes.
  void SaveScreen();
  void RestoreScreen();
  // The screen alone kept, or put back (TRUE), in the same save.
  void CopyScreen(bool restore);
  void DrawBar();
  // The line counter of the chapter: n right-aligned in six characters
  // (the whole counter group, moved left, when a number needs more).
  void ShowLineNumber(uint32_t n);
  // The counter, "/", the line count, the printable mark, and the title.
  void ShowCounters(uint32_t current, uint32_t total);
  // While the rest of a chapter is read after its pause, its counter shows
  // the running count of the lines read: the view's line number and the
  // counter group wait for the whole count (ShowCounters writes the title
  // alone meanwhile).
  void SetCountComing(bool coming) { count_coming_ = coming; }
  // The running count, in the line counter's place.
  void ShowReadCount(uint32_t n);
  // Kind "E" (upper or lower case): the Enter sign is appended, then the box
  // waits for a key or a click. Kind "H": no wait. The text keeps its
  // capacity: what does not fit with the sign is dropped.
  void MessageBox(char kind, state::Bytes text, size_t capacity = 264);
  void MessageBox(char kind, std::string_view text, size_t capacity = 264) {
    MessageBox(kind, state::AsBytes(text), capacity);
  }

 private:
  int CounterWidth(uint32_t current) const;
  void WriteCounterGroup(uint32_t current, uint32_t total);

  screen::Devices& d_;
  state::PageState& page_;
  const state::ScriptRequest& request_;
  // The one screen kept under a box, a list or a message: a second save
  // replaces the first.
  std::array<uint8_t, 2 * platform::kCells> screen_save_{};
  bool count_coming_ = false;
};

}  // namespace view

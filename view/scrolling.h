#pragma once
// Moving inside the chapter: lines, pages, first and last lines, sideways
// scrolling of wide lines, and the print keys. The current line is the one
// on the hidden cursor's row; the window scrolls only when the cursor is
// already on its last row (going down) or first row (going up).
#include <cstdint>
#include <functional>

#include "state/shared_state.h"
#include "view/buttons.h"
#include "view/window_image.h"

namespace view {

// Command events of the page view.
inline constexpr int kEventEsc = 27;
inline constexpr int kEventEnter = 300;
inline constexpr int kEventAltE = 302;
inline constexpr int kEventAltP = 303;
inline constexpr int kEventTab = 304;
inline constexpr int kEventShiftTab = 305;
inline constexpr int kEventF1 = 309;
inline constexpr int kEventF10 = 318;
inline constexpr int kEventAltI = 1023;
inline constexpr int kEventAltX = 1045;
inline constexpr int kEventHome = 1071;
inline constexpr int kEventUp = 1072;
inline constexpr int kEventPgUp = 1073;
inline constexpr int kEventLeft = 1075;
inline constexpr int kEventRight = 1077;
inline constexpr int kEventEnd = 1079;
inline constexpr int kEventDown = 1080;
inline constexpr int kEventPgDn = 1081;
inline constexpr int kEventCtrlPgDn = 1118;
inline constexpr int kEventCtrlHome = 1119;
inline constexpr int kEventCtrlPgUp = 1132;
inline constexpr int kEventPrevious = 1254;
inline constexpr int kEventNext = 1255;

class Scrolling {
 public:
  // Printing a chapter: with or without page layout (extract when TRUE).
  using PrintChapter = std::function<void(bool without_layout)>;

  Scrolling(screen::Devices& devices, state::MemvVars& vars, Furniture& more, WindowImage& image,
            Buttons& buttons)
      : d_(devices), vars_(vars), furniture_(more), image_(image), buttons_(buttons) {}
  void SetPrintChapter(PrintChapter print) { print_ = std::move(print); }

  // Handles one command event; Esc sets `pending` to 10.
  void ScrollCommand(int event, int& pending);
  void LineDown(bool show, bool render);
  void LineUp(bool show);
  void PageDown();
  void PageUp();
  void GoTop();
  void GoBottom();

 private:
  void EndMove(int x, int y, bool show, bool backward);
  void Print(bool without_layout);
  int Bottom() const;

  screen::Devices& d_;
  state::MemvVars& vars_;
  Furniture& furniture_;
  WindowImage& image_;
  Buttons& buttons_;
  PrintChapter print_;
};

}  // namespace view

/*
 * Follows a stored line one byte at a time: `pending_` holds what is still due of a colour code or
 * run, `button_` where the line stands in a button.
 */
#include "tools/authoring/line_scanner.h"

#include "state/chapter.h"

namespace tools {

Markers LineMarkers(uint8_t kind, uint16_t open, uint16_t close) {
  if (kind == state::kKindScript) return {};
  return {static_cast<uint8_t>(open), static_cast<uint8_t>(close)};
}

void LineScanner::Take(uint8_t b) {
  // Bytes inside a code are used up before any marker is looked for, so a run that repeats the
  // opening marker opens no button.
  switch (pending_) {
    case Pending::kColour:
      pending_ = b == state::kColourCode ? Pending::kColourSecond : Pending::kNone;
      return;
    case Pending::kColourSecond:
      pending_ = Pending::kNone;
      return;
    case Pending::kRunCount:
      pending_ = Pending::kRunChar;
      return;
    case Pending::kRunChar:
      pending_ = Pending::kNone;
      return;
    case Pending::kNone:
      break;
  }
  if (b == state::kColourCode)
    pending_ = Pending::kColour;
  else if (b == state::kRunEscape)
    pending_ = Pending::kRunCount;
  else if (b == state::kTab)
    return;
  else if (markers_.open && b == *markers_.open)
    button_ = Button::kVisible;
  else if (markers_.close && b == *markers_.close)
    button_ = Button::kOutside;
  else if (b == state::kHiddenTarget && button_ == Button::kVisible)
    button_ = Button::kHidden;
}

}  // namespace tools

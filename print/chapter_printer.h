#pragma once
// Printing the chapter on screen to the printer, a serial port or a file:
// with page layout (a header and a footer on every page, form feeds) or
// extracted (its lines alone), display codes turned into plain text, every
// line ending CR LF, under a box with a progress gauge that any key
// interrupts.
#include <cstdint>

#include "platform/output/output_device.h"
#include "print/device_dialog.h"
#include "screen/devices.h"
#include "state/shared_state.h"
#include "view/furniture.h"

namespace print {

// One chapter line as printed, without its CR LF: runs expanded, colour
// codes removed, the button markers shown as braces, control bytes as
// blanks.
void PrintedLine(state::FixedText<264>& line, uint8_t button_open, uint8_t button_close);

class ChapterPrinter {
 public:
  ChapterPrinter(screen::Devices& devices, const state::PageState& page, state::PrintState& print,
                 view::Furniture& furniture, DeviceDialog& dialog)
      : d_(devices), page_(page), print_(print), furniture_(furniture), dialog_(dialog) {}

  // Prints the loaded chapter to OutputDevice (asking for it when it is
  // empty); the outcome is PrintFailed. The screen under the box comes back
  // exactly, whatever happened.
  void PrintChapter(bool without_layout);
  // The same to `device` (a DOS device or file name in the code page, cut
  // to OutputDevice's 65 characters), which becomes OutputDevice; an empty
  // one asks. Prints of a chapter loaded by a page script come this way.
  void PrintChapter(state::Bytes device, bool without_layout);
  void ShowPrintBox(state::Bytes message);
  // Fills the gauge to line / count of its 50 cells; it only grows.
  void UpdatePrintGauge(uint32_t line, uint32_t count);

 private:
  // Writes the chapter's blocks under the progress box and ends the output;
  // the message of a failure, or nothing.
  state::Bytes PrintLines(platform::OutputStream& out, bool without_layout, int body_limit);
  void BuildHeader();
  void BuildFooter(uint16_t page);

  screen::Devices& d_;
  const state::PageState& page_;
  state::PrintState& print_;
  view::Furniture& furniture_;
  DeviceDialog& dialog_;
  int gauge_cells_ = 0;          // of the gauge, drawn so far
  state::FixedText<264> line_;  // the line being written: the header, the footer or a text line
};

}  // namespace print

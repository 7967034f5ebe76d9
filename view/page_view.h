#pragma once
// The page view: shows the current chapter by its kind, takes the user's
// commands until one needs the main loop, and returns the request code.
#include <array>
#include <cstdint>
#include <functional>

#include "document/chapter_lookup.h"
#include "state/shared_state.h"
#include "view/buttons.h"
#include "view/chapter_show.h"
#include "view/commands.h"
#include "view/page_services.h"
#include "view/scrolling.h"
#include "view/viewer_input.h"
#include "view/window_image.h"

namespace view {

// Fixed chapter names of the commands.
inline constexpr std::string_view kHelpName = "Aide/Help";
inline constexpr std::string_view kPictureErrorName = "ErreurImage";

// Where a search result lies in its chapter: the line put at the window's
// top, and the cells of the match in it (image columns from 1).
struct MatchPlace {
  uint32_t line = 1;
  int column = 0, cells = 0;
};

class PageView {
 public:
  // The parts of the viewer's state a page reads and writes.
  struct Parts {
    state::PageState& page;
    const state::ScriptRequest& request;
    const state::Settings& settings;
    state::PrintState& print;
    state::PopupSaves& saves;
    const state::ChapterHistory& history;
  };

  PageView(screen::Devices& devices, const Parts& parts, Furniture& furniture, WindowImage& image,
           Buttons& buttons, Scrolling& scrolling, ViewerInput& input,
           document::ChapterLookup& lookup, ChapterShow& show, PageServices& services);

  // Returns one of the request codes of view/commands.h.
  int ShowPage();
  // Looks the name up; the pending code becomes 1 when found, 0 otherwise
  // (and the window is repaired).
  void Jump(state::Bytes name, bool report);
  void Jump(std::string_view name, bool report) { Jump(state::AsBytes(name), report); }
  // The next showing of the page shows `cells` cells of the window's first
  // row from image column `column` in the selected-button colours, until
  // the next key.
  void MarkMatch(int column, int cells) { mark_ = {1, column, cells}; }

 private:
  void TextPass();
  void PopupPass();
  // The key read, with the rest of a chapter still being read between
  // polls; then what its request needs of that rest, read, and after it,
  // the rest stopped or read whole when the request leaves the page.
  Command ReadCommand();
  void ReadFor(const Command& command);
  void LeaveRead();
  void PicturePass();
  // The requests of a page, and of a note window (NoteCommand).
  void Dispatch(const Command& command);
  void NoteCommand(Request request);
  void FunctionChapter(Key key);
  void LetterChapter(uint8_t letter);
  int ScriptPass();
  // Opens the match when the search or the next match found one.
  void OpenMatchIf(bool found);
  // Alt-P and Alt-E: the chapter printed, or its text extracted.
  void Print(bool without_layout);
  // ShowImage, with the match marked the first time after MarkMatch.
  void ShowWindow();

  screen::Devices& d_;
  const Parts state_;
  Furniture& furniture_;
  WindowImage& image_;
  Buttons& buttons_;
  Scrolling& scrolling_;
  ViewerInput& input_;
  document::ChapterLookup& lookup_;
  ChapterShow& show_;
  PageServices& services_;
  const std::function<bool()> read_step_;
  int pending_ = 0;
  // The summary is a picture, shown once: the page under it takes commands.
  bool summary_page_ = false;
  MatchPlace mark_{1, 0, 0};
  bool marked_ = false;  // the screen shows the match marked
  std::function<void()> unmark_;
  // The text screen under the picture, which comes back as it was.
  std::array<uint8_t, 2 * platform::kCells> picture_save_{};
};

}  // namespace view

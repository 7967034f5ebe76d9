#pragma once
// The viewer: finds its own file, opens and checks the document, ends the
// program with a framed message when either fails, shows the first chapter
// and runs the main loop that carries out the page view's requests.
#include <cstdint>
#include <string>

#include "document/chapter_lookup.h"
#include "document/container.h"
#include "graphics/pcx_picture.h"
#include "graphics/video_modes.h"
#include "lists/bookmark_list.h"
#include "lists/bookmarks.h"
#include "lists/chapter_info.h"
#include "lists/history.h"
#include "lists/history_list_box.h"
#include "lists/keyword_list.h"
#include "lists/list_window.h"
#include "print/chapter_printer.h"
#include "print/device_dialog.h"
#include "print/field_editor.h"
#include "screen/devices.h"
#include "script/interpreter.h"
#include "search/search_command.h"
#include "startup/viewer_services.h"
#include "state/shared_state.h"
#include "view/buttons.h"
#include "view/chapter_show.h"
#include "view/furniture.h"
#include "view/page_view.h"
#include "view/scrolling.h"
#include "view/viewer_input.h"
#include "view/window_image.h"

namespace startup {

// Exit codes of the fatal start-up errors.
inline constexpr int kOldDos = 100;
inline constexpr int kProgramNotFound = 101;
inline constexpr int kDocumentAltered = 102;

// The line on standard error for a document file that cannot be opened.
std::string MissingFileLine(const std::string& path);

class Viewer {
 public:
  Viewer(screen::Devices& devices, state::MemvVars& vars, graphics::VideoModes& modes);
  // Releases every line still held, whichever way the run ended.
  ~Viewer();
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;

  // Returns when the user has confirmed leaving, when there is no summary
  // chapter to show, or when the summary cannot be shown (said in a box).
  void RunViewer();
  // Shows the error's message, waits for a key or a click, restores the
  // machine and ends the program with the code; never returns.
  [[noreturn]] void FatalError(int code);
  // The full path of the running program (or the document named by
  // LISEZMOI_DOCUMENT).
  void ReadProgramPath(state::FixedText<state::kProgramPathCapacity>& path);
  // Carries out requests 1 to 6 on the chapter in FoundRecord, starting at
  // `start_line`.
  void GoToChapter(uint32_t start_line = 1);

  // A line for standard error at a normal end (a bookmarks fault no box
  // said); empty when there is none.
  std::string ExitNote() { return bookmark_list_.ExitNote(); }

 private:
  void StartMouse();
  void ReadAltXLetters();
  void ShowFatalMessage(int code);
  std::string FatalErrorLine(int code) const;
  // What the refused file plainly is, when it is no document at all.
  document::NotADocument refused_ = document::NotADocument::kDamaged;
  bool ChooseKey();
  bool ShowFirstChapter();
  void MainLoop();
  void GoBack();
  // The quit prompt, then Leave on O: TRUE when the reader is to end.
  bool ConfirmQuit();
  // The prompt alone: TRUE on O.
  bool AskQuit();
  // The end after an O: the last place kept, the memory given back.
  void Leave();
  void SavePage();
  void RestorePage();
  void ReleaseSavedPages();
  void OpenPlace();
  void OpenMatch();

  screen::Devices& d_;
  state::MemvVars& vars_;
  graphics::VideoModes& modes_;
  view::Furniture furniture_;
  view::WindowImage image_;
  view::ScreenReaderUi ui_;
  document::ChapterLookup lookup_;
  view::Buttons buttons_;
  view::Scrolling scrolling_;
  view::ViewerInput input_;
  view::ChapterShow show_;
  lists::History history_;
  lists::ListWindow list_window_;
  lists::KeywordList keyword_list_;
  lists::HistoryListBox history_list_;
  lists::ChapterInfo chapter_info_;
  print::FieldEditor field_editor_;
  print::DeviceDialog device_dialog_;
  print::ChapterPrinter printer_;
  script::Interpreter interpreter_;
  graphics::PcxPicture picture_;
  lists::ListWindow wide_list_;  // columns 3 to 78
  lists::Bookmarks bookmarks_;
  lists::BookmarkList bookmark_list_;
  search::SearchCommand search_;
  ViewerServices services_;
  view::PageView page_;
  uint32_t SummaryPosition = 0, IntroPosition = 0, StartPosition = 0;
  // The summary shown again from an empty history, and the input count then.
  bool summary_reentered_ = false;
  // The summary cannot be shown, or the user chose to quit from it.
  bool leave_ = false;
  uint64_t reads_at_summary_ = 0;
};

}  // namespace startup

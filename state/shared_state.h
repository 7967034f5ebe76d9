#pragma once
// The viewer's shared state, in parts that change together: the settings of
// the command line, the open document, the chapter on screen, what a script
// asked of the chapter it hands over to, the pages under pop-ups, printing,
// the input modes and the history. The program owns one MemvVars gathering
// them; each module is given the parts it uses, by reference.
#include <array>
#include <cstdint>
#include <vector>

#include "state/chapter.h"
#include "state/fixed_text.h"
#include "state/line_heap.h"
#include "state/view_state.h"

namespace state {

// Text capacities (chapter names: state/chapter.h).
// A Linux path can be far longer than a DOS one; a cut path would name
// another file, so the program path keeps room for any path.
inline constexpr size_t kProgramPathCapacity = 4096;
// The print destination, for the same reason: room for any name the file
// name box (74 cells) or a script line (255 characters) can give.
inline constexpr size_t kOutputDeviceCapacity = 256;

// The scrambling key of chapter data when LISEZMOI_SCRAMBLE_KEY does not
// override it (document/scramble.h reads the setting).
inline constexpr uint8_t kDefaultScrambleKey = 0x9C;
// Numbers a script line can give at once; entry 0 of the table is unused.
inline constexpr size_t kScriptNumberCount = 35;
using ScriptNumberTable = std::array<uint16_t, kScriptNumberCount + 1>;

inline constexpr int kImageRows = 27;
inline constexpr int kImageCells = 132;
inline constexpr int kImageRowBytes = 2 * kImageCells;

inline constexpr std::string_view kSummaryName = "Sommaire";
inline constexpr std::string_view kVersionText = "2.48";

// Settings from the command line. Written by startup/command_line before
// the viewer starts (MonoDisplay also by the viewer input's Alt-F1); read by
// the viewer and the window image.
struct Settings {
  uint16_t SavedVideoMode = 3;
  bool SnowFree = false;
  bool MonoDisplay = false;
  FixedText<kChapterNameLength> StartChapterName;
  uint16_t StartBackground = 0;
};

// The open document: the program file, kept open for the whole run, and the
// key its chapters are unscrambled with. Written once by the viewer's start;
// read by the chapter store, bookmarks and search.
struct DocumentFile {
  FixedText<kProgramPathCapacity> ProgramPath;
  int handle = -1;
  uint32_t DocumentStart = 0;
  uint32_t DirStart = 0;
  uint32_t DirEnd = 0;
  int64_t FileLength = 0;
  uint8_t ScrambleKey = kDefaultScrambleKey;
  bool IsOpen() const { return handle >= 0; }
};

// The text window inside the chapter frame, the bottom bar flag and the
// cursor stack of the screen furniture.
struct TextWindow {
  int Top = 3, Bottom = 23, Left = 2, Right = 79;
  int Lines = 21, Width = 78;
  bool BarShown = false;
  struct Position {
    int row = 1, column = 1;
  };
  std::array<Position, 11> cursor_stack{};  // entry 0 is never used
  int cursor_depth = 0;
};

// The chapter on screen and its lines. Window is written by the chapter
// store (from the frame of the chapter read) and the screen furniture
// (cursor stack), and read by every drawing path. FoundRecord is written by
// FindChapter and read by ShowChapter and the main loop; CurrentChapter and
// View by the chapter store on loading, then View by scrolling, buttons and
// the history. In View, TargetName and TargetChapter are shared scratch: a
// button, a list or a script writes the name, the lookup writes the
// position, and the main loop reads it right after ShowPage returns;
// nothing may rely on them across a chapter change. ScriptNumbers holds the
// numbers of the last script line or number tag read.
struct PageState {
  TextWindow Window;
  ChapterRecord FoundRecord;         // the record read by the last lookup
  ChapterDescriptor CurrentChapter;  // the chapter on screen
  ViewState View;
  LineHeap Heap;
  ScriptNumberTable ScriptNumbers{};
};

// What a script asked of the chapter it hands over to. PrintRequest,
// PrintWithoutLayout and HiddenLoad are set by the main loop (for a
// script's request), ScreenOn by scripts; the page view and every drawing
// path read them.
struct ScriptRequest {
  bool PrintRequest = false;
  bool PrintWithoutLayout = false;
  bool HiddenLoad = false;
  bool ScreenOn = false;
  // Drawing happens only while this holds: a chapter being printed or loaded
  // silently is not drawn unless a script asked for it.
  bool Displaying() const { return (!PrintRequest && !HiddenLoad) || ScreenOn; }
};

// A page under a pop-up or picture chapter on screen: going back from that
// chapter restores it.
struct PopupSave {
  ViewState View;
  // The window of the page, its cursor stack included.
  TextWindow Window;
  ChapterDescriptor Chapter;
  // The screen a script chapter drew: its lines are commands, not text
  // to draw again, so its screen itself comes back. Empty for the others.
  std::vector<uint8_t> Screen;
};
// Written by the main loop, most recent last; read by the page view and the
// bookmarks (the text page under the pop-ups).
using PopupSaves = std::vector<PopupSave>;

// Printing. OutputDevice is where printing goes (empty: the print dialog
// asks), written by scripts and the device dialog; PrintFailed is set by
// printing and read by the script that asked for it.
struct PrintState {
  FixedText<kOutputDeviceCapacity> OutputDevice;
  bool PrintFailed = false;
};

// The viewer input's modes, written and read by it alone: the shift state
// of the last key, and a list window taking its input.
struct InputState {
  bool ShiftHeld = false;
  bool ListMode = false;
};

// A chapter left, as the history keeps it.
struct HistoryEntry {
  uint32_t StartLine = 1;
  uint16_t SelectedColumn = 0, SelectedRow = 0, HorizontalOffset = 0;
  NameText Name;
};

// The chapters left, most recent last. Written by lists/history (push and
// pop from the main loop); read by the history list and the page view (is
// there anything to go back to).
struct ChapterHistory {
  static constexpr int kSize = 50;
  std::array<HistoryEntry, kSize + 1> Entries{};  // entry 0 is never used
  int Count = 0;
};

struct MemvVars {
  Settings Options;
  DocumentFile Document;
  PageState Page;
  ScriptRequest Request;
  PopupSaves Saves;
  PrintState Print;
  InputState Input;
  ChapterHistory History;
};

}  // namespace state

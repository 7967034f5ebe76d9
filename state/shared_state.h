#pragma once
// The viewer's shared state: one instance, owned by the viewer and passed by
// reference to every module that reads or writes it.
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
inline constexpr size_t kChapterBufferSize = 12'291;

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

// The open document: the program file, kept open for the whole run.
struct DocumentFile {
  int handle = -1;
  uint32_t DocumentStart = 0;
  uint32_t DirStart = 0;
  uint32_t DirEnd = 0;
  int64_t FileLength = 0;
  bool IsOpen() const { return handle >= 0; }
};

struct MemvVars {
  // Settings from the command line. Written by startup/command_line before
  // the viewer starts (MonoDisplay also by the page view's Alt-F1); read by
  // the viewer and the window image.
  uint16_t SavedVideoMode = 3;
  bool SnowFree = false;
  bool MonoDisplay = false;
  FixedText<kChapterNameLength> StartChapterName;
  uint16_t StartBackground = 0;

  // Written once by the viewer's start; read by the chapter store.
  FixedText<kProgramPathCapacity> ProgramPath;
  DocumentFile Document;

  // Viewer flags. PrintRequest, PrintWithoutLayout, HiddenLoad and ScreenOn
  // are set by the main loop (for a script's request) and by scripts, and
  // read by the page view and every drawing path (Displaying()); PrintFailed
  // is set by printing and read by the script that asked for it; ShiftHeld
  // and ListMode are written and read by the viewer input alone (ListMode is
  // set while a list window takes its input).
  bool PrintRequest = false;
  bool PrintWithoutLayout = false;
  bool HiddenLoad = false;
  bool ScreenOn = false;
  bool PrintFailed = false;
  bool ShiftHeld = false;
  bool ListMode = false;

  // Written by the chapter store (from the frame of the chapter read) and
  // the screen furniture (cursor stack); read by every drawing path.
  TextWindow Window;
  // The off-screen grid the chapter's lines are rendered into: 27 rows of
  // 132 cells (character, attribute); rows 0 and 26 are never shown.
  std::array<uint8_t, kImageRows * kImageRowBytes> WindowImage{};

  // The chapter store. FoundRecord is written by FindChapter and read by
  // ShowChapter and the main loop; CurrentChapter and View by the chapter
  // store on loading, then View by scrolling, buttons and the history. In
  // View, TargetName and TargetChapter are shared scratch: a button, a list
  // or a script writes the name, the lookup writes the position, and the
  // main loop reads it right after ShowPage returns; nothing may rely on
  // them across a chapter change.
  ChapterRecord FoundRecord;         // the record read by the last lookup
  ChapterDescriptor CurrentChapter;  // the chapter on screen
  ViewState View;
  LineHeap Heap;
  int WindowWidth = 78;  // FrameRight - FrameLeft - 1 of the chapter loaded last
  uint8_t ScrambleKey = kDefaultScrambleKey;
  ScriptNumberTable ScriptNumbers{};

  // Written and read by the main loop alone.
  // The pages under the pop-up and picture chapters on screen, most recent
  // last: going back from one of them restores the page it covers.
  struct PopupSave {
    ViewState View;
    // Written by the chapter store (from the frame of the chapter read) and
    // the screen furniture (cursor stack); read by every drawing path.
    TextWindow Window;
    ChapterDescriptor Chapter;
    // The screen a script chapter drew: its lines are commands, not text
    // to draw again, so its screen itself comes back. Empty for the others.
    std::vector<uint8_t> Screen;
  };
  std::vector<PopupSave> PopupSaves;

  // Where printing goes; empty: the print dialog asks. Written by scripts
  // and the device dialog, read by printing.
  FixedText<kOutputDeviceCapacity> OutputDevice;

  // The history of chapters left, most recent last. Written by lists/history
  // (push and pop from the main loop); read by the history list and the page
  // view (is there anything to go back to).
  struct HistoryEntry {
    uint32_t StartLine = 1;
    uint16_t SelectedColumn = 0, SelectedRow = 0, HorizontalOffset = 0;
    NameText Name;
  };
  static constexpr int kHistorySize = 50;
  std::array<HistoryEntry, kHistorySize + 1> History{};  // entry 0 is never used
  int HistoryCount = 0;

  // Scratch buffers, shared: each user fills one before use and no value
  // survives a call into another module. WorkLine is used by the lookup (the
  // name searched), the keyword index (its entries) and the viewer (start
  // messages); NumberText by the not-found message; ChapterBuffer holds the
  // whole-screen save under a box.
  FixedText<264> WorkLine;
  FixedText<9> NumberText;
  std::array<uint8_t, kChapterBufferSize> ChapterBuffer{};

  // Drawing happens only while this holds: a chapter being printed or loaded
  // silently is not drawn unless a script asked for it.
  bool Displaying() const { return (!PrintRequest && !HiddenLoad) || ScreenOn; }
};

}  // namespace state

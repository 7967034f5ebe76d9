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
    int column = 1, row = 1;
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
  // Settings from the command line.
  uint16_t SavedVideoMode = 3;
  bool SnowFree = false;
  bool MonoDisplay = false;
  FixedText<kChapterNameLength> StartChapterName;
  uint16_t StartBackground = 0;

  FixedText<kProgramPathCapacity> ProgramPath;
  DocumentFile Document;

  // Viewer flags.
  bool PrintRequest = false;
  bool PrintWithoutLayout = false;
  bool HiddenLoad = false;
  bool ScreenOn = false;
  bool PrintFailed = false;
  bool ShiftHeld = false;
  bool ListMode = false;

  TextWindow Window;
  // The off-screen grid the chapter's lines are rendered into: 27 rows of
  // 132 cells (character, attribute); rows 0 and 26 are never shown.
  std::array<uint8_t, kImageRows * kImageRowBytes> WindowImage{};

  // The chapter store.
  ChapterRecord FoundRecord;        // the record read by the last lookup
  ChapterDescriptor CurrentChapter;  // the chapter on screen
  ViewState View;
  LineHeap Heap;
  int WindowWidth = 78;  // FrameRight - FrameLeft - 1 of the chapter loaded last
  uint8_t ScrambleKey = kDefaultScrambleKey;
  ScriptNumberTable ScriptNumbers{};

  // The pages under the pop-up and picture chapters on screen, most recent
  // last: going back from one of them restores the page it covers.
  struct PopupSave {
    ViewState View;
    TextWindow Window;
    ChapterDescriptor Chapter;
  };
  std::vector<PopupSave> PopupSaves;

  // Where printing goes; empty: the print dialog asks.
  FixedText<65> OutputDevice;

  // The history of chapters left, most recent last.
  struct HistoryEntry {
    uint32_t StartLine = 1;
    uint16_t SelectedColumn = 0, SelectedRow = 0, HorizontalOffset = 0;
    NameText Name;
  };
  static constexpr int kHistorySize = 50;
  std::array<HistoryEntry, kHistorySize + 1> History{};  // entry 0 is never used
  int HistoryCount = 0;

  // Scratch buffers.
  FixedText<264> WorkLine;
  FixedText<9> NumberText;
  std::array<uint8_t, kChapterBufferSize> ChapterBuffer{};

  // Drawing happens only while this holds: a chapter being printed or loaded
  // silently is not drawn unless a script asked for it.
  bool Displaying() const { return (!PrintRequest && !HiddenLoad) || ScreenOn; }
};

}  // namespace state

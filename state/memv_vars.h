#pragma once
// The viewer's shared state: one instance, owned by the viewer and passed by
// reference to every module that reads or writes it.
#include <array>
#include <cstdint>

#include "state/fixed_text.h"

namespace state {

// Text capacities.
inline constexpr size_t kChapterNameLength = 20;
// A Linux path can be far longer than a DOS one; a cut path would name
// another file, so the program path keeps room for any path.
inline constexpr size_t kProgramPathCapacity = 4096;
inline constexpr size_t kChapterBufferSize = 12'291;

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
  bool KeyBar = false;

  TextWindow Window;

  // Scratch buffers.
  FixedText<264> WorkLine;
  FixedText<9> NumberText;
  std::array<uint8_t, kChapterBufferSize> ChapterBuffer{};

  // Drawing happens only while this holds: a chapter being printed or loaded
  // silently is not drawn unless a script asked for it.
  bool Displaying() const { return (!PrintRequest && !HiddenLoad) || ScreenOn; }
};

}  // namespace state

#pragma once
// The framed list window shared by the keyword index and the history list:
// its frame, title bar and footer, the marker and entry cells of its 15
// rows, and the moving and choosing over a list of entries that are drawn
// one row at a time as they come into view.
#include <cstdint>
#include <functional>
#include <string>

#include "screen/devices.h"
#include "state/shared_state.h"
#include "view/viewer_input.h"

namespace lists {

// Geometry: frame rows 4 to 22, columns 30 to 55; entries on rows 6 to 20.
inline constexpr int kListFirstRow = 6;
inline constexpr int kListLastRow = 20;
inline constexpr int kListMarkerColumn = 31;
inline constexpr int kListEntryColumn = 32;
inline constexpr int kListEntryWidth = 20;
inline constexpr uint8_t kListEntryAttr = 0x70;
inline constexpr uint8_t kListMarker = 0x10;

class ListWindow {
 public:
  // Draws entry i (1-based) on the current row, through WriteEntry.
  using ShowEntry = std::function<void(uint32_t i)>;

  ListWindow(screen::Devices& devices, state::MemvVars& vars, view::ViewerInput& input)
      : d_(devices), vars_(vars), input_(input) {}

  // The empty window with its title (up to 23 characters) and footer.
  void Draw(state::Bytes title);
  // The marker step: `ch` in the marker cell of the current row.
  void Marker(uint8_t ch);
  // The entry cells of the current row: name, cut to 20 and blank-padded.
  void WriteEntry(state::Bytes name);
  void BlankEntry() { WriteEntry({}); }

  // What a list does with keys beyond moving, Enter and Esc.
  struct Keys {
    // The first entry that begins with `typed`, 0 when none: typed
    // characters move the mark there, Backspace takes the last one back.
    std::function<uint32_t(state::Bytes typed)> find;
  };

  // Lets the user move over entries 1 to count and choose one: the entry
  // confirmed with Enter, or 0 when the user left with Esc. Enter on an
  // empty list is ignored. Starts at entry 1 on the first row.
  uint32_t Choose(uint32_t count, const ShowEntry& show, const Keys& keys = {});

  uint32_t Current() const { return current_; }

 private:
  // An extended key: Home, End, Up, Down, PgUp, PgDn move; others do nothing.
  void Move(uint16_t scan, uint32_t count, const ShowEntry& show);
  void Fill(uint32_t count, const ShowEntry& show);
  void ShowLast(uint32_t count, const ShowEntry& show);
  void StepDown(int steps, uint32_t count, const ShowEntry& show);
  void StepUp(int steps, const ShowEntry& show);
  void Scroll(bool up);
  // Moves the mark to entry i: within the rows shown, or with i on the
  // first row and the entries after it below.
  void MoveTo(uint32_t i, uint32_t count, const ShowEntry& show);
  void Type(uint16_t ch, uint32_t count, const ShowEntry& show, const Keys& keys);

  screen::Devices& d_;
  state::MemvVars& vars_;
  view::ViewerInput& input_;
  uint32_t current_ = 1;              // entry on the current row
  int row_ = kListFirstRow;           // the list row
  std::basic_string<uint8_t> typed_;  // the characters typed since the mark last moved otherwise
};

}  // namespace lists

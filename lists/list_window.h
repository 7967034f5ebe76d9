#pragma once
// The framed list window shared by the keyword index, the history list,
// the search results and the bookmarks: its frame, title bar and footer, the marker and entry
// cells of its 15 rows, and the moving and choosing over a list of entries
// that are drawn one row at a time as they come into view.
#include <cstdint>
#include <functional>
#include <string>

#include "screen/devices.h"
#include "screen/key_requests.h"
#include "state/shared_state.h"
#include "view/viewer_input.h"

namespace lists {

// Geometry: frame rows 4 to 22; entries on rows 6 to 20.
inline constexpr int kListFirstRow = 6;
inline constexpr int kListLastRow = 20;
inline constexpr int kListMarkerColumn = 31;
inline constexpr int kListEntryColumn = 32;
inline constexpr int kListEntryWidth = 20;
inline constexpr uint8_t kListEntryAttr = 0x70;
inline constexpr uint8_t kListMarker = 0x10;

// Where a window lies across the screen: its frame's columns and its entry
// cells; the marker, the title bar and the footer bar start one column
// inside the frame, the title at the entry column.
struct ListGeometry {
  int left = 30, width = 26;
  int entry_column = kListEntryColumn, entry_width = kListEntryWidth;
};
// The keyword index and the history: columns 30 to 55, 20-cell entries.
inline constexpr ListGeometry kNarrowList{};
// The search results and the bookmarks: columns 3 to 78, 72-cell entries.
inline constexpr ListGeometry kWideList{
    .left = 3, .width = 76, .entry_column = 5, .entry_width = 72};

class ListWindow {
 public:
  // Draws entry i (1-based) on the current row, through WriteEntry.
  using ShowEntry = std::function<void(uint32_t i)>;

  ListWindow(screen::Devices& devices, state::InputState& modes, view::ViewerInput& input,
             ListGeometry geometry = kNarrowList)
      : d_(devices), input_modes_(modes), input_(input), g_(geometry) {}

  // The empty window with its title (up to the bar's width less one
  // character: 23 in the narrow window) and footer.
  void Draw(state::Bytes title);
  // The marker step: `ch` in the marker cell of the current row.
  void Marker(uint8_t ch);
  // The entry cells of the current row: name, cut to the entry width and
  // blank-padded.
  void WriteEntry(state::Bytes name);
  // Gives `count` entry cells of the current row from entry cell `first`
  // (from 0) the attribute, within the entry cells.
  void PaintEntry(int first, int count, uint8_t attr);
  void BlankEntry() { WriteEntry({}); }

  // What a list does with keys beyond moving, Enter and Esc.
  struct Keys {
    // The first entry that begins with `typed`, 0 when none: typed
    // characters move the mark there, Backspace takes the last one back.
    std::function<uint32_t(state::Bytes typed)> find;
    // Del: removes entry i; the count of entries left, or the same count
    // when the entry stays.
    std::function<uint32_t(uint32_t i)> remove;
  };

  // Lets the user move over entries 1 to count and choose one: the entry
  // confirmed with Enter, or 0 when the user left with Esc. Enter on an
  // empty list is ignored. Starts at entry 1 on the first row.
  uint32_t Choose(uint32_t count, const ShowEntry& show, const Keys& keys = {});

  uint32_t Current() const { return current_; }
  const ListGeometry& Geometry() const { return g_; }

 private:
  // Home, End, Up, Down, PgUp and PgDn move the mark; FALSE for another
  // request, which does nothing here.
  bool Move(screen::Request request, uint32_t count, const ShowEntry& show);
  void Fill(uint32_t count, const ShowEntry& show);
  void ShowLast(uint32_t count, const ShowEntry& show);
  void StepDown(int steps, uint32_t count, const ShowEntry& show);
  void StepUp(int steps, const ShowEntry& show);
  void Scroll(bool up);
  // Moves the mark to entry i: within the rows shown, or with i on the
  // first row and the entries after it below.
  void MoveTo(uint32_t i, uint32_t count, const ShowEntry& show);
  void Type(uint16_t ch, uint32_t count, const ShowEntry& show, const Keys& keys);
  void Erase(uint32_t count, const ShowEntry& show, const Keys& keys);
  // Entry i removed: the rows from the mark's down drawn again.
  void Remove(uint32_t& count, const ShowEntry& show, const Keys& keys);

  screen::Devices& d_;
  state::InputState& input_modes_;
  view::ViewerInput& input_;
  ListGeometry g_;
  uint32_t current_ = 1;              // entry on the current row
  int row_ = kListFirstRow;           // the list row
  std::basic_string<uint8_t> typed_;  // the characters typed since the mark last moved otherwise
};

}  // namespace lists

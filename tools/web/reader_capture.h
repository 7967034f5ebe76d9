#pragma once
// What the reader itself shows of a chapter, taken from the reader's own
// code on the headless machine: the screen when the chapter opens (the
// whole program started on it), each of its lines as the window image
// renders them, the targets of its buttons, and a picture's pixels.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "state/chapter.h"

namespace web {

// 80 x 25 cells of (character, attribute), row after row.
using ScreenCells = std::vector<uint8_t>;

struct CaptureSettings {
  std::string document;  // the file the reader reads its document from
  uint8_t key = 0x9C;    // the scrambling key
};

// A key pressed: an extended key by its scan code, another by its character.
struct Key {
  bool extended = false;
  uint8_t code = 0;
};
// The screen of the whole reader started on its document, once it waits for
// input after `keys`. Empty when it ends first.
ScreenCells ReaderScreen(const CaptureSettings& settings, const std::vector<Key>& keys);

// A chapter as the window renders it: every line in 132 cells, the frame's
// window and the chapter's drawing settings.
struct ChapterImage {
  state::ChapterRecord record;  // as read, with its tags applied
  int window_top = 0, window_left = 0, window_lines = 0, window_width = 0;
  uint32_t line_count = 0;
  bool bar = false;  // the key bar is on row 25
  // A button of a line: the 1-based cell of its opening marker and the
  // directory position of the chapter it opens (0: none).
  struct Button {
    int column = 0;
    uint32_t target = 0;
  };
  // The chapters its previous, next and note tags name, as stored.
  std::string previous, next, note;
  // The screen when the chapter opens; a script chapter's before it runs.
  ScreenCells first_screen;
  // The same in black and white, as Alt-F1 draws it again (a text or pop-up
  // chapter's).
  ScreenCells mono_screen;
  // A chapter with a background chapter, opened in black and white: the
  // background is drawn so too; and that screen with the frame, window and
  // counters drawn again in colour, as Alt-F1 then draws them.
  ScreenCells mono_open_screen, colour_over_mono_screen;
  // A text chapter's first screen with its information box (Alt-I) over it.
  ScreenCells info_screen;
};

class DocumentReader {
 public:
  explicit DocumentReader(const CaptureSettings& settings);
  ~DocumentReader();
  DocumentReader(const DocumentReader&) = delete;
  DocumentReader& operator=(const DocumentReader&) = delete;

  bool Open();
  // The records of the directory, in its order.
  std::vector<state::ChapterRecord> Records();
  // Shows the chapter of directory record `k` (1-based) on a screen of its
  // own, as the reader shows it when the chapter opens, then renders each
  // of its lines in turn for `line`: 132 cells of (character, attribute),
  // the line's buttons and its cells in black and white, or null when they
  // are all in the one black-and-white text attribute (a line without
  // button markers).
  using LineVisitor = std::function<void(
      const uint8_t* cells, const std::vector<ChapterImage::Button>& buttons, const uint8_t* mono)>;
  std::optional<ChapterImage> Chapter(uint32_t k, const LineVisitor& line);
  // The graphics screen (3 bytes a pixel) once the reader has drawn the
  // picture of directory record `k`; false when it refuses the picture.
  bool Picture(uint32_t k, std::vector<uint8_t>& rgb, int& width, int& height);
  // Boxes the reader draws over any page, each on a screen of spaces in
  // attribute 0 (what is not the box): the history list's empty window,
  // and the message that the history is empty.
  ScreenCells HistoryWindow();
  ScreenCells EmptyHistoryMessage();
  // The record of the chapter shown last, with its tags applied (during
  // Chapter's visits, the chapter being read).
  const state::ChapterRecord& Shown() const;
  // The directory position a name leads to from the chapter last read (its
  // aliases first); 0 when none.
  uint32_t Resolve(state::Bytes name);

 private:
  struct Parts;
  CaptureSettings settings_;
  Parts* parts_;
};

}  // namespace web

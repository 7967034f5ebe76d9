#pragma once
// Searching the document's text: the lines the reader shows of every text
// and pop-up chapter, as the window shows them (colour codes left out, runs
// and tabs expanded, button markers and hidden targets left out, at most
// the 132 cells of the window image), folded so that neither case nor
// accents count. Each chapter is read by the search's own reader, through a
// file handle and buffers of its own: the chapter on screen, its lines,
// CurrentChapter and the shared buffers stay as they are.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "document/container.h"
#include "platform/pc/dos.h"
#include "search/line_sieve.h"
#include "state/shared_state.h"

namespace search {

struct Match {
  uint32_t record = 0;   // the directory record (from 1) the chapter is listed by
  uint32_t line = 0;     // the text line, from 1, as the line counter counts it
  uint32_t line_at = 0;  // where the line's stored bytes start in the file
};

// A line as the window shows it, and where the text searched lies in it.
struct ShownLine {
  std::basic_string<uint8_t> text;        // its characters, markers left out
  int match_at = 0, match_length = 0;     // in `text`
  int match_column = 0, match_cells = 0;  // in the image's cells (from 1), markers counted
};

class DocumentSearch {
 public:
  static constexpr size_t kNoLimit = std::numeric_limits<size_t>::max();

  DocumentSearch(platform::Dos& dos, const state::DocumentFile& document)
      : dos_(dos), doc_(document) {}
  ~DocumentSearch() { Close(); }
  DocumentSearch(const DocumentSearch&) = delete;
  DocumentSearch& operator=(const DocumentSearch&) = delete;

  // Opens the document file again and reads its directory. FALSE when the
  // file cannot be opened (nothing is then found).
  bool Open();
  void Close();

  // The lines whose shown text holds `text`, one match per line, in the
  // directory's order: from the line after `after_line` of the chapter at
  // `position`, through the chapters listed after it, wrapping from the
  // last record to the first, back to that line; at most `limit` of them.
  // A chapter listed under two names is searched once, under the first;
  // background chapters (FondNNN), scripts and pictures are left out.
  std::vector<Match> Find(state::Bytes text, uint32_t position, uint32_t after_line,
                          size_t limit = kNoLimit);
  // The record that lists a match's chapter, as stored.
  state::ChapterRecord Record(uint32_t record) const;
  // The line of `match` read again, and where `text` lies in it; nullopt
  // when it no longer holds it.
  std::optional<ShownLine> Show(const Match& match, state::Bytes text);

  // The number of chapters searched, after Open.
  size_t ChapterCount() const { return chapters_.size(); }
  // LineSieve::Path::kPlain: the sieve without vector instructions.
  void UseSievePath(LineSieve::Path path) { sieve_.UsePath(path); }

 private:
  struct Chapter {
    uint32_t record, position;
    int64_t end;  // where the next chapter's data starts: the first read stops there
    uint8_t open, close;
  };
  struct LineRef {
    size_t folded_at;  // where its folded text starts in folded_
    uint32_t number, file_at;
  };
  template <class Found>
  bool ScanChapter(const Chapter& c, Found& found);
  template <class Found>
  bool MatchBlock(Found& found);
  void SetMarkers(uint8_t open, uint8_t close);
  size_t SkipUnmarked(size_t from, size_t limit, uint32_t& number) const;
  size_t FoldLine(const uint8_t* scrambled);
  void FoldCut(const uint8_t* scrambled, size_t length);
  void FoldShown(const uint8_t* scrambled, size_t length);

  platform::Dos& dos_;
  const state::DocumentFile& doc_;
  int handle_ = -1;
  uint8_t key_ = 0;
  std::vector<uint8_t> directory_;  // the records as stored
  std::vector<Chapter> chapters_;
  std::basic_string<uint8_t> needle_;  // folded

  // Per read block: the stored bytes (and the sieve's padding), the folded
  // text of the lines the sieve lets through, each followed by a NUL (which
  // no folded byte is, so no match spans lines).
  std::vector<uint8_t> block_;
  std::vector<uint8_t> folded_;
  size_t folded_size_ = 0;
  std::vector<LineRef> lines_;
  // By stored byte: the folded plain byte, or 0 for the line's NUL and for
  // a byte the fast path does not take (codes, markers, two-byte folds).
  uint8_t fast_[256] = {};
  int markers_ = -1;  // the markers fast_ is built for (open * 256 + close)
  // The block's line ends and sieve marks, a bit a byte (LineSieve).
  LineSieve sieve_;
  std::vector<uint64_t> ends_, marks_;
};

}  // namespace search

#pragma once
// What a page asks of the rest of the reader: the lists and boxes opened
// over it, bookmarks, search, printing, its script and its picture. The
// viewer gives the page view one implementation of it.
#include <cstdint>
#include <string_view>

namespace view {

// How a page script ended: by itself (or interrupted, or running nothing),
// or by a chapter command that hands over to another chapter.
enum class ScriptOutcome {
  kEnded,
  kOpen,     // BOUTON: open the chapter
  kPrint,    // IMPRIME: print it with page layout
  kExtract,  // EXTRAIT: print it without
  kLoad,     // CHARGE: load it without showing it
};

class PageServices {
 public:
  virtual ~PageServices() = default;

  // The keyword index, the history list, the chapter information box and
  // the bookmark list: TRUE when the user chose (a chapter found to open,
  // a chapter to go back to, the chapter's note to open, a place to open).
  virtual bool KeywordIndex() = 0;
  virtual bool HistoryList() = 0;
  virtual bool ChapterInfoBox() = 0;
  virtual bool BookmarkList() = 0;
  // Keeps a bookmark at the place on screen.
  virtual void AddBookmark() = 0;
  // The search and the next match of the last one: TRUE when a match is to
  // be opened (its chapter found, as for a button).
  virtual bool Search() = 0;
  virtual bool NextMatch() = 0;
  // Prints the chapter loaded, with page layout or without it (TRUE).
  virtual void PrintChapter(bool without_layout) = 0;
  // Runs the script of the current chapter, its lines loaded.
  virtual ScriptOutcome RunPageScript() = 0;
  // Shows the picture of `length` bytes at `position` in the document
  // file, until a key or a click; FALSE when it cannot be shown.
  virtual bool ShowPicture(uint32_t position, uint32_t length) = 0;
  // Why the picture ShowPicture last refused, or showed only in part (its
  // data ends before its last line), in French, in UTF-8; empty when it was
  // shown whole.
  virtual std::string_view PictureFault() const = 0;
};

}  // namespace view

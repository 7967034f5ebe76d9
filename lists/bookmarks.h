#pragma once
// The places kept for a document: the bookmarks, newest first, and the place
// where the last run ended. They live in a file of the user's state
// directory named for the document itself (its header, directory and
// length, positions counted from its start), so that a renamed document, or
// one put behind another reader, keeps them. The file is written whole to a
// temporary file and renamed over the old one (state_file.h); one that
// cannot be understood is set aside and the reader starts with none. A
// folder that is not the user's alone is not used for the run, and a link,
// pipe or folder in place of the file is not read; each such fault is said
// once a run.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/dos.h"
#include "state/shared_state.h"

namespace lists {

// A place in a chapter: what a history entry holds, and the text of the
// window's first line, to show in the list.
struct Place {
  state::NameText Chapter;  // the 20-byte name, blank-padded
  uint32_t StartLine = 1;
  uint16_t SelectedColumn = 0, SelectedRow = 0, HorizontalOffset = 0;
  std::basic_string<uint8_t> Line;  // code page 850, in-line codes removed
  bool operator==(const Place&) const = default;
};

struct PlaceBook {
  std::optional<Place> LastPlace;
  std::vector<Place> Marks;  // newest first
  bool operator==(const PlaceBook&) const = default;
};

// Bookmarks kept at most: a new one past them drops the oldest.
inline constexpr size_t kMostBookmarks = 100;
// Bytes of a line's text kept with its place.
inline constexpr size_t kPlaceLineLength = 72;

// The file's text, and back: nullopt for a text that is not such a file.
std::string FormatPlaces(const PlaceBook& book);
std::optional<PlaceBook> ParsePlaces(std::string_view text);

// The directory the files live in: $XDG_STATE_HOME/lisezmoi when that is an
// absolute path, else $HOME/.local/state/lisezmoi; empty when neither is set.
std::string StateDirectory(const platform::Dos& dos);

// Sixteen hex digits naming the open document whatever its path or the
// reader in front of it: a hash of its header, its directory and its
// length, with the file positions they hold counted from its start.
std::string DocumentIdentity(platform::Dos& dos, const state::DocumentFile& document);

class Bookmarks {
 public:
  Bookmarks(platform::Dos& dos, const state::DocumentFile& document)
      : dos_(dos), document_(document) {}

  // Reads the document's file once (later calls do nothing). A file that
  // cannot be read or understood is renamed with ".damaged" added and the
  // book starts empty.
  void Load();
  // Reads the file again, as another reader of the same document may have
  // changed it since; once a Save has failed, the book in memory is this
  // run's own and stays as it is.
  void Reload();
  // Writes the book: a temporary file beside it, committed to the disk,
  // then renamed over it, the folder made first (0700). FALSE when it could
  // not be written (the old file is then as it was).
  bool Save();

  // A fault of the folder or the file met this run: a short text for a box
  // and a line for standard error (UTF-8). Given once a run: nullopt once
  // taken, or when there was none.
  struct Problem {
    std::string box, line;
  };
  std::optional<Problem> TakeProblem();

  const PlaceBook& Book() const { return book_; }
  // The changes, each made to the book as the file holds it now (Reload):
  // a bookmark added at the front (the same place kept before moves
  // there), one removed, the place where this run ends.
  void Add(const Place& place);
  void Remove(const Place& place);
  void SetLastPlace(const Place& place);
  void ForgetLastPlace();
  // The file, once Load has found the directory; empty without one.
  const std::string& Path() const { return path_; }

 private:
  bool FolderUsable(bool make);
  void SetAside();
  void Read();
  void Report(std::string_view box, const std::string& line);

  platform::Dos& dos_;
  const state::DocumentFile& document_;
  PlaceBook book_;
  std::string path_;
  bool loaded_ = false;
  bool own_book_ = false;  // a Save failed: the file is no longer read
  bool off_ = false;       // the folder is not safe: nothing is read or written
  std::optional<Problem> problem_;
  bool reported_ = false;
};

}  // namespace lists

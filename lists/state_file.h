#pragma once
// The files the reader keeps in its state folder, read and written so that
// nothing put in that folder by someone else makes the reader follow a
// link, block on a pipe, or write anywhere but the file it means.
#include <cstddef>
#include <string>
#include <string_view>

namespace lists {

enum class StateRead : uint8_t {
  kRead,        // `text` holds the file
  kAbsent,      // no file by that name, or no folder
  kNotAFile,    // a link, a pipe, a folder or a device in its place: not read
  kUnreadable,  // a file that cannot be opened, or larger than asked
};

struct StateText {
  StateRead outcome = StateRead::kAbsent;
  std::string text;
};

// The file at `path` when it is a regular file of at most `most` bytes:
// opened without following a link and without waiting on a pipe, and
// judged by what it is (fstat) before a byte is read.
StateText ReadStateFile(const std::string& path, size_t most);

// Writes `text` as the file at `path`: to a file of a unique name beside
// it, created for this write only (never one already there, never through
// a link), flushed to the disk, then renamed over the old one, which a
// link, a pipe or a device in its place does not survive. FALSE when it
// could not be written; the old file is then as it was.
bool WriteStateFile(const std::string& path, std::string_view text);

enum class StateFolder : uint8_t {
  kUsable,   // a folder of this user that no one else can write
  kMissing,  // not there (and not made)
  kUnsafe,   // a link, not a folder, another user's, or others may write it
};

// The folder `folder` as it is, made first (0700, with its missing
// parents) when `make`.
StateFolder CheckStateFolder(const std::string& folder, bool make);

}  // namespace lists

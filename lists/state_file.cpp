/*
 * Reads and replaces whole state files, and checks the folder that holds them. A read gives the
 * full text or none, with the reason; a write builds a complete new file and swaps it in by
 * renaming. Neither calls the folder check, which is a separate step for the caller.
 */
#include "lists/state_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace lists {

StateText ReadStateFile(const std::string& path, size_t most) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return {StateRead::kAbsent, {}};
    return {errno == ELOOP ? StateRead::kNotAFile : StateRead::kUnreadable, {}};
  }
  StateText read{StateRead::kUnreadable, {}};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return read;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return {StateRead::kNotAFile, {}};
  }
  // A size equal to `most` is accepted, and an empty file counts as read with empty text.
  if (st.st_size >= 0 && static_cast<uint64_t>(st.st_size) <= most) {
    read.text.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < read.text.size()) {
      const ssize_t n = ::read(fd, read.text.data() + done, read.text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      // An early end, as when the file shrank after fstat, leaves `done` short, and the partial
      // text is dropped below.
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    if (done == read.text.size()) read.outcome = StateRead::kRead;
  }
  ::close(fd);
  if (read.outcome != StateRead::kRead) read.text.clear();
  return read;
}

bool WriteStateFile(const std::string& path, std::string_view text) {
  // mkostemp replaces the X's in place, so it needs a writable, null-terminated copy. Keeping the
  // path as prefix puts the file in the same folder, where rename can swap it in.
  std::vector<char> name(path.begin(), path.end());
  for (char c : std::string_view(".XXXXXX")) name.push_back(c);
  name.push_back('\0');
  // mkostemp creates the file with O_EXCL: a name already there, a link
  // included, is never opened.
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // The flush comes before the rename, so the final name does not point to data still unwritten.
  const bool written = done == text.size() && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (written && closed && ::rename(name.data(), path.c_str()) == 0) return true;
  ::unlink(name.data());
  return false;
}

StateFolder CheckStateFolder(const std::string& folder, bool make) {
  if (folder.empty()) return StateFolder::kMissing;
  // The search starts at 1 to skip a leading slash: "/a/b" makes "/a", then "/a/b" when no slash
  // is left.
  if (make) {
    // Each missing component in turn; one already there is no error.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
      ::mkdir(folder.substr(0, slash).c_str(), 0700);
      if (slash == std::string::npos) break;
    }
  }
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return StateFolder::kMissing;
  // Mode 0755 passes, while 0775 fails on the group's write bit.
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)))
    return StateFolder::kUnsafe;
  return StateFolder::kUsable;
}

}  // namespace lists

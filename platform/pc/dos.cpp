/*
 * Carries out DOS file and environment calls with POSIX ones. Open() and Create() go through
 * OpenHandle(), which enters the descriptor in files_ under a DOS handle; Read(), Write(), Seek(),
 * Commit() and Close() look the handle up there and return -kInvalidHandle when it is missing.
 * Other failures of the file calls come back as negated DOS codes, mostly by way of DosError().
 * GetEnv() and Environment() share environment_, which stays unset until the strings are copied or
 * given.
 */
#include "platform/pc/dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

extern char** environ;

namespace platform {

namespace {

// DOS handles 0 to 4 belong to the standard devices; files start at 5.
constexpr int kFirstHandle = 5;
constexpr int kMaxFiles = 250;

// The results are already negative, so callers return them as they are. Codes without a case, such
// as EEXIST, count as access denied.
int DosError(int err) {
  switch (err) {
    case ENOENT:
      return -kFileNotFound;
    case ENOTDIR:
      return -kPathNotFound;
    case EMFILE:
    case ENFILE:
      return -kTooManyFiles;
    default:
      return -kAccessDenied;
  }
}

// The value of `entry` ("NAME=value") when it sets `name`.
std::optional<std::string> ValueIn(std::string_view entry, std::string_view name) {
  // The '=' must follow at once, so "PATHEXT=x" does not set PATH; "PATH=" does, with an empty
  // value.
  if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=')
    return std::string(entry.substr(name.size() + 1));
  return std::nullopt;
}

}  // namespace

Dos::Dos() = default;

const std::vector<std::string>& Dos::Environment() const {
  if (!environment_) {
    // From here on GetEnv() reads this copy, so later changes to the process's environment go
    // unseen.
    environment_.emplace();
    for (char** e = environ; e && *e; ++e) environment_->emplace_back(*e);
  }
  return *environment_;
}

Dos::~Dos() {
  for (auto& [handle, fd] : files_) ::close(fd);
}

int Dos::Open(std::string_view path, OpenMode mode) {
  const int flags = mode == OpenMode::kRead    ? O_RDONLY
                    : mode == OpenMode::kWrite ? O_WRONLY
                                               : O_RDWR;
  return OpenHandle(path, flags);
}

int Dos::Create(std::string_view path) { return OpenHandle(path, O_RDWR | O_CREAT | O_TRUNC); }

// The lowest free handle for the file opened with `flags`, or an error code.
int Dos::OpenHandle(std::string_view path, int flags) {
  if (files_.size() >= kMaxFiles) return -kTooManyFiles;
  std::string name(path);
  // O_CLOEXEC keeps the descriptor out of programs this one starts. 0666 matters with O_CREAT,
  // less the umask.
  int fd = ::open(name.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return DosError(errno);
  // A closed handle is given out again: with 5 and 7 in use the next file gets 6. The limit above
  // keeps the numbers at 254 or below.
  int handle = kFirstHandle;
  while (files_.count(handle)) ++handle;
  files_[handle] = fd;
  return handle;
}

int Dos::Read(int handle, void* buffer, int count) {
  auto it = files_.find(handle);
  if (it == files_.end()) return -kInvalidHandle;
  if (count <= 0) return 0;
  int total = 0;
  auto* out = static_cast<char*>(buffer);
  // One read() may return less than asked, as on a pipe, so it goes on until the count is met or
  // the file ends; a short result thus marks the end or a later error.
  while (total < count) {
    ssize_t n = ::read(it->second, out + total, static_cast<size_t>(count - total));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return total > 0 ? total : DosError(errno);
    if (n == 0) break;
    total += static_cast<int>(n);
  }
  return total;
}

int Dos::Write(int handle, const void* buffer, int count) {
  auto it = files_.find(handle);
  if (it == files_.end()) return -kInvalidHandle;
  int total = 0;
  auto* in = static_cast<const char*>(buffer);
  while (total < count) {
    ssize_t n = ::write(it->second, in + total, static_cast<size_t>(count - total));
    if (n < 0 && errno == EINTR) continue;
    // A disk that fills part-way gives the bytes written so far, so callers must compare the
    // result with count.
    if (n <= 0) return total > 0 ? total : DosError(errno);
    total += static_cast<int>(n);
  }
  return total;
}

int64_t Dos::Seek(int handle, int64_t offset, SeekOrigin origin) {
  auto it = files_.find(handle);
  if (it == files_.end()) return -kInvalidHandle;
  int whence = origin == SeekOrigin::kStart     ? SEEK_SET
               : origin == SeekOrigin::kCurrent ? SEEK_CUR
                                                : SEEK_END;
  off_t pos = ::lseek(it->second, static_cast<off_t>(offset), whence);
  if (pos < 0) return -kAccessDenied;
  return static_cast<int64_t>(pos);
}

int Dos::Close(int handle) {
  auto it = files_.find(handle);
  if (it == files_.end()) return -kInvalidHandle;
  ::close(it->second);
  files_.erase(it);
  return 0;
}

int Dos::Delete(std::string_view path) {
  std::string name(path);
  return ::unlink(name.c_str()) == 0 ? 0 : DosError(errno);
}

int Dos::Rename(std::string_view from, std::string_view to) {
  const std::string a(from), b(to);
  return ::rename(a.c_str(), b.c_str()) == 0 ? 0 : DosError(errno);
}

int Dos::MakeDirectory(std::string_view path) {
  const std::string name(path);
  return ::mkdir(name.c_str(), 0700) == 0 ? 0 : DosError(errno);
}

int Dos::Commit(int handle) {
  auto it = files_.find(handle);
  if (it == files_.end()) return -kInvalidHandle;
  return ::fsync(it->second) == 0 ? 0 : DosError(errno);
}

std::optional<std::string> Dos::GetEnv(std::string_view name) const {
  // The process's environment is searched where it is: a lookup does not
  // copy it, as a machine made for one short task may look up one name.
  if (!environment_) {
    for (char** e = environ; e && *e; ++e)
      if (std::optional<std::string> value = ValueIn(*e, name)) return value;
    return std::nullopt;
  }
  for (const std::string& entry : *environment_)
    if (std::optional<std::string> value = ValueIn(entry, name)) return value;
  return std::nullopt;
}

std::string Dos::ProgramPath() const {
  // A path from SetProgramPath() wins over the variable, and the variable over the executable.
  if (program_path_) return *program_path_;
  if (auto doc = GetEnv("LISEZMOI_DOCUMENT")) return *doc;
  char path[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  // readlink() adds no terminating zero, so n sets the length.
  return std::string(path, static_cast<size_t>(n));
}

bool Dos::IsRegularFile(std::string_view path) const {
  struct ::stat st {};
  // A path stat() cannot reach also gives false.
  return ::stat(std::string(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace platform

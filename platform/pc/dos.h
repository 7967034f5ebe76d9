#pragma once
// The DOS services the system calls: files by handle, environment, the
// program's own path, the version number. Results follow DOS: a handle or a
// byte count on success, a negative DOS error code on failure.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// DOS error codes returned negated.
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;

enum class OpenMode : uint8_t { kRead = 0, kWrite = 1, kReadWrite = 2 };
enum class SeekOrigin : uint8_t { kStart = 0, kCurrent = 1, kEnd = 2 };

class Dos {
 public:
  Dos();
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  // Function 30h as one number, major x 100 + minor.
  int Version() const { return version_; }
  void SetVersion(int version) { version_ = version; }

  // Functions 3Dh, 3Ch, 3Fh, 40h, 42h, 3Eh, 41h.
  int Open(std::string_view path, OpenMode mode);
  int Create(std::string_view path);
  int Read(int handle, void* buffer, int count);
  int Write(int handle, const void* buffer, int count);
  // The new position from the start of the file (32-bit, as DOS), or a
  // negative error code.
  int64_t Seek(int handle, int64_t offset, SeekOrigin origin);
  int Close(int handle);
  int Delete(std::string_view path);
  // Function 56h: renames a file, replacing one of the new name in one step.
  int Rename(std::string_view from, std::string_view to);
  // Function 39h: makes one directory, for its owner alone.
  int MakeDirectory(std::string_view path);
  // Function 68h: commits the file's data to the disk.
  int Commit(int handle);
  size_t OpenHandles() const { return files_.size(); }

  // The environment strings ("NAME=value"), as the program received them:
  // copied from the process at their first use, so that a machine given
  // an environment of its own never copies the process's.
  void SetEnvironment(std::vector<std::string> strings) { environment_ = std::move(strings); }
  std::optional<std::string> GetEnv(std::string_view name) const;
  const std::vector<std::string>& Environment() const;

  // The file the program runs from: the document named by LISEZMOI_DOCUMENT
  // when it is set, otherwise the executable itself.
  std::string ProgramPath() const;
  // Whether `path` names a regular file (links followed): not a FIFO, a
  // device or a directory, which the reader must not open as a document.
  bool IsRegularFile(std::string_view path) const;
  void SetProgramPath(std::string path) { program_path_ = std::move(path); }

  // The memory the program may take for chapter lines, when less than its
  // own default: a machine with little memory, as tests make to fill it.
  void SetMemoryLimit(size_t bytes) { memory_limit_ = bytes; }
  std::optional<size_t> MemoryLimit() const { return memory_limit_; }

 private:
  int OpenHandle(std::string_view path, int flags);
  int version_ = 622;
  std::map<int, int> files_;  // DOS handle -> POSIX descriptor
  mutable std::optional<std::vector<std::string>> environment_;
  std::optional<std::string> program_path_;
  std::optional<size_t> memory_limit_;
};

}  // namespace platform

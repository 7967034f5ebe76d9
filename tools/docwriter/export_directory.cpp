/*
 * Makes the files of an export through one directory descriptor, which Open sets and the
 * destructor closes. Open must succeed before CanMake or Write is called, since both name files
 * relative to that descriptor.
 */
#include "tools/docwriter/export_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "tools/docwriter/docwriter.h"

namespace tools {

namespace fs = std::filesystem;

ExportDirectory::~ExportDirectory() {
  if (fd_ >= 0) ::close(fd_);
}

bool ExportDirectory::Open(std::ostream& err) {
  std::error_code ec;
  // The result is not looked at: the open that follows shows whether there is a usable directory.
  fs::create_directories(path_, ec);
  fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) err << path_ << ": cannot make the directory\n";
  return fd_ >= 0;
}

std::string ExportDirectory::Shown(const std::string& name) const {
  return (fs::path(path_) / name).string();
}

bool ExportDirectory::CanMake(const std::vector<std::string>& names, std::ostream& err) const {
  if (replace_) return true;
  for (const std::string& name : names) {
    struct ::stat st {};
    // A failed look, as for a missing name, counts as free. Write still refuses a name taken in
    // the meantime, because without replace_ it links the file into place.
    if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    err << Shown(name) << ": already there; --force replaces it\n";
    return false;
  }
  return true;
}

bool ExportDirectory::Write(const std::string& name, state::Bytes bytes, std::ostream& err) const {
  return Write(name, std::vector<state::Bytes>{bytes}, err);
}

bool ExportDirectory::Write(const std::string& name, const std::vector<state::Bytes>& parts,
                            std::ostream& err) const {
  const int error = WriteFileAt(fd_, name, parts, false, replace_);
  if (error == EEXIST && !replace_)
    err << Shown(name) << ": already there; --force replaces it\n";
  else if (error)
    err << Shown(name) << ": cannot write the file: " << std::strerror(error) << "\n";
  return error == 0;
}

}  // namespace tools

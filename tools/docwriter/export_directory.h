#pragma once
// The directory the files of an export are made in, held open so that
// every file is made relative to it: a link put in its place while the
// export runs changes nothing. Each file is new, never written through a
// link (WriteFileAt).
#include <ostream>
#include <string>
#include <vector>

#include "state/fixed_text.h"

namespace tools {

class ExportDirectory {
 public:
  ExportDirectory(std::string path, bool replace) : path_(std::move(path)), replace_(replace) {}
  ~ExportDirectory();
  ExportDirectory(const ExportDirectory&) = delete;
  ExportDirectory& operator=(const ExportDirectory&) = delete;

  // Makes the directory when it is not there, and opens it.
  bool Open(std::ostream& err);
  std::string Shown(const std::string& name) const;
  // False, naming the first, when a file to be made has its name taken
  // (by a link too, even a broken one) and may not be replaced.
  bool CanMake(const std::vector<std::string>& names, std::ostream& err) const;
  // Makes the file and writes it whole; false, with the reason on `err`.
  bool Write(const std::string& name, state::Bytes bytes, std::ostream& err) const;
  // The same for a file made of `parts`, one after the other.
  bool Write(const std::string& name, const std::vector<state::Bytes>& parts,
             std::ostream& err) const;

 private:
  std::string path_;
  bool replace_;
  int fd_ = -1;
};

}  // namespace tools

/*
 * Answers whether a file opens or a program can be run, and walks a list of directories to the
 * first one that holds a program.
 */
#include "script/file_search.h"

#include <climits>

#include "platform/terminal/program_runner.h"

namespace script {

bool FileExists(platform::Dos& dos, std::string_view name) {
  int handle = dos.Open(name, platform::OpenMode::kReadWrite);
  if (handle < 0) handle = dos.Open(name, platform::OpenMode::kRead);
  if (handle < 0) return false;
  dos.Close(handle);
  return true;
}

bool ProgramExists(const std::string& name) { return platform::IsProgramFile(name); }

std::optional<std::string> SearchPath(const platform::Dos& dos, std::string_view name,
                                      std::string_view variable) {
  const std::string list = dos.GetEnv(variable).value_or("");
  size_t start = 0;
  // Each turn puts start one past the separator. With "/bin:/usr/bin" (13 characters) it goes 0,
  // 5, 14, and 14 ends the loop. It must move before the continue below, or an empty element would
  // loop forever.
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string directory = list.substr(start, end - start);
    start = end + 1;
    if (directory.empty()) continue;
    if (directory.back() != '/') directory += '/';
    std::string candidate = directory + std::string(name);
    // A name the system could not even look up is no candidate.
    if (candidate.size() >= PATH_MAX) continue;
    if (ProgramExists(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace script

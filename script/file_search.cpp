#include "script/file_search.h"

namespace script {

bool FileExists(platform::Dos& dos, std::string_view name) {
  int handle = dos.Open(name, platform::OpenMode::kReadWrite);
  if (handle < 0) handle = dos.Open(name, platform::OpenMode::kRead);
  if (handle < 0) return false;
  dos.Close(handle);
  return true;
}

}  // namespace script

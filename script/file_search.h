#pragma once
// File search: whether a file of a given name can be opened.
#include <string_view>

#include "platform/dos.h"

namespace script {

// TRUE when a file of that name can be opened, for reading and writing or
// else for reading only; it is closed again at once. The whole name is used:
// a name cut short would test another file.
bool FileExists(platform::Dos& dos, std::string_view name);

}  // namespace script

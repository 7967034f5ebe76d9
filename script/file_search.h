#pragma once
// File search: whether a file can be opened, whether a program file can be
// run, and the search of a program along a list of directories.
#include <optional>
#include <string>
#include <string_view>

#include "platform/pc/dos.h"

namespace script {

// TRUE when a file of that name can be opened, for reading and writing or
// else for reading only; it is closed again at once. The whole name is used:
// a name cut short would test another file.
bool FileExists(platform::Dos& dos, std::string_view name);

// TRUE when `name` is a regular file the reader may execute.
bool ProgramExists(const std::string& name);

// The first directory of the variable's list (":" between directories)
// that holds `name` as a program file, joined with it by "/"; nothing when
// none does, or when the variable is empty or missing. Empty elements are
// passed over (the caller has tried the current directory first).
std::optional<std::string> SearchPath(const platform::Dos& dos, std::string_view name,
                                      std::string_view variable);

}  // namespace script

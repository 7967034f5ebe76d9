#pragma once
// Libraries opened when first needed rather than linked into every start:
// their functions are looked up by name, and a library missing one of them
// counts as missing.
#include <dlfcn.h>

namespace platform {

// Sets `function` to the library's `name`; `found` turns false for good
// once a name is missing.
template <typename F>
void FindSymbol(void* handle, const char* name, F& function, bool& found) {
  function = reinterpret_cast<F>(::dlsym(handle, name));
  found = found && function != nullptr;
}

}  // namespace platform

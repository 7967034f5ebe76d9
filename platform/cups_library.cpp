/*
 * Binds libcups at run time, so that the program starts without it, and hands out its table of
 * functions whole or not at all. The first OpenCups call does the work, each Find adding to one
 * shared flag; later calls return the stored result, null included.
 */
#include "platform/cups_library.h"

#include <dlfcn.h>

namespace platform {

namespace {

template <typename F>
void Find(void* handle, const char* name, F& function, bool& found) {
  function = reinterpret_cast<F>(::dlsym(handle, name));
  // A miss stays recorded: a later hit cannot set found back to true, so one check after the last
  // lookup covers them all.
  found = found && function != nullptr;
}

}  // namespace

const CupsLibrary* OpenCups() {
  static const CupsLibrary* const opened = []() -> const CupsLibrary* {
    // The handle is never closed, as the table's pointers lead into the library.
    void* handle = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    static CupsLibrary library;
    bool found = true;
    Find(handle, "httpConnect2", library.httpConnect2, found);
    Find(handle, "cupsServer", library.cupsServer, found);
    Find(handle, "ippPort", library.ippPort, found);
    Find(handle, "cupsEncryption", library.cupsEncryption, found);
    Find(handle, "cupsAddOption", library.cupsAddOption, found);
    Find(handle, "cupsWriteRequestData", library.cupsWriteRequestData, found);
    Find(handle, "cupsFinishDocument", library.cupsFinishDocument, found);
    Find(handle, "httpClose", library.httpClose, found);
    Find(handle, "cupsCancelJob2", library.cupsCancelJob2, found);
    Find(handle, "cupsGetDests2", library.cupsGetDests2, found);
    Find(handle, "cupsGetDest", library.cupsGetDest, found);
    Find(handle, "cupsFreeDests", library.cupsFreeDests, found);
    Find(handle, "cupsCreateJob", library.cupsCreateJob, found);
    Find(handle, "cupsFreeOptions", library.cupsFreeOptions, found);
    Find(handle, "cupsStartDocument", library.cupsStartDocument, found);
    return found ? &library : nullptr;
  }();
  return opened;
}

}  // namespace platform

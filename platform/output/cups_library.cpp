/*
 * Opens libcups on the first OpenCups call and keeps one table of its functions for the whole
 * process, which each later call gets back without another lookup.
 */
#include "platform/output/cups_library.h"

#include "platform/shared_library.h"

namespace platform {

const CupsLibrary* OpenCups() {
  // Initialised once, even when threads call together. A failure is kept too: a library installed
  // while the program runs is not noticed until it restarts.
  static const CupsLibrary* const opened = []() -> const CupsLibrary* {
    void* handle = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    // Static, so the address returned stays valid after the lambda ends.
    static CupsLibrary library;
    bool found = true;
    FindSymbol(handle, "httpConnect2", library.httpConnect2, found);
    FindSymbol(handle, "cupsServer", library.cupsServer, found);
    FindSymbol(handle, "ippPort", library.ippPort, found);
    FindSymbol(handle, "cupsEncryption", library.cupsEncryption, found);
    FindSymbol(handle, "cupsAddOption", library.cupsAddOption, found);
    FindSymbol(handle, "cupsWriteRequestData", library.cupsWriteRequestData, found);
    FindSymbol(handle, "cupsFinishDocument", library.cupsFinishDocument, found);
    FindSymbol(handle, "httpClose", library.httpClose, found);
    FindSymbol(handle, "cupsCancelJob2", library.cupsCancelJob2, found);
    FindSymbol(handle, "cupsGetDests2", library.cupsGetDests2, found);
    FindSymbol(handle, "cupsGetDest", library.cupsGetDest, found);
    FindSymbol(handle, "cupsFreeDests", library.cupsFreeDests, found);
    FindSymbol(handle, "cupsCreateJob", library.cupsCreateJob, found);
    FindSymbol(handle, "cupsFreeOptions", library.cupsFreeOptions, found);
    FindSymbol(handle, "cupsStartDocument", library.cupsStartDocument, found);
    // Callers check only the table's pointer, not each function in it.
    return found ? &library : nullptr;
  }();
  return opened;
}

}  // namespace platform

#pragma once
// libcups, opened the first time a print goes to the spooler: the reader
// does not load the print client and the libraries it pulls in (TLS,
// Kerberos, D-Bus...) at every start, which would cost most of its start-up
// time and several megabytes.
#include <cups/cups.h>

namespace platform {

// The functions the spooler calls, named as the library names them.
struct CupsLibrary {
  decltype(&::httpConnect2) httpConnect2;
  decltype(&::cupsServer) cupsServer;
  decltype(&::ippPort) ippPort;
  decltype(&::cupsEncryption) cupsEncryption;
  decltype(&::cupsAddOption) cupsAddOption;
  decltype(&::cupsWriteRequestData) cupsWriteRequestData;
  decltype(&::cupsFinishDocument) cupsFinishDocument;
  decltype(&::httpClose) httpClose;
  decltype(&::cupsCancelJob2) cupsCancelJob2;
  decltype(&::cupsGetDests2) cupsGetDests2;
  decltype(&::cupsGetDest) cupsGetDest;
  decltype(&::cupsFreeDests) cupsFreeDests;
  decltype(&::cupsCreateJob) cupsCreateJob;
  decltype(&::cupsFreeOptions) cupsFreeOptions;
  decltype(&::cupsStartDocument) cupsStartDocument;
};

// The library, opened and its functions found on the first call; null when
// it is not installed or lacks one of them (the spooler then reports the
// printer as not ready, as it does when no spooler answers).
const CupsLibrary* OpenCups();

}  // namespace platform

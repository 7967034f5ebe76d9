#pragma once
// The system's print spooler as a print output, through the CUPS API.
#include <memory>
#include <string>
#include <string_view>

#include "platform/pc/codepage.h"
#include "platform/pc/print_output.h"

namespace platform {

// A job on the spooler's queue (`printer`, or the default one), its text
// converted from the code page to UTF-8.
std::unique_ptr<OutputStream> OpenPrintJob(std::string_view printer, CodePage page,
                                           const OutputJob& job);

// Code page text as UTF-8, line ends and form feeds kept as they are.
std::string PrintableUtf8(CodePage page, ByteView bytes);

}  // namespace platform

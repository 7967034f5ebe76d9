#pragma once
// The serial ports as print outputs.
#include <memory>
#include <string_view>

#include "platform/pc/print_output.h"

namespace platform {

// A serial port, opened only when it is a terminal device (never created),
// in raw mode with the modem lines ignored, so that a port without carrier
// never blocks the program.
std::unique_ptr<OutputStream> OpenSerialPort(std::string_view path);

}  // namespace platform

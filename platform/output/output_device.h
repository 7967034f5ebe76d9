#pragma once
// Where printing goes on this system, by DOS device name: "PRN", "LPT",
// "LPT1" and "LPT2" (in any case) are the system's print spooler, "COM1" to
// "COM4" the serial ports, and every other name a file.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/pc/codepage.h"
#include "platform/pc/machine.h"
#include "platform/pc/print_output.h"

namespace platform {

enum class DeviceKind : uint8_t { kFile, kPrinter, kSerial };

struct DeviceName {
  DeviceKind kind = DeviceKind::kFile;
  int port = 0;  // kSerial: 0 for COM1 ... 3 for COM4
};
// Only the exact device names, in any case, are devices: "COM" or "T1" is a
// file like any other.
DeviceName ClassifyDeviceName(ByteView name);

// The destination `name` (in the code page `page`) stands for, as the
// reader names it to the user and is given consent for: the printer
// ("PRN", whichever of its names), a serial port ("COM1" ...), or a file's
// absolute path, "." and ".." taken out and the folders that exist named as
// the file system has them, their links followed; the last part stays as
// written, as the file is opened (a link there is refused).
std::string DestinationName(ByteView name, CodePage page);

struct OutputSettings {
  CodePage code_page = CodePage::k850;
  // The spooler's queue (LISEZMOI_PRINTER); empty: the user's default one.
  std::string printer;
  std::array<std::string, 4> serial_ports = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2",
                                             "/dev/ttyS3"};
};

// The devices of this system: the spooler through libcups, the serial
// ports in raw mode, files appended to or created.
class SystemOutputDevices final : public OutputDevices {
 public:
  explicit SystemOutputDevices(OutputSettings settings) : settings_(std::move(settings)) {}
  std::unique_ptr<OutputStream> Open(ByteView name, const OutputJob& job) override;
  std::string LastFailure() const override { return failure_; }
  const OutputSettings& settings() const { return settings_; }

 private:
  OutputSettings settings_;
  std::string failure_;
};

// A file, appended to when it exists and created when it does not; never
// truncated. An existing file that cannot be written is opened for reading,
// so that its first write fails. A name that is a symbolic link is not
// opened: errno is then ELOOP.
std::unique_ptr<OutputStream> OpenOutputFile(std::string_view path);

// The machine's print outputs: the devices put in place of this system's,
// or this system's, set from the environment on first use
// (LISEZMOI_PRINTER, LISEZMOI_CODEPAGE).
OutputDevices& MachineOutput(Machine& pc);

}  // namespace platform

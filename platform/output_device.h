#pragma once
// Where printing goes, by DOS device name: "PRN", "LPT", "LPT1" and "LPT2"
// (in any case) are the system's print spooler, "COM1" to "COM4" the serial
// ports, and every other name a file. An output takes the bytes the program
// prints, in the screen's code page, one block at a time.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/codepage.h"

namespace platform {

using ByteView = std::basic_string_view<uint8_t>;

class OutputStream {
 public:
  virtual ~OutputStream() = default;
  // The number of bytes taken: fewer than given when the output failed.
  virtual int Write(ByteView bytes) = 0;
  // Ends the output. FALSE when what was written cannot be delivered (a
  // spooler refusing the job, a file system failing its last writes).
  virtual bool Close() = 0;
  // Ends an output the user abandoned: a print job is withdrawn, so that
  // nothing half-printed comes out; a file or a port keeps what it got.
  virtual void Cancel() = 0;
};

enum class DeviceKind : uint8_t { kFile, kPrinter, kSerial };

struct DeviceName {
  DeviceKind kind = DeviceKind::kFile;
  int port = 0;  // kSerial: 0 for COM1 ... 3 for COM4
};
// Only the exact device names, in any case, are devices: "COM" or "T1" is a
// file like any other.
DeviceName ClassifyDeviceName(ByteView name);

// What the output of one print is about.
struct OutputJob {
  ByteView title;      // the chapter's name, in the code page, for a print job
  int page_lines = 0;  // the longest page, in lines; 0: the output has no pages
};

class OutputDevices {
 public:
  virtual ~OutputDevices() = default;
  // The output for a device or file name (code page bytes); none when it
  // cannot be opened.
  virtual std::unique_ptr<OutputStream> Open(ByteView name, const OutputJob& job) = 0;
};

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
  const OutputSettings& settings() const { return settings_; }

 private:
  OutputSettings settings_;
};

// A file, appended to when it exists and created when it does not; never
// truncated. An existing file that cannot be written is opened for reading,
// so that its first write fails. The name is in the code page, as typed.
std::unique_ptr<OutputStream> OpenOutputFile(std::string_view path);

// A serial port, opened only when it is a terminal device (never created),
// in raw mode with the modem lines ignored, so that a port without carrier
// never blocks the program.
std::unique_ptr<OutputStream> OpenSerialPort(std::string_view path);

// A job on the spooler's queue (`printer`, or the default one), its text
// converted from the code page to UTF-8.
std::unique_ptr<OutputStream> OpenPrintJob(std::string_view printer, CodePage page,
                                           const OutputJob& job);

// Code page text as UTF-8, line ends and form feeds kept as they are.
std::string PrintableUtf8(CodePage page, ByteView bytes);

}  // namespace platform

#pragma once
// What the machine prints to, by DOS device name or file name: an output
// takes the bytes the program prints, in the screen's code page, one block
// at a time. This system's devices are in platform/output/; a test or a
// fuzz target puts its own in their place.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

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
  // Why the last Open gave none, when there is more to say than that the
  // printer is not ready (a library the system lacks, a file name that is
  // a link): French, UTF-8.
  // Empty otherwise.
  virtual std::string LastFailure() const { return {}; }
};

}  // namespace platform

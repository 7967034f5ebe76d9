#include "platform/output/output_device.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/output/cups_library.h"
#include "platform/output/print_spooler.h"
#include "platform/output/serial_port.h"

namespace platform {

namespace {

bool SameName(ByteView name, std::string_view device) {
  if (name.size() != device.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    uint8_t c = name[i];
    if (c >= 'a' && c <= 'z') c -= 32;
    if (c != static_cast<uint8_t>(device[i])) return false;
  }
  return true;
}

// How long a full pipe may stay full before the print gives up on it: its
// reader is slower than the print, or has stopped reading.
constexpr int kStalledMs = 30000;

// A descriptor written to with retries over interruptions and short
// writes; the count actually taken. The file is not blocking (a pipe with
// no reader must not hang its opening): a full pipe is waited on until its
// reader takes some, for a while.
int WriteAll(int fd, ByteView bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      int ready = 0;
      do ready = ::poll(&p, 1, kStalledMs);
      while (ready < 0 && errno == EINTR);
      if (ready > 0 && (p.revents & POLLOUT)) continue;
      break;
    }
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<int>(done);
}

class FileOutput final : public OutputStream {
 public:
  explicit FileOutput(int fd) : fd_(fd) {}
  ~FileOutput() override {
    if (fd_ >= 0) ::close(fd_);
  }
  int Write(ByteView bytes) override { return WriteAll(fd_, bytes); }
  bool Close() override {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }
  void Cancel() override { Close(); }

 private:
  int fd_;
};

}  // namespace

DeviceName ClassifyDeviceName(ByteView name) {
  for (std::string_view printer : {"PRN", "LPT", "LPT1", "LPT2"})
    if (SameName(name, printer)) return {DeviceKind::kPrinter, 0};
  constexpr std::string_view kPorts[] = {"COM1", "COM2", "COM3", "COM4"};
  for (int i = 0; i < 4; ++i)
    if (SameName(name, kPorts[i])) return {DeviceKind::kSerial, i};
  return {DeviceKind::kFile, 0};
}

std::string DestinationName(ByteView name, CodePage page) {
  const DeviceName device = ClassifyDeviceName(name);
  if (device.kind == DeviceKind::kPrinter) return "PRN";
  if (device.kind == DeviceKind::kSerial) return "COM" + std::to_string(device.port + 1);
  std::string utf8;
  for (uint8_t b : name) AppendUtf8(utf8, ToUnicode(page, b));
  namespace fs = std::filesystem;
  std::error_code ec;
  // The folders are resolved as the system resolves them when the file is
  // opened: a ".." after a link leads where the link's target leads.
  const fs::path path = fs::absolute(fs::path(utf8), ec);
  if (ec) return utf8;
  const fs::path last = path.filename();
  if (last.empty() || last == "." || last == "..") return fs::weakly_canonical(path, ec).string();
  const fs::path folder = fs::weakly_canonical(path.parent_path(), ec);
  return ec ? path.lexically_normal().string() : (folder / last).string();
}

std::unique_ptr<OutputStream> OpenOutputFile(std::string_view path) {
  const std::string name(path);
  if (name.empty()) return nullptr;
  // Not blocking, never the controlling terminal: a name that turns out to
  // be a pipe or a terminal fails or writes short rather than hanging. A
  // link is never followed (ELOOP), nor written over.
  constexpr int kCommon = O_NOCTTY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW;
  int fd = ::open(name.c_str(), O_WRONLY | O_APPEND | kCommon);
  if (fd < 0 && (errno == EACCES || errno == EISDIR || errno == EROFS || errno == ETXTBSY ||
                 errno == EPERM)) {
    // There but not writable: open it for reading, so that the first write
    // reports the failure and nothing of it is touched.
    fd = ::open(name.c_str(), O_RDONLY | kCommon);
  } else if (fd < 0 && errno == ENOENT) {
    fd = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | kCommon, 0666);
  }
  if (fd < 0) return nullptr;
  return std::make_unique<FileOutput>(fd);
}

std::unique_ptr<OutputStream> SystemOutputDevices::Open(ByteView name, const OutputJob& job) {
  const DeviceName device = ClassifyDeviceName(name);
  failure_.clear();
  switch (device.kind) {
    case DeviceKind::kPrinter:
      // The print library is opened on the first job: a system without it
      // is told what it lacks.
      if (!OpenCups()) {
        failure_ = "Impression impossible : la bibliothèque libcups2 manque.";
        return nullptr;
      }
      return OpenPrintJob(settings_.printer, settings_.code_page, job);
    case DeviceKind::kSerial:
      return OpenSerialPort(settings_.serial_ports[device.port]);
    case DeviceKind::kFile:
      break;
  }
  // The file system names files in UTF-8: the name typed in the code page
  // is the same name there.
  std::string path;
  for (uint8_t b : name) AppendUtf8(path, ToUnicode(settings_.code_page, b));
  std::unique_ptr<OutputStream> file = OpenOutputFile(path);
  if (!file && errno == ELOOP) failure_ = "Ce fichier est un lien : rien n'est écrit à travers.";
  return file;
}

OutputDevices& MachineOutput(Machine& pc) {
  if (!pc.OutputDevicesSet()) {
    OutputSettings settings;
    if (auto page = pc.dos.GetEnv("LISEZMOI_CODEPAGE"))
      settings.code_page = CodePageFromSetting(page->c_str());
    if (auto printer = pc.dos.GetEnv("LISEZMOI_PRINTER")) settings.printer = *printer;
    pc.SetOutputDevices(std::make_unique<SystemOutputDevices>(std::move(settings)));
  }
  return *pc.OutputDevicesSet();
}

}  // namespace platform

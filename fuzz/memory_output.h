#pragma once
// Printing to memory: every device or file name opens a stream that keeps
// what is printed (up to a bound, so that a long print costs no memory),
// for the targets that print and extract chapters.
#include <memory>

#include "platform/output/output_device.h"

namespace fuzz {

class MemoryOutput final : public platform::OutputStream {
 public:
  static constexpr size_t kKept = 1 << 16;
  int Write(platform::ByteView bytes) override {
    const size_t room = kKept - std::min(kKept, kept_.size());
    kept_.append(bytes.substr(0, room));
    return static_cast<int>(bytes.size());
  }
  bool Close() override { return true; }
  void Cancel() override { kept_.clear(); }

 private:
  std::basic_string<uint8_t> kept_;
};

class MemoryOutputDevices final : public platform::OutputDevices {
 public:
  std::unique_ptr<platform::OutputStream> Open(platform::ByteView,
                                               const platform::OutputJob&) override {
    return std::make_unique<MemoryOutput>();
  }
};

}  // namespace fuzz

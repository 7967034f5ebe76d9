#pragma once
// Print outputs in memory: what reached them, how they were ended, and
// failures on demand.
#include <functional>
#include <memory>
#include <string>

#include "platform/output/output_device.h"

namespace print {

struct MemoryOutput : platform::OutputDevices {
  // What the outputs received and how the last one ended.
  std::string bytes;
  std::string opened;  // the name asked for
  platform::OutputJob job;
  int opens = 0, writes = 0;
  int open_streams = 0;  // opened and not yet closed or cancelled
  bool closed = false, cancelled = false;
  // Failures: none by default.
  bool open_fails = false, close_fails = false;
  std::string failure;  // LastFailure() when the open fails
  int short_write = 0;  // this write (1-based) takes one byte less
  // Called after each write with its number.
  std::function<void(int)> after_write;

  std::unique_ptr<platform::OutputStream> Open(platform::ByteView name,
                                               const platform::OutputJob& j) override {
    ++opens;
    opened.assign(name.begin(), name.end());
    job = j;
    if (open_fails) return nullptr;
    ++open_streams;
    return std::make_unique<Stream>(*this);
  }

  std::string LastFailure() const override { return open_fails ? failure : std::string(); }

  struct Stream : platform::OutputStream {
    explicit Stream(MemoryOutput& out) : out(out) {}
    int Write(platform::ByteView b) override {
      const int n = ++out.writes == out.short_write && !b.empty() ? static_cast<int>(b.size()) - 1
                                                                  : static_cast<int>(b.size());
      out.bytes.append(reinterpret_cast<const char*>(b.data()), static_cast<size_t>(n));
      if (out.after_write) out.after_write(out.writes);
      return n;
    }
    bool Close() override {
      out.closed = true;
      --out.open_streams;
      return !out.close_fails;
    }
    void Cancel() override {
      out.cancelled = true;
      --out.open_streams;
    }
    MemoryOutput& out;
  };
};

}  // namespace print

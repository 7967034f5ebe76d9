#pragma once
// The commands' message stream: whatever a message quotes (a file name, a
// chapter name, a source's text), it reaches the terminal with its control
// characters escaped (platform::EscapedText); only the line ends pass.
#include <ostream>
#include <streambuf>
#include <string>

namespace tools {

class EscapedStream : public std::ostream {
 public:
  explicit EscapedStream(std::ostream& to) : std::ostream(nullptr), buffer_(to) { rdbuf(&buffer_); }
  ~EscapedStream() override { buffer_.pubsync(); }

 private:
  // Holds a line until its end, so that a character of several bytes is
  // judged whole.
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(std::ostream& to) : to_(to) {}

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

   private:
    std::ostream& to_;
    std::string line_;
  };
  Buffer buffer_;
};

}  // namespace tools

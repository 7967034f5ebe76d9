/*
 * Collects written characters into a line and passes it on escaped once its newline arrives; the
 * newline itself goes through raw. A flush sends an unfinished line without adding a newline.
 */
#include "tools/authoring/escaped_stream.h"

#include "platform/pc/codepage.h"

namespace tools {

EscapedStream::Buffer::int_type EscapedStream::Buffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  // With no put area set, single characters arrive here and join the same line.
  xsputn(&ch, 1);
  return c;
}

std::streamsize EscapedStream::Buffer::xsputn(const char* s, std::streamsize n) {
  for (std::streamsize i = 0; i < n; ++i) {
    if (s[i] != '\n') {
      line_ += s[i];
      continue;
    }
    to_ << platform::EscapedText(line_) << '\n';
    line_.clear();
  }
  return n;
}

int EscapedStream::Buffer::sync() {
  to_ << platform::EscapedText(line_);
  line_.clear();
  to_.flush();
  return 0;
}

}  // namespace tools

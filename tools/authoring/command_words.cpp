/*
 * Splits command words into options, values and plain words through one shared position, and
 * prefixes output lines as their characters arrive.
 */
#include "tools/authoring/command_words.h"

namespace tools {

bool CommandWords::Done() {
  // Only the first "--" is stepped over; a later one is a plain word.
  if (!ended_ && next_ < words_.size() && words_[next_] == "--") {
    ended_ = true;
    ++next_;
  }
  return next_ >= words_.size();
}

const std::string& CommandWords::Next() {
  inline_value_.reset();
  word_ = words_[next_++];
  option_ = false;
  if (ended_ || word_.size() < 2 || word_[0] != '-') return word_;
  option_ = true;
  if (const size_t equals = word_.find('=');
      word_.starts_with("--") && equals != std::string::npos) {
    inline_value_ = word_.substr(equals + 1);
    word_.resize(equals);
  }
  return word_;
}

std::optional<std::string> CommandWords::Value() {
  if (inline_value_) {
    std::optional<std::string> v = std::move(inline_value_);
    // Moving from an optional leaves it engaged, so without the reset HasUnusedValue() would still
    // answer true.
    inline_value_.reset();
    return v;
  }
  if (Done()) return std::nullopt;
  return words_[next_++];
}

PrefixedLines::int_type PrefixedLines::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  // The prefix waits for a line's first character, so a final newline leaves no stray prefix.
  if (line_start_) to_ << prefix_;
  const char ch = traits_type::to_char_type(c);
  to_.put(ch);
  line_start_ = ch == '\n';
  return c;
}

}  // namespace tools

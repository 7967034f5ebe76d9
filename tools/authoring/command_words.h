#pragma once
// The words of a command line, read the way the tools all read them: an
// option that takes a value has it in the next word or after "=" in its
// own (--output FILE, --output=FILE), "--" ends the options, and a word that
// starts with "-" before it is an option.
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace tools {

class CommandWords {
 public:
  explicit CommandWords(const std::vector<std::string>& words) : words_(words) {}

  // Whether no word is left; it steps over a "--" that ends the options.
  bool Done();
  // The next word, once Done() said there is one: an option's name without its "=value", or a plain
  // word.
  const std::string& Next();
  // Whether the word Next() gave is an option (it starts with "-" and
  // comes before "--"; "-" alone is a plain word).
  bool IsOption() const { return option_; }
  // The option's value: after its "=", else the next word; none at the end.
  std::optional<std::string> Value();
  // The "=value" of an option that takes none: the option is wrong.
  bool HasUnusedValue() const { return inline_value_.has_value(); }

 private:
  const std::vector<std::string>& words_;
  size_t next_ = 0;
  bool ended_ = false, option_ = false;
  std::string word_;
  std::optional<std::string> inline_value_;
};

// A stream that puts the program's name ("lisezmoi-dump: ") before each
// line it passes on, so every message says where it comes from.
class PrefixedLines : public std::streambuf {
 public:
  PrefixedLines(std::ostream& to, std::string prefix) : to_(to), prefix_(std::move(prefix)) {}

 protected:
  int_type overflow(int_type c) override;

 private:
  std::ostream& to_;
  std::string prefix_;
  bool line_start_ = true;
};

}  // namespace tools

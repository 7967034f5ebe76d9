#pragma once
// What the build says about a source: errors, author mistakes and warnings,
// each with the file and line (and column where it helps) it is about.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct Location {
  std::string file;
  int line = 0;    // 0: the file as a whole
  int column = 0;  // 0: the line as a whole
};

struct Diagnostic {
  enum class Kind {
    kError,    // the source cannot be built
    kMistake,  // what an author gets wrong; @tolerant makes it a warning
    kWarning,
  };
  Kind kind = Kind::kError;
  Location where;
  std::string message;

  // An error, or a mistake when the build is not `tolerant`: it stops the
  // build and is reported as an error.
  bool Fails(bool tolerant) const {
    return kind == Kind::kError || (kind == Kind::kMistake && !tolerant);
  }
};

class Diagnostics {
 public:
  void Error(Location where, std::string message) {
    Add(Diagnostic::Kind::kError, std::move(where), std::move(message));
  }
  void Mistake(Location where, std::string message) {
    Add(Diagnostic::Kind::kMistake, std::move(where), std::move(message));
  }
  void Warning(Location where, std::string message) {
    Add(Diagnostic::Kind::kWarning, std::move(where), std::move(message));
  }

  // `file` is read where `at` includes it: its messages come there, in the
  // order of the source (the first include counts).
  void Included(const std::string& file, const Location& at) { included_at_.emplace(file, at); }

  // With `tolerant`, mistakes do not stop the build.
  bool Failed(bool tolerant) const;
  const std::vector<Diagnostic>& All() const { return all_; }
  // Every diagnostic in the order of the source, an included file's where
  // its @include stands: by line and column (a whole file before its
  // lines), in the order found where they tie.
  std::vector<Diagnostic> Sorted() const;

 private:
  void Add(Diagnostic::Kind kind, Location where, std::string message) {
    all_.push_back({kind, std::move(where), std::move(message)});
  }
  // Lines and columns from the first file down to `at`.
  std::vector<int> OrderKey(const Location& at) const;

  std::vector<Diagnostic> all_;
  std::map<std::string, Location> included_at_;
};

// The candidate closest to `word` when one is close (a letter or two off,
// case aside).
std::optional<std::string> Nearest(std::string_view word,
                                   const std::vector<std::string>& candidates);
// " (did you mean "X"?)" for it; empty when there is none.
std::string DidYouMean(std::string_view word, const std::vector<std::string>& candidates);

// "file:line:column: error: message", the way compilers say it.
std::string FormatDiagnostic(const Diagnostic& d, bool tolerant);

}  // namespace tools

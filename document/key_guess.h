#pragma once
// Guessing the scrambling key of a document from its first chapters: with
// the right key every line ends with its NUL and each chapter ends with its
// end line where the next chapter's data begins. Pictures, stored
// unscrambled, are not judged.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/pc/dos.h"
#include "state/fixed_text.h"
#include "state/shared_state.h"

namespace document {

// Chapters judged at most, the first of the directory that are not pictures.
inline constexpr int kChaptersJudged = 8;

// One chapter's stored bytes: from its position to where the next chapter's
// data begins (its extent), and a few bytes more (an end line shared with
// the next chapter lies at its start). Of a chapter longer than the bytes
// judged, its first bytes and the bytes around its extent's end.
struct StoredChapter {
  std::vector<uint8_t> bytes;
  size_t extent = 0;  // where the next chapter's data begins, from the chapter's start
  // A long chapter's bytes from 3 before its extent's end to 2 after it;
  // empty for a chapter held whole in `bytes`.
  std::vector<uint8_t> tail;
};

// Whether `key` reads the chapter to its end line, the end line finishing
// where the next chapter begins or just after (an end line at its start).
bool ReadsToItsEnd(const StoredChapter& chapter, uint8_t key);

struct KeyGuess {
  int judged = 0;  // chapters judged
  // Chapters each key reads to their end line.
  std::array<int, 256> ended{};
  uint8_t best = state::kDefaultScrambleKey;  // the default wins a tie
  uint8_t runner_up = 0;
  // The best key reads at least half of the chapters to their end and at
  // least twice as many as any other key.
  bool Sure() const {
    return judged > 0 && 2 * ended[best] >= judged && ended[best] > 2 * ended[runner_up];
  }
  bool NoneReads() const { return judged > 0 && ended[best] == 0; }
  // The default key's first lines read as text (letters, digits, blanks,
  // punctuation, accented letters): a damaged document scrambled with it
  // is still read with it, though no chapter reaches its end.
  bool default_reads_text = false;
};

// Every key over the chapters given.
KeyGuess JudgeKeys(std::span<const StoredChapter> chapters);
// The first chapters of the open document, read from its file.
std::vector<StoredChapter> FirstChapters(platform::Dos& dos, const state::DocumentFile& document);

enum class KeyOutcome : uint8_t {
  kDefault,     // the default key reads the document, or nothing tells better
  kGuessed,     // another key is clearly better: the document is read with it
  kUnreadable,  // no key reads any chapter to its end
};

struct KeyDecision {
  KeyOutcome outcome = KeyOutcome::kDefault;
  uint8_t key = state::kDefaultScrambleKey;
};

// The key to read with when no setting names one: the default stays unless
// it reads no chapter to its end and another key clearly does.
KeyDecision DecideKey(const KeyGuess& guess);

}  // namespace document

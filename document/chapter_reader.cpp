#include "document/chapter_reader.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "document/line_store.h"
#include "script/analexi.h"

namespace document {

static_assert(kLineBufferSize <= kMaxLineText, "the longest line fits a node");

namespace {

// "Pas assez de mémoire !" in code page 850.
constexpr std::string_view kNoMemory = "Pas assez de m\x82moire !";
constexpr uint32_t kCountShownEvery = 100;
constexpr size_t kTagLength = 4;  // F0h and three letters

enum class Tag { kPrev, kNext, kTitle, kAuthor, kDate, kNote, kKeyBar, kPageLength };

struct TagRule {
  std::string_view letters;
  Tag tag;
};

constexpr TagRule kTags[] = {
    {"PDT", Tag::kPrev},  {"SVT", Tag::kNext}, {"TIT", Tag::kTitle},  {"AUT", Tag::kAuthor},
    {"DAT", Tag::kDate},  {"NOT", Tag::kNote}, {"BRO", Tag::kKeyBar}, {"NBL", Tag::kPageLength},
};

// Cuts the line that starts at block[i]: unscrambles up to its NUL, or 220
// bytes followed by an added NUL, into `line` and advances `i`. `length`
// counts the NUL. False when the block ends before the line does.
bool CutLine(const uint8_t* block, size_t got, uint8_t key, size_t& i, uint8_t* line,
             size_t& length) {
  const uint8_t* from = block + i;
  size_t span = std::min(got - i, kMaxLinePiece);
  // A stored NUL is the key itself.
  const void* nul = std::memchr(from, key, span);
  size_t n = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - from) + 1 : span;
  if (!nul && span < kMaxLinePiece) return false;
  for (size_t k = 0; k < n; ++k) line[k] = from[k] ^ key;
  line[n] = 0;
  length = nul ? n : n + 1;
  i += n;
  return true;
}

size_t TextLength(const uint8_t* text, size_t capacity) {
  const void* nul = std::memchr(text, 0, capacity);
  return nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - text) : capacity;
}

void SetAlias(state::ChapterAlias& alias, state::Bytes value) {
  static constexpr uint8_t kSeparator[] = {'=', '='};
  size_t at = value.find(state::Bytes(kSeparator, 2));
  if (at == state::Bytes::npos) return;
  state::SetPaddedName(alias.Name, value.substr(0, at));
  state::SetPaddedName(alias.Target, value.substr(at + 2));
}

}  // namespace

void LECTMR3::ReadChapter(int file, std::span<uint8_t> buffer) {
  stored_any_ = skipped_end_ = false;
  int64_t block_start = dos_.Seek(file, 0, platform::SeekOrigin::kCurrent);
  if (block_start < 0 || buffer.empty()) return;
  const size_t size = std::min(buffer.size(), size_t{INT_MAX});
  const uint8_t key = vars_.ScrambleKey;
  for (;;) {
    if (dos_.Seek(file, block_start, platform::SeekOrigin::kStart) < 0) return;
    int read = dos_.Read(file, buffer.data(), static_cast<int>(size));
    if (read <= 0) return;
    size_t got = static_cast<size_t>(read);
    size_t i = 0, used = 0, length = 0;
    while (CutLine(buffer.data(), got, key, i, line_, length)) {
      used = i;
      if (HandleLine(length) == Next::kFinished) return;
    }
    // A short block is the end of the file: its unfinished line is dropped.
    // A block without a whole line (a buffer under 221 bytes) cannot move on.
    if (got < size || used == 0) return;
    block_start += static_cast<int64_t>(used);
  }
}

LECTMR3::Next LECTMR3::HandleLine(size_t length) {
  if (line_[0] == kTagMark && length > kTagLength) {
    ApplyTag(length);
    return Next::kGoOn;
  }
  if (line_[0] == kEndMark) {
    // A chapter may begin with the end line of the chapter before it: one
    // end line before any stored line is skipped. A second one ends an
    // empty chapter.
    if (stored_any_ || skipped_end_) return StoreEndLine(length);
    skipped_end_ = true;
    return Next::kGoOn;
  }
  return StoreText(length);
}

void LECTMR3::ApplyTag(size_t cut_length) {
  // The expansion reads escapes whole, NUL counts included: what the buffer
  // held past this line must not take part.
  std::memset(line_ + cut_length, 0, kLineBufferSize - cut_length);
  script::ExpandRuns(std::span<uint8_t>(line_));
  size_t length = TextLength(line_, kLineBufferSize);
  if (length < kTagLength) return;  // the expansion ate into the tag
  size_t start = length > kTagLength && line_[kTagLength] == ' ' ? kTagLength + 1 : kTagLength;
  state::Bytes value(line_ + start, length - start);
  std::string_view letters(reinterpret_cast<const char*>(line_ + 1), 3);
  state::ChapterDescriptor& c = vars_.CurrentChapter;

  if (letters[0] == 'A' && letters[1] == 'L' && letters[2] >= '0' && letters[2] <= '9') {
    size_t entry = letters[2] == '0' ? 10 : static_cast<size_t>(letters[2] - '0');
    SetAlias(c.Aliases[entry - 1], value);
    return;
  }
  const TagRule* rule = std::find_if(std::begin(kTags), std::end(kTags),
                                     [&](const TagRule& r) { return r.letters == letters; });
  if (rule == std::end(kTags)) return;
  switch (rule->tag) {
    case Tag::kPrev: state::SetPaddedName(c.PrevChapter, value); break;
    case Tag::kNext: state::SetPaddedName(c.NextChapter, value); break;
    case Tag::kTitle: c.Title.Assign(value.substr(0, 60)); break;
    case Tag::kAuthor: c.Author.Assign(value.substr(0, 40)); break;
    case Tag::kDate: c.ChapterDate.Assign(value.substr(0, 10)); break;
    case Tag::kNote: c.NoteChapter.Assign(value.substr(0, 20)); break;
    case Tag::kKeyBar: vars_.Window.BarShown = true; break;
    case Tag::kPageLength: {
      std::span<uint8_t> text(line_ + start, kLineBufferSize - start);
      if (script::ReadNumbers(text, 1, vars_.ScriptNumbers) == 1) c.PageLength = vars_.ScriptNumbers[1];
      break;
    }
  }
}

LECTMR3::Next LECTMR3::StoreEndLine(size_t length) {
  // The end line is kept at the window's width (only its mark and NUL are
  // ever read); never shorter than what was read, never past the buffer.
  size_t stored = static_cast<size_t>(std::clamp<int64_t>(vars_.WindowWidth, static_cast<int64_t>(length),
                                                          static_cast<int64_t>(kLineBufferSize)));
  std::memset(line_ + length, 0, stored - length);
  if (!AppendLine(vars_, line_, stored)) return OutOfMemory();
  return Next::kFinished;
}

LECTMR3::Next LECTMR3::StoreText(size_t length) {
  if (!AppendLine(vars_, line_, length)) return OutOfMemory();
  stored_any_ = true;
  state::ViewState& v = vars_.View;
  ++v.LineCount;
  if (v.LineCount % kCountShownEvery == 0) ui_.ShowLineNumber(v.LineCount);
  if (v.LineCount == v.StartLine) {
    v.CurrentLine = v.StartLineRef = v.LastLine;
    v.CurrentLineNumber = v.LineCount;
  }
  return Next::kGoOn;
}

LECTMR3::Next LECTMR3::OutOfMemory() {
  ui_.MessageBox('E', state::AsBytes(kNoMemory));
  ReleaseLines(vars_);
  return Next::kFinished;
}

}  // namespace document

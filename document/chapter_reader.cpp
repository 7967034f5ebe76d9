#include "document/chapter_reader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>

#include "document/line_store.h"
#include "document/scramble.h"
#include "document/tag_line.h"
#include "document/tag_table.h"
#include "text/lexer.h"

namespace document {

static_assert(kLineBufferSize <= kMaxLineText, "the longest line fits a node");

namespace {

// "Pas assez de mémoire !" in code page 850.
constexpr std::string_view kNoMemory = "Pas assez de m\x82moire !";
constexpr uint32_t kCountShownEvery = 100;
// Lines are cut in unscrambled bytes: as if scrambled with the key 0.
constexpr uint8_t kPlain = 0;

void SetAlias(state::ChapterAlias& alias, state::Bytes value) {
  std::optional<AliasValue> names = SplitAlias(value);
  if (!names) return;
  state::SetPaddedName(alias.Name, names->name);
  state::SetPaddedName(alias.Target, names->target);
}

}  // namespace

void ChapterReader::BeginChapter(int file, std::span<uint8_t> buffer) {
  lines_ = ChapterLines{};
  file_ = file;
  kept_ = 0;
  buffer_ = buffer.first(std::min(buffer.size(), size_t{INT_MAX}));
  next_block_ = dos_.Seek(file, 0, platform::SeekOrigin::kCurrent);
  reading_ = next_block_ >= 0 && !buffer_.empty();
}

bool ChapterReader::ReadBlock() {
  if (!reading_) return false;
  reading_ = false;
  const size_t size = buffer_.size();
  uint8_t* const buffer = buffer_.data();
  if (dos_.Seek(file_, next_block_, platform::SeekOrigin::kStart) < 0) return false;
  const int read = dos_.Read(file_, buffer + kept_, static_cast<int>(size - kept_));
  if (read <= 0) return false;
  next_block_ += read;
  // The whole block is unscrambled at once, in place: a pass the compiler
  // runs 16 bytes at a time, where a pass per line would go byte by byte.
  Scramble(std::span(buffer + kept_, static_cast<size_t>(read)), doc_.ScrambleKey);
  const size_t got = kept_ + static_cast<size_t>(read);
  size_t used = 0;  // bytes of the block's whole lines
  while (std::optional<LineCut> cut = CutLine(state::Bytes(buffer + used, got - used), kPlain)) {
    const uint8_t* plain = buffer + used;
    used += cut->stored;
    if (HandleLine(plain, *cut) == Next::kFinished) return false;
  }
  // A short block is the end of the file: its unfinished line is dropped.
  // A block without a whole line (a buffer under 221 bytes) cannot move on.
  if (got < size || used == 0) return false;
  // The unfinished line starts the next block, which the file continues.
  kept_ = got - used;
  std::memmove(buffer, buffer + used, kept_);
  reading_ = true;
  return true;
}

void ChapterReader::TakeLine(const uint8_t* plain, const LineCut& cut) {
  CopyLine(line_, plain, cut);
  line_[cut.stored] = 0;  // a 220-byte piece gets its NUL here
}

void ChapterReader::CopyLine(uint8_t* to, const uint8_t* plain, const LineCut& cut) {
  std::memcpy(to, plain, cut.stored);
  if (cut.length > cut.stored) to[cut.stored] = 0;  // a 220-byte piece gets its NUL here
}

ChapterReader::Next ChapterReader::HandleLine(const uint8_t* plain, const LineCut& cut) {
  switch (lines_.Next(cut.kind)) {
    case LineRole::kTag:
      TakeLine(plain, cut);
      ApplyTag(cut.length);
      return Next::kGoOn;
    case LineRole::kPassedEnd:
      return Next::kGoOn;
    case LineRole::kEnd:
      TakeLine(plain, cut);
      return StoreEndLine(cut.length);
    case LineRole::kText:
      break;
  }
  // A text line is copied straight into its node.
  uint8_t* text = AppendLineSpace(page_, cut.length);
  if (!text) return OutOfMemory();
  CopyLine(text, plain, cut);
  return CountText();
}

void ChapterReader::ApplyTag(size_t cut_length) {
  std::optional<TagLine> line = ExpandTagLine(line_, cut_length);
  if (!line) return;
  const TagRule* rule = FindTag(line->letters);
  if (!rule) return;
  state::ChapterDescriptor& c = page_.CurrentChapter;
  const state::Bytes value = line->value;
  switch (rule->value) {
    case TagValue::kLookupName:
    case TagValue::kName:
    case TagValue::kText:
      rule->text.set(c, value.substr(0, rule->capacity), rule->value == TagValue::kLookupName);
      break;
    case TagValue::kFlag:
      page_.Window.*rule->flag = true;
      break;
    case TagValue::kNumber: {
      std::span<uint8_t> text(line_ + line->value_at, kLineBufferSize - line->value_at);
      if (script::ReadNumbers(text, 1, page_.ScriptNumbers) == 1)
        c.*rule->number = page_.ScriptNumbers[1];
      break;
    }
    case TagValue::kAlias:
      SetAlias((c.*rule->aliases)[*AliasSlot(line->letters)], value);
      break;
  }
}

ChapterReader::Next ChapterReader::StoreEndLine(size_t length) {
  // The end line is kept at the window's width (only its mark and NUL are
  // ever read); never shorter than what was read, never past the buffer.
  size_t stored = static_cast<size_t>(std::clamp<int64_t>(
      page_.Window.Width, static_cast<int64_t>(length), static_cast<int64_t>(kLineBufferSize)));
  std::memset(line_ + length, 0, stored - length);
  if (!AppendLine(page_, line_, stored)) return OutOfMemory();
  return Next::kFinished;
}

ChapterReader::Next ChapterReader::CountText() {
  state::ViewState& v = page_.View;
  ++v.LineCount;
  if (v.LineCount % kCountShownEvery == 0) ui_.ShowLineNumber(v.LineCount);
  if (v.LineCount == v.StartLine) {
    v.CurrentLine = v.StartLineRef = v.LastLine;
    v.CurrentLineNumber = v.LineCount;
  }
  return Next::kGoOn;
}

ChapterReader::Next ChapterReader::OutOfMemory() {
  ui_.MessageBox('E', state::AsBytes(kNoMemory));
  ReleaseLines(page_);
  return Next::kFinished;
}

}  // namespace document

#include "document/chapter_reader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "document/line_store.h"
#include "document/tag_line.h"
#include "document/tag_table.h"
#include "text/lexer.h"

namespace document {

static_assert(kLineBufferSize <= kMaxLineText, "the longest line fits a node");

namespace {

// "Pas assez de mémoire !" in code page 850.
constexpr std::string_view kNoMemory = "Pas assez de m\x82moire !";
constexpr uint32_t kCountShownEvery = 100;
// Text lines are copied straight from the block into the line heap while
// nothing needs a check per line: a line is read 16 bytes at a time up to
// kRunReach bytes, and its node written unscrambled with the same 16-byte
// steps.
constexpr size_t kRunReach = 224;
static_assert(kRunReach >= kMaxLinePiece + 1 && kRunReach % 16 == 0);
static_assert(kTagMark < kEndMark, "a first byte under the tag mark starts a text line");

// Unscrambles `n` bytes from `in` to `to`: a loop the compiler runs 16
// bytes at a time.
inline void CopyPlain(uint8_t* to, const uint8_t* in, size_t n, uint8_t key) {
  for (size_t i = 0; i < n; ++i) to[i] = in[i] ^ key;
}

// Unscrambles the line at `in` to `to` up to its NUL, in steps of 16 bytes
// that may write up to 15 bytes past it: the line's length, its NUL
// included, or 0 when no NUL comes within the first kMaxLinePiece bytes.
// Reads and writes up to kRunReach bytes.
inline size_t CopyToNul(uint8_t* to, const uint8_t* in, uint8_t key) {
#if defined(__SSE2__)
  const __m128i keys = _mm_set1_epi8(static_cast<char>(key));
  const __m128i zero = _mm_setzero_si128();
  for (size_t i = 0; i < kRunReach; i += 16) {
    const __m128i chunk =
        _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)), keys);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), chunk);
    if (const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, zero))) {
      const size_t n = i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask))) + 1;
      return n <= kMaxLinePiece ? n : 0;
    }
  }
  return 0;
#else
  const void* nul = std::memchr(in, key, kMaxLinePiece);
  if (!nul) return 0;
  const size_t n = static_cast<size_t>(static_cast<const uint8_t*>(nul) - in) + 1;
  CopyPlain(to, in, n, key);
  return n;
#endif
}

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
  // The block stays scrambled: each line is unscrambled as it is copied
  // out, 16 bytes at a time.
  const size_t got = kept_ + static_cast<size_t>(read);
  size_t used = 0;  // bytes of the block's whole lines
  for (;;) {
    if (page_.View.LastLine) used += CopyTextRun(buffer + used, got - used);
    const std::optional<LineCut> cut =
        CutLine(state::Bytes(buffer + used, got - used), doc_.ScrambleKey);
    if (!cut) break;
    const uint8_t* line = buffer + used;
    used += cut->stored;
    if (HandleLine(line, *cut) == Next::kFinished) return false;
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

// The text lines at the start of the `size` bytes at `scrambled`, copied
// unscrambled into the room after the list's last node, as HandleLine
// would store them one by one: stops before a line that is no plain text
// line (a mark, a 220-byte piece), one within kRunReach bytes of the
// block's end or of the room's, and the line whose count is shown or that
// the view starts at, all left to HandleLine. The bytes taken.
size_t ChapterReader::CopyTextRun(const uint8_t* const scrambled, size_t size) {
  const uint32_t most = LinesBeforeNextCount();
  const state::LineHeap::Room room = RoomAfterLast(page_);
  if (most == 0 || size < kRunReach || room.size < LineNode::kHeader + kRunReach ||
      room.budget < LineNode::kHeader + kRunReach) {
    TakeRoom(page_, 0, 0, nullptr);
    return 0;
  }
  // The last places a line may start: its kRunReach bytes read, its node
  // written within the room and counted within the budget.
  const uint8_t* const in_last = scrambled + (size - kRunReach);
  uint8_t* const out_last =
      room.at + (std::min(room.size, room.budget) - LineNode::kHeader - kRunReach);
  const uint8_t key = doc_.ScrambleKey;
  const uint8_t* in = scrambled;
  uint8_t* out = room.at;
  LineNode* last = nullptr;
  uint16_t prev = page_.View.LastLine->TextLength();
  uint32_t lines = 0;
  while (lines < most && in <= in_last && out <= out_last && (*in ^ key) < kTagMark) {
    const size_t n = CopyToNul(out + LineNode::kHeader, in, key);
    if (n == 0) break;
    last = reinterpret_cast<LineNode*>(out);
    last->SetLengths(static_cast<uint16_t>(n), prev);
    prev = static_cast<uint16_t>(n);
    out += LineNode::kHeader + n;
    in += n;
    ++lines;
  }
  TakeRoom(page_, static_cast<size_t>(out - room.at), lines, last);
  if (lines > 0) {
    lines_.Next(LineKind::kText);
    page_.View.LineCount += lines;
  }
  return static_cast<size_t>(in - scrambled);
}

// Text lines that can be counted before one whose count is shown or that
// the view starts at.
uint32_t ChapterReader::LinesBeforeNextCount() const {
  const state::ViewState& v = page_.View;
  uint32_t next = (v.LineCount / kCountShownEvery + 1) * kCountShownEvery;
  if (v.StartLine > v.LineCount) next = std::min(next, v.StartLine);
  return next - v.LineCount - 1;
}

void ChapterReader::TakeLine(const uint8_t* scrambled, const LineCut& cut) {
  CopyLine(line_, scrambled, cut);
  line_[cut.stored] = 0;  // a 220-byte piece gets its NUL here
}

void ChapterReader::CopyLine(uint8_t* to, const uint8_t* scrambled, const LineCut& cut) const {
  CopyPlain(to, scrambled, cut.stored, doc_.ScrambleKey);
  if (cut.length > cut.stored) to[cut.stored] = 0;  // a 220-byte piece gets its NUL here
}

ChapterReader::Next ChapterReader::HandleLine(const uint8_t* scrambled, const LineCut& cut) {
  switch (lines_.Next(cut.kind)) {
    case LineRole::kTag:
      TakeLine(scrambled, cut);
      ApplyTag(cut.length);
      return Next::kGoOn;
    case LineRole::kPassedEnd:
      return Next::kGoOn;
    case LineRole::kEnd:
      TakeLine(scrambled, cut);
      return StoreEndLine(cut.length);
    case LineRole::kText:
      break;
  }
  // A text line is copied straight into its node.
  uint8_t* text = AppendLineSpace(page_, cut.length);
  if (!text) return OutOfMemory();
  CopyLine(text, scrambled, cut);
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

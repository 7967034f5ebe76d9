#include "document/key_guess.h"

#include <algorithm>

#include "document/chapter_lines.h"
#include "document/container.h"
#include "document/directory_record.h"

namespace document {

namespace {

// Bytes of a chapter judged at most: enough for its first lines; a longer
// chapter is judged by whether these are lines at all.
constexpr size_t kJudgedBytes = 16 * 1024;
// Room past the next chapter's start for an end line shared with it.
constexpr size_t kSharedEndRoom = 2;

// A long chapter's end: an end line (the key, then FEh and the key, as
// stored) finishing at the extent's end, or starting the next chapter.
bool EndsAtItsExtent(std::span<const uint8_t> tail, uint8_t key) {
  const uint8_t end = kEndMark ^ key;
  auto end_line_at = [&](size_t i) {
    return i + 2 < tail.size() && tail[i] == key && tail[i + 1] == end && tail[i + 2] == key;
  };
  return end_line_at(0) || end_line_at(2);
}

// Whether the lines `key` cuts at the start of the chapters are text: at
// least 4 of 5 of their bytes letters, digits, blanks, punctuation or the
// accented letters of the code page. Random bytes give about half.
bool ReadsAsText(std::span<const StoredChapter> chapters, uint8_t key) {
  constexpr size_t kLooked = 4096;
  size_t looked = 0, text = 0;
  for (const StoredChapter& c : chapters) {
    const state::Bytes all(c.bytes.data(), std::min(c.bytes.size(), kLooked));
    for (size_t at = 0; at < all.size();) {
      const std::optional<LineCut> cut = CutLine(all.substr(at), key);
      if (!cut) break;
      for (size_t i = at; i + 1 < at + cut->stored; ++i) {
        const uint8_t b = all[i] ^ key;
        ++looked;
        if ((b >= 0x20 && b <= 0x7E) || b == 0x09 || b == 0x0D || (b >= 0x80 && b <= 0x9A) ||
            (b >= 0xA0 && b <= 0xA5))
          ++text;
      }
      at += cut->stored;
    }
  }
  return looked > 0 && 5 * text >= 4 * looked;
}

// The only keys that can read `chapter` to its end (ReadsToItsEnd): its
// last line, an end line, ends where the chapter does, or up to 2 bytes
// after; that line ends with its NUL, stored as the key itself, or is a
// 220-byte piece that starts with the end mark scrambled. A long chapter's
// end line starts or ends at its tail's third byte, the key. A handful of keys, so
// that the others need no reading of the chapter at all.
std::vector<uint8_t> CandidateKeys(const StoredChapter& chapter) {
  std::vector<uint8_t> keys;
  if (!chapter.tail.empty()) {
    if (chapter.tail.size() > 2) keys.push_back(chapter.tail[2]);
  } else {
    const size_t size = chapter.bytes.size();
    for (size_t at = chapter.extent; at <= chapter.extent + kSharedEndRoom && at <= size; ++at) {
      if (at >= 1) keys.push_back(chapter.bytes[at - 1]);
      if (at >= kMaxLinePiece) keys.push_back(chapter.bytes[at - kMaxLinePiece] ^ kEndMark);
    }
  }
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

}  // namespace

bool ReadsToItsEnd(const StoredChapter& chapter, uint8_t key) {
  const state::Bytes all(chapter.bytes.data(), chapter.bytes.size());
  ChapterLines lines;
  for (size_t at = 0; at < all.size();) {
    const std::optional<LineCut> cut = CutLine(all.substr(at), key);
    if (!cut) break;
    at += cut->stored;
    const LineRole role = lines.Next(cut->kind);
    // An empty chapter is its end line alone.
    if (role == LineRole::kEnd || (role == LineRole::kPassedEnd && at == chapter.extent))
      return chapter.tail.empty() && at >= chapter.extent && at <= chapter.extent + kSharedEndRoom;
    if (at > chapter.extent) return false;
  }
  // The first bytes hold lines and no end line: a long chapter ends where
  // it should, or the bytes ran out before the chapter ended.
  return !chapter.tail.empty() && EndsAtItsExtent(chapter.tail, key);
}

KeyGuess JudgeKeys(std::span<const StoredChapter> chapters) {
  KeyGuess guess;
  guess.judged = static_cast<int>(chapters.size());
  for (const StoredChapter& c : chapters)
    for (const uint8_t key : CandidateKeys(c))
      if (ReadsToItsEnd(c, key)) ++guess.ended[key];
  for (int key = 0; key < 256; ++key)
    if (guess.ended[key] > guess.ended[guess.best]) guess.best = static_cast<uint8_t>(key);
  guess.default_reads_text = ReadsAsText(chapters, state::kDefaultScrambleKey);
  guess.runner_up = guess.best == 0 ? 1 : 0;
  for (int key = 0; key < 256; ++key)
    if (key != guess.best && guess.ended[key] > guess.ended[guess.runner_up])
      guess.runner_up = static_cast<uint8_t>(key);
  return guess;
}

std::vector<StoredChapter> FirstChapters(platform::Dos& dos, const state::DocumentFile& document) {
  const uint64_t file_size =
      document.FileLength > 0 ? static_cast<uint64_t>(document.FileLength) : 0;
  const uint32_t count = DirectoryRecordCount(document.DirStart, document.DirEnd, file_size);
  // Every record's position bounds the chapter before it; the chapters to
  // judge are the first that are not pictures, each position once.
  std::vector<uint32_t> positions;
  std::vector<uint32_t> judged;
  positions.reserve(count);
  RecordBytes raw{};
  dos.Seek(document.handle, document.DirStart, platform::SeekOrigin::kStart);
  for (uint32_t k = 0; k < count; ++k) {
    raw.fill(0);
    if (dos.Read(document.handle, raw.data(), kRecordLength) != kRecordLength) break;
    const state::ChapterRecord r = DecodeRecord(raw);
    positions.push_back(r.ChapterPosition);
    if (r.PageKind != state::kKindPicture && judged.size() < kChaptersJudged &&
        std::find(judged.begin(), judged.end(), r.ChapterPosition) == judged.end() &&
        r.ChapterPosition < file_size)
      judged.push_back(r.ChapterPosition);
  }
  std::sort(positions.begin(), positions.end());

  // What the file holds of `length` bytes at `at`.
  auto read = [&](uint64_t at, size_t length, std::vector<uint8_t>& to) {
    to.resize(static_cast<size_t>(std::min<uint64_t>(length, file_size - std::min(at, file_size))));
    dos.Seek(document.handle, static_cast<int64_t>(at), platform::SeekOrigin::kStart);
    const int got =
        to.empty() ? 0 : dos.Read(document.handle, to.data(), static_cast<int>(to.size()));
    to.resize(got > 0 ? static_cast<size_t>(got) : 0);
  };
  std::vector<StoredChapter> chapters;
  for (uint32_t start : judged) {
    const auto next = std::upper_bound(positions.begin(), positions.end(), start);
    const uint64_t end = next == positions.end() ? file_size : std::min<uint64_t>(*next, file_size);
    StoredChapter c;
    c.extent = static_cast<size_t>(end - start);
    const bool whole = c.extent <= kJudgedBytes;
    read(start, whole ? c.extent + kSharedEndRoom : kJudgedBytes, c.bytes);
    if (!whole) read(end - 3, 3 + kSharedEndRoom, c.tail);
    chapters.push_back(std::move(c));
  }
  return chapters;
}

KeyDecision DecideKey(const KeyGuess& guess) {
  constexpr uint8_t kDefault = state::kDefaultScrambleKey;
  if (guess.judged == 0 || guess.ended[kDefault] > 0) return {};
  if (guess.NoneReads())
    return guess.default_reads_text ? KeyDecision{}
                                    : KeyDecision{KeyOutcome::kUnreadable, kDefault};
  if (guess.Sure()) return {KeyOutcome::kGuessed, guess.best};
  return {};
}

}  // namespace document

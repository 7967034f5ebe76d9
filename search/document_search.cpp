#include "search/document_search.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include "document/chapter_lines.h"
#include "document/directory_record.h"
#include "search/text_fold.h"
#include "view/line_walk.h"

namespace search {

namespace {

constexpr size_t kBlock = size_t{1} << 20;  // bytes read at once
constexpr size_t kMinRead = 4096;           // never less: a whole line always fits
constexpr int kShownCells = state::kImageCells;
// The folded text of one line takes at most two bytes a cell, and its NUL.
constexpr size_t kFoldedLineMax = 2 * kShownCells + 1;

// Calls cell(character, column, is_marker) for every cell the line takes in
// the window image, columns from 1, as the window draws it.
template <class Cell>
void WalkShown(state::Bytes line, uint8_t open, uint8_t close, Cell&& cell) {
  int column = 0;
  view::WalkLine(line, open, close, [&](const view::LinePiece& p) {
    switch (p.kind) {
      case view::LinePiece::kColour:
      case view::LinePiece::kHiddenMark:
        return true;
      case view::LinePiece::kOpen:
      case view::LinePiece::kClose:
        cell(p.value, ++column, true);
        return column < kShownCells;
      default:
        for (int k = 0; k < p.count && column < kShownCells; ++k) cell(p.value, ++column, false);
        return column < kShownCells;
    }
  });
}

// "Fond" and three digits: the name of a background chapter.
bool IsBackgroundName(const state::NameText& name) {
  const state::Bytes n = name.View();
  if (n.size() < 7 || n.substr(0, 4) != state::AsBytes("Fond")) return false;
  for (size_t i = 4; i < 7; ++i)
    if (n[i] < '0' || n[i] > '9') return false;
  for (size_t i = 7; i < n.size(); ++i)
    if (n[i] != ' ') return false;
  return true;
}

}  // namespace

bool DocumentSearch::Open() {
  Close();
  const state::DocumentFile& doc = doc_;
  handle_ = dos_.Open(doc_.ProgramPath.Str(), platform::OpenMode::kRead);
  if (handle_ < 0) return false;
  key_ = doc_.ScrambleKey;
  const int64_t file_length = std::max<int64_t>(doc.FileLength, 0);
  const uint32_t count =
      document::DirectoryRecordCount(doc.DirStart, doc.DirEnd, static_cast<uint64_t>(file_length));
  directory_.assign(size_t{count} * document::kRecordLength, 0);
  if (dos_.Seek(handle_, doc.DirStart, platform::SeekOrigin::kStart) >= 0 && count > 0)
    dos_.Read(handle_, directory_.data(), static_cast<int>(directory_.size()));

  // A chapter's data ends where the next chapter's (of any kind) starts.
  std::vector<int64_t> starts;
  for (uint32_t k = 1; k <= count; ++k) starts.push_back(Record(k).ChapterPosition);
  std::sort(starts.begin(), starts.end());
  std::unordered_set<uint32_t> seen;
  for (uint32_t k = 1; k <= count; ++k) {
    const state::ChapterRecord r = Record(k);
    if (r.PageKind != state::kKindText && r.PageKind != state::kKindPopup) continue;
    if (IsBackgroundName(r.ChapterName) || r.ChapterPosition >= file_length) continue;
    if (!seen.insert(r.ChapterPosition).second) continue;
    auto next = std::upper_bound(starts.begin(), starts.end(), int64_t{r.ChapterPosition});
    chapters_.push_back({k, r.ChapterPosition, next == starts.end() ? file_length : *next,
                         static_cast<uint8_t>(r.ButtonOpen), static_cast<uint8_t>(r.ButtonClose)});
  }
  return true;
}

void DocumentSearch::Close() {
  if (handle_ >= 0) dos_.Close(handle_);
  handle_ = -1;
  directory_.clear();
  chapters_.clear();
}

state::ChapterRecord DocumentSearch::Record(uint32_t record) const {
  document::RecordBytes bytes{};
  const size_t at = size_t{record - 1} * document::kRecordLength;
  if (record > 0 && at + bytes.size() <= directory_.size())
    std::memcpy(bytes.data(), directory_.data() + at, bytes.size());
  return document::DecodeRecord(bytes);
}

void DocumentSearch::SetMarkers(uint8_t open, uint8_t close) {
  if (markers_ == open * 256 + close) return;
  markers_ = open * 256 + close;
  sieve_.SetMarkers(open, close);
  const TextFold& fold = Cp850Fold();
  for (int s = 0; s < 256; ++s) {
    const uint8_t b = static_cast<uint8_t>(s ^ key_);
    const bool code = b == 0 || b == state::kColourCode || b == state::kTab ||
                      b == state::kRunEscape || b == open || b == close;
    fast_[s] = code ? 0 : fold.Single(b);
  }
}

// A text line starting at `s`, whose end lies within the block: folds what
// it shows into folded_ and returns the bytes it takes in the data (its
// NUL included, or a 220-byte piece). The fast path takes plain characters,
// one cell each, each folding to one byte, with colour codes and tabs
// between them; anything else (a button, a run, a two-byte fold) has the
// whole line walked cell by cell.
size_t DocumentSearch::FoldLine(const uint8_t* s) {
  if (folded_size_ + kFoldedLineMax > folded_.size())
    folded_.resize(std::max(2 * folded_.size(), folded_size_ + kFoldedLineMax));
  uint8_t* const first = folded_.data() + folded_size_;
  uint8_t* out = first;
  const uint8_t* p = s;
  const uint8_t* const piece_end = s + document::kMaxLinePiece;
  const auto text_end = [&](const uint8_t* from) {  // the NUL, or the piece's end
    const void* nul = std::memchr(from, key_, static_cast<size_t>(piece_end - from));
    return nul ? static_cast<const uint8_t*>(nul) : piece_end;
  };
  int cells = 0;
  for (;;) {
    const uint8_t* const stop = p + std::min<ptrdiff_t>(piece_end - p, kShownCells - cells);
    const uint8_t* q = p;
    for (; q < stop; ++q) {
      const uint8_t f = fast_[*q];
      if (f == 0) break;
      *out++ = f;
    }
    cells += static_cast<int>(q - p);
    p = q;
    if (p == stop) {  // the piece's end, or the last cell shown
      p = text_end(p);
      break;
    }
    const uint8_t b = *p ^ key_;
    if (b == 0) break;
    if (b == state::kColourCode && p + 1 < piece_end && (p[1] ^ key_) != state::kColourCode &&
        p[1] != key_) {
      p += 2;  // a colour code takes no cell
    } else if (b == state::kTab) {
      for (int k = 0; k < 4 && cells < kShownCells; ++k, ++cells) *out++ = ' ';
      ++p;
    } else {
      p = text_end(p);
      FoldShown(s, static_cast<size_t>(p - s));
      folded_[folded_size_++] = 0;
      return static_cast<size_t>(p - s) + (p < piece_end);
    }
  }
  folded_size_ += static_cast<size_t>(out - first);
  folded_[folded_size_++] = 0;
  return static_cast<size_t>(p - s) + (p < piece_end);
}

void DocumentSearch::FoldCut(const uint8_t* s, size_t length) {
  if (folded_size_ + kFoldedLineMax > folded_.size())
    folded_.resize(std::max(2 * folded_.size(), folded_size_ + kFoldedLineMax));
  FoldShown(s, length);
  folded_[folded_size_++] = 0;
}

void DocumentSearch::FoldShown(const uint8_t* s, size_t length) {
  uint8_t plain[document::kLineBufferSize];
  length = std::min(length, sizeof plain);
  for (size_t k = 0; k < length; ++k) plain[k] = s[k] ^ key_;
  const TextFold& fold = Cp850Fold();
  uint8_t* out = folded_.data();
  WalkShown(state::Bytes(plain, length), static_cast<uint8_t>(markers_ >> 8),
            static_cast<uint8_t>(markers_ & 0xFF), [&](uint8_t ch, int, bool marker) {
              if (marker) return;
              const Fold& f = fold[ch];
              out[folded_size_++] = f.bytes[0];
              if (f.length == 2) out[folded_size_++] = f.bytes[1];
            });
}

template <class Found>
bool DocumentSearch::MatchBlock(Found& found) {
  const uint8_t* base = folded_.data();
  const size_t end = folded_size_;
  size_t from = 0;
  auto line = lines_.begin();
  while (from < end) {
    const void* hit = ::memmem(base + from, end - from, needle_.data(), needle_.size());
    if (!hit) break;
    const size_t h = static_cast<size_t>(static_cast<const uint8_t*>(hit) - base);
    line = std::upper_bound(line, lines_.end(), h,
                            [](size_t at, const LineRef& l) { return at < l.folded_at; }) -
           1;
    if (!found(line->number, line->file_at)) return false;
    from = line + 1 == lines_.end() ? end : (line + 1)->folded_at;
  }
  return true;
}

// The first byte at or after `from` that the sieve marks, or `limit`; then
// the lines before it counted into `number`: returns where the line (or
// the 220-byte piece of a longer line) that holds that byte starts. The
// lines passed over hold no mark, so they are text lines (a tag or end
// line starts with a marked byte) that cannot hold the needle.
size_t DocumentSearch::SkipUnmarked(size_t from, size_t limit, uint32_t& number) const {
  constexpr size_t kPiece = document::kMaxLinePiece;
  size_t w = from / 64;
  uint64_t bits = marks_[w] & (~uint64_t{0} << (from % 64));
  while (bits == 0 && ++w * 64 < limit) bits = marks_[w];
  const size_t stop = bits == 0 ? limit : std::min(limit, w * 64 + std::countr_zero(bits));
  size_t line = from;
  for (w = from / 64; w * 64 < stop; ++w) {
    uint64_t e = ends_[w];
    if (w == from / 64) e &= ~uint64_t{0} << (from % 64);
    if (stop - w * 64 < 64) e &= (uint64_t{1} << (stop - w * 64)) - 1;
    for (; e != 0; e &= e - 1) {
      const size_t end = w * 64 + std::countr_zero(e);
      if (end - line >= kPiece) [[unlikely]]
        number += static_cast<uint32_t>((end - line) / kPiece);
      ++number;
      line = end + 1;
    }
  }
  const size_t pieces = (stop - line) / kPiece;  // of a long line, before the mark
  number += static_cast<uint32_t>(pieces);
  return line + pieces * kPiece;
}

// Reads the chapter as the chapter reader does (lines cut the same way, the
// end line passed over before any text, tag lines left out), a block at a
// time, and calls found(line, file position) for each matching line while
// it returns true. FALSE when found asked to stop. The sieve marks the
// block first; the lines it lets through are folded and searched.
template <class Found>
bool DocumentSearch::ScanChapter(const Chapter& c, Found& found) {
  SetMarkers(c.open, c.close);
  if (block_.size() < kBlock + LineSieve::kPadding) block_.resize(kBlock + LineSieve::kPadding);
  document::ChapterLines roles;
  uint32_t number = 0;
  int64_t at = c.position;
  size_t past_end = kMinRead;  // reads past the extent grow from here
  for (;;) {
    size_t want = past_end;
    if (at < c.end) {
      want = static_cast<size_t>(std::clamp<int64_t>(c.end - at, kMinRead, kBlock));
    } else {
      past_end = std::min(2 * past_end, kBlock);
    }
    if (dos_.Seek(handle_, at, platform::SeekOrigin::kStart) < 0) return true;
    const int read = dos_.Read(handle_, block_.data(), static_cast<int>(want));
    if (read <= 0) return true;
    const size_t got = static_cast<size_t>(read);
    const size_t words = (got + 63) / 64;
    std::fill_n(block_.begin() + static_cast<ptrdiff_t>(got), LineSieve::kPadding, key_);
    ends_.resize(words);
    marks_.resize(words);
    sieve_.Scan(block_.data(), words, ends_.data(), marks_.data());
    // Lines are passed over up to where the usual line no longer fits
    // whole in the block; the rest is cut as the reader cuts it.
    const size_t limit = got > document::kMaxLinePiece ? got - document::kMaxLinePiece - 1 : 0;
    size_t used = 0;
    bool finished = false;
    folded_size_ = 0;
    lines_.clear();
    while (used < got) {
      if (used < limit) {
        const uint32_t before = number;
        used = SkipUnmarked(used, limit, number);
        if (number != before) roles.Next(document::LineKind::kText);
      }
      const uint8_t* const line = block_.data() + used;
      const uint8_t plain = line[0] ^ key_;
      const uint32_t file_at = static_cast<uint32_t>(at + static_cast<int64_t>(used));
      // The usual text line, whole within the block: cut and folded in one
      // pass. Tag lines, end lines and a line the block cuts go through the
      // reader's own cut.
      if (got - used > document::kMaxLinePiece && plain != document::kTagMark &&
          plain != document::kEndMark) {
        roles.Next(document::LineKind::kText);
        lines_.push_back({folded_size_, ++number, file_at});
        used += FoldLine(line);
        continue;
      }
      const std::optional<document::LineCut> cut =
          document::CutLine(state::Bytes(line, got - used), key_);
      if (!cut) break;
      const document::LineRole role = roles.Next(cut->kind);
      if (role == document::LineRole::kText) {
        lines_.push_back({folded_size_, ++number, file_at});
        FoldCut(line, cut->length - 1);
      }
      used += cut->stored;
      if (role == document::LineRole::kEnd) {
        finished = true;
        break;
      }
    }
    if (!MatchBlock(found)) return false;
    // A short read is the end of the file: its unfinished line is dropped.
    if (finished || got < want || used == 0) return true;
    at += static_cast<int64_t>(used);
  }
}

std::vector<Match> DocumentSearch::Find(state::Bytes text, uint32_t position, uint32_t after_line,
                                        size_t limit) {
  std::vector<Match> matches, wrapped;
  needle_ = Cp850Fold().FoldText(text);
  if (needle_.empty() || handle_ < 0 || limit == 0) return matches;
  sieve_.SetNeedle(needle_, key_);
  markers_ = -1;  // the marker tables are made again for this key
  const auto start = std::find_if(chapters_.begin(), chapters_.end(),
                                  [&](const Chapter& c) { return c.position == position; });
  const size_t first =
      start == chapters_.end() ? 0 : static_cast<size_t>(start - chapters_.begin());
  for (size_t n = 0; n < chapters_.size() && matches.size() < limit; ++n) {
    const size_t k = (first + n) % chapters_.size();
    const bool own = n == 0 && start != chapters_.end();
    auto found = [&](uint32_t line, uint32_t file_at) {
      const Match m{chapters_[k].record, line, file_at};
      // The lines up to the current one come last.
      if (own && line <= after_line)
        wrapped.push_back(m);
      else
        matches.push_back(m);
      return matches.size() < limit;
    };
    ScanChapter(chapters_[k], found);
  }
  for (const Match& m : wrapped) {
    if (matches.size() >= limit) break;
    matches.push_back(m);
  }
  return matches;
}

std::optional<ShownLine> DocumentSearch::Show(const Match& match, state::Bytes text) {
  const state::ChapterRecord r = Record(match.record);
  uint8_t stored[document::kLineBufferSize];
  if (handle_ < 0 || dos_.Seek(handle_, match.line_at, platform::SeekOrigin::kStart) < 0)
    return std::nullopt;
  const int read = dos_.Read(handle_, stored, document::kMaxLinePiece + 1);
  if (read <= 0) return std::nullopt;
  const std::optional<document::LineCut> cut =
      document::CutLine(state::Bytes(stored, static_cast<size_t>(read)), key_);
  if (!cut) return std::nullopt;
  for (size_t k = 0; k + 1 < cut->length; ++k) stored[k] ^= key_;

  const TextFold& fold = Cp850Fold();
  ShownLine shown;
  std::vector<int> columns;           // by character of shown.text
  std::basic_string<uint8_t> folded;  // shown.text folded
  std::vector<size_t> folded_from;    // by folded byte: its character
  WalkShown(state::Bytes(stored, cut->length - 1), static_cast<uint8_t>(r.ButtonOpen),
            static_cast<uint8_t>(r.ButtonClose), [&](uint8_t ch, int column, bool marker) {
              if (marker) return;
              shown.text.push_back(ch);
              columns.push_back(column);
              fold.Append(ch, folded);
              folded_from.resize(folded.size(), shown.text.size() - 1);
            });
  const std::basic_string<uint8_t> needle = fold.FoldText(text);
  const size_t h = needle.empty() ? folded.npos : folded.find(needle);
  if (h == folded.npos) return std::nullopt;
  const size_t first = folded_from[h], last = folded_from[h + needle.size() - 1];
  shown.match_at = static_cast<int>(first);
  shown.match_length = static_cast<int>(last - first + 1);
  shown.match_column = columns[first];
  shown.match_cells = columns[last] - columns[first] + 1;
  return shown;
}

}  // namespace search

/*
 * Keeps a document's places in a small text file, one place to a line, and finds that file by
 * hashing the document. Load works out the path once and Read fills the book through ParsePlaces;
 * Save writes the text of FormatPlaces to a temporary file and renames it. Add, Remove,
 * SetLastPlace and ForgetLastPlace first call Reload and then change only the book in memory, so
 * the caller must Save afterwards. The formatter and the parser have to change together, as a file
 * the parser refuses is set aside whole.
 */
#include "lists/bookmarks.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "document/container.h"
#include "document/directory_record.h"

namespace lists {

namespace {

constexpr std::string_view kFirstLine = "lisezmoi signets 1";
constexpr std::string_view kLastWord = "derniere", kMarkWord = "signet";
// A file larger than this is not one of ours.
constexpr int64_t kMostFileBytes = 1 << 20;

// A byte of a name or a line: itself when it is a visible ASCII character
// other than "%", otherwise "%" and two hex digits.
void AppendEscaped(std::string& out, state::Bytes text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (uint8_t b : text) {
    // Blanks and line feeds are escaped because they separate the words and the lines of the file:
    // "a b" becomes "a%20b".
    if (b > ' ' && b < 0x7F && b != '%') {
      out += static_cast<char>(b);
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
}

std::optional<std::basic_string<uint8_t>> Unescaped(std::string_view text) {
  std::basic_string<uint8_t> out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += static_cast<uint8_t>(text[i]);
      continue;
    }
    unsigned value = 0;
    // Two characters must follow the "%" and both must be hex digits, so "%4" at the end and "%4G"
    // refuse the whole text.
    if (i + 2 >= text.size() ||
        std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16).ptr !=
            text.data() + i + 3)
      return std::nullopt;
    out += static_cast<uint8_t>(value);
    i += 2;
  }
  return out;
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  // Running up to and including the size yields an empty last word after a final blank. A place
  // whose line text is empty thus still has its seven words.
  while (at <= line.size()) {
    const size_t space = std::min(line.find(' ', at), line.size());
    words.push_back(line.substr(at, space - at));
    at = space + 1;
  }
  return words;
}

template <class Number>
bool ReadNumber(std::string_view word, Number& out) {
  // The whole word must be a number that fits the type: "12x" is refused, and so is 70000 for a
  // 16-bit field.
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), out);
  return error == std::errc() && end == word.data() + word.size();
}

// "signet" or "derniere", then the start line, the selected button's column
// and row, the horizontal offset, the chapter's name and the line's text.
std::optional<Place> ParsePlace(const std::vector<std::string_view>& words) {
  if (words.size() != 7) return std::nullopt;
  Place p;
  if (!ReadNumber(words[1], p.StartLine) || p.StartLine == 0 ||
      !ReadNumber(words[2], p.SelectedColumn) || !ReadNumber(words[3], p.SelectedRow) ||
      !ReadNumber(words[4], p.HorizontalOffset))
    return std::nullopt;
  const auto name = Unescaped(words[5]), line = Unescaped(words[6]);
  if (!name || name->empty() || name->size() > state::kChapterNameLength || !line ||
      line->size() > kPlaceLineLength || name->find(uint8_t{0}) != name->npos)
    return std::nullopt;
  state::SetPaddedName(p.Chapter, *name);
  p.Line = *line;
  return p;
}

void AppendPlace(std::string& out, std::string_view word, const Place& p) {
  out += word;
  for (uint32_t n : {p.StartLine, uint32_t{p.SelectedColumn}, uint32_t{p.SelectedRow},
                     uint32_t{p.HorizontalOffset}})
    out += ' ' + std::to_string(n);
  out += ' ';
  // One blank is left of an all-blank name, since ParsePlace refuses an empty one.
  state::Bytes name = p.Chapter.View();  // its padding is put back on reading
  while (name.size() > 1 && name.back() == ' ') name.remove_suffix(1);
  AppendEscaped(out, name);
  out += ' ';
  AppendEscaped(out, state::Bytes(p.Line));
  out += '\n';
}

// FNV-1a, 64 bits: enough to tell documents apart, the same on every
// machine.
struct Hash {
  uint64_t value = 0xcbf29ce484222325ULL;
  void Add(state::Bytes bytes) {
    for (uint8_t b : bytes) value = (value ^ b) * 0x100000001b3ULL;
  }
  void AddNumber(uint64_t n) {
    uint8_t bytes[8];
    // Low byte first by shifting, so the byte order of the machine does not alter the hash.
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(n >> (8 * i));
    Add({bytes, 8});
  }
};

}  // namespace

std::string FormatPlaces(const PlaceBook& book) {
  std::string out(kFirstLine);
  out += '\n';
  if (book.LastPlace) AppendPlace(out, kLastWord, *book.LastPlace);
  for (const Place& p : book.Marks) AppendPlace(out, kMarkWord, p);
  return out;
}

std::optional<PlaceBook> ParsePlaces(std::string_view text) {
  // The final line feed is required: it exposes a text cut off in mid-line, and it ensures that
  // the search for a line's end below finds one.
  if (!text.starts_with(kFirstLine) || !text.ends_with('\n')) return std::nullopt;
  PlaceBook book;
  text.remove_prefix(kFirstLine.size());
  // Refuses a longer first line that merely begins the same, such as one ending in "12".
  if (text.empty() || text[0] != '\n') return std::nullopt;
  text.remove_prefix(1);
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::vector<std::string_view> words = Words(text.substr(0, end));
    text.remove_prefix(end + 1);
    std::optional<Place> place = ParsePlace(words);
    if (!place) return std::nullopt;
    // Holds the file to the order FormatPlaces writes: at most one last place, ahead of the
    // bookmarks. A second one, an unknown word or a 101st bookmark refuses everything.
    if (words[0] == kLastWord && !book.LastPlace && book.Marks.empty())
      book.LastPlace = std::move(place);
    else if (words[0] == kMarkWord && book.Marks.size() < kMostBookmarks)
      book.Marks.push_back(std::move(*place));
    else
      return std::nullopt;
  }
  return book;
}

std::string StateDirectory(const platform::Dos& dos) {
  if (auto state = dos.GetEnv("XDG_STATE_HOME"); state && state->starts_with('/'))
    return *state + "/lisezmoi";
  if (auto home = dos.GetEnv("HOME"); home && !home->empty())
    return *home + "/.local/state/lisezmoi";
  return {};
}

std::string DocumentIdentity(platform::Dos& dos, const state::DocumentFile& document) {
  const int f = document.handle;
  const uint32_t start = document.DocumentStart;
  Hash hash;
  std::array<uint8_t, document::kHeaderLength> header{};
  dos.Seek(f, start, platform::SeekOrigin::kStart);
  dos.Read(f, header.data(), static_cast<int>(header.size()));
  // Made relative before hashing, so that data put in front of the document does not change its
  // name: a start of 1000 and a DirEnd of 5000 are hashed as 4000, as are a start of 0 and a
  // DirEnd of 4000.
  const uint32_t dir_end = document.DirEnd - start;  // DirEnd is a file position
  for (int i = 0; i < 4; ++i)
    header[document::kDirEndOffset + i] = static_cast<uint8_t>(dir_end >> (8 * i));
  hash.Add({header.data(), header.size()});

  const uint64_t size = document.FileLength > 0 ? static_cast<uint64_t>(document.FileLength) : 0;
  const uint32_t count = document::DirectoryRecordCount(document.DirStart, document.DirEnd, size);
  dos.Seek(f, document.DirStart, platform::SeekOrigin::kStart);
  document::RecordBytes raw{};
  for (uint32_t k = 0; k < count; ++k) {
    // Cleared each time, so a short read leaves zeros and not bytes of the record before.
    raw.fill(0);
    dos.Read(f, raw.data(), document::kRecordLength);
    state::ChapterRecord r = document::DecodeRecord(raw);
    r.ChapterPosition -= start;
    const document::RecordBytes relative = document::EncodeRecord(r);
    hash.Add({relative.data(), relative.size()});
  }
  // The smaller value is subtracted, so a start past the file's end gives 0 and does not wrap
  // round.
  hash.AddNumber(size - std::min<uint64_t>(size, start));

  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (int shift = 60; shift >= 0; shift -= 4) out += kHex[(hash.value >> shift) & 15];
  return out;
}

void Bookmarks::MakeDirectories(const std::string& directory) {
  // Each missing component in turn; one already there is no error.
  for (size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
    // For "/home/u/x" this makes "/home", "/home/u" and, when no slash is left, the whole path;
    // searching from 1 skips the leading slash.
    dos_.MakeDirectory(directory.substr(0, slash));
    if (slash == std::string::npos) break;
  }
}

// Renamed with ".damaged", or ".damaged-2" ... when one was set aside
// before.
void Bookmarks::SetAside() {
  for (int n = 1; n <= 9; ++n) {
    std::string aside = path_ + ".damaged";
    if (n > 1) aside += '-' + std::to_string(n);
    // A name that can be opened is taken, and the next number is tried. After nine names without a
    // successful rename the file stays where it is.
    if (const int there = dos_.Open(aside, platform::OpenMode::kRead); there >= 0) {
      dos_.Close(there);
      continue;
    }
    if (dos_.Rename(path_, aside) == 0) return;
  }
}

void Bookmarks::Load() {
  if (loaded_) return;
  // Set before the checks, so a call without a directory or an open document is final: path_ stays
  // empty and Save returns FALSE.
  loaded_ = true;
  const std::string directory = StateDirectory(dos_);
  if (directory.empty() || !document_.IsOpen()) return;
  path_ = directory + "/" + DocumentIdentity(dos_, document_) + ".signets";
  Read();
}

void Bookmarks::Reload() {
  if (!loaded_) return Load();
  if (!path_.empty() && !own_book_) Read();
}

void Bookmarks::Read() {
  book_ = {};
  const int f = dos_.Open(path_, platform::OpenMode::kRead);
  // Only a missing file counts as a fresh start; another error sets the file aside.
  if (f == -platform::kFileNotFound || f == -platform::kPathNotFound) return;  // none yet
  if (f < 0) {
    SetAside();
    return;
  }
  const int64_t length = dos_.Seek(f, 0, platform::SeekOrigin::kEnd);
  std::string text;
  // A file over the limit, or one read short, leaves the text empty; ParsePlaces refuses that, and
  // the file is set aside.
  if (length >= 0 && length <= kMostFileBytes) {
    text.resize(static_cast<size_t>(length));
    dos_.Seek(f, 0, platform::SeekOrigin::kStart);
    if (dos_.Read(f, text.data(), static_cast<int>(length)) != length) text.clear();
  }
  dos_.Close(f);
  std::optional<PlaceBook> book = ParsePlaces(text);
  if (book)
    book_ = std::move(*book);
  else
    SetAside();
}

bool Bookmarks::Save() {
  Load();
  if (path_.empty()) return false;
  const size_t slash = path_.rfind('/');
  MakeDirectories(path_.substr(0, slash));
  const std::string temporary = path_ + ".new";
  const int f = dos_.Create(temporary);
  if (f < 0) return false;
  const std::string text = FormatPlaces(book_);
  const bool written =
      dos_.Write(f, text.data(), static_cast<int>(text.size())) == static_cast<int>(text.size()) &&
      dos_.Commit(f) == 0;
  dos_.Close(f);
  // The rename is tried only after a complete, committed write, so a partial file does not replace
  // the old one.
  if (!written || dos_.Rename(temporary, path_) != 0) {
    dos_.Delete(temporary);
    // From here on Reload leaves the book alone; otherwise the older file would overwrite this
    // run's changes.
    own_book_ = true;
    return false;
  }
  return true;
}

void Bookmarks::Add(const Place& place) {
  Reload();
  std::vector<Place>& marks = book_.Marks;
  // Chapter and start line alone make two bookmarks the same; the button, the offset and the text
  // are taken from the new one.
  std::erase_if(marks, [&](const Place& p) {
    return p.Chapter.View() == place.Chapter.View() && p.StartLine == place.StartLine;
  });
  marks.insert(marks.begin(), place);
  // Newest come first, so cutting the end drops the oldest: a 101st bookmark pushes out the last.
  if (marks.size() > kMostBookmarks) marks.resize(kMostBookmarks);
}

void Bookmarks::Remove(const Place& place) {
  Reload();
  // Compares every field, so a bookmark that differs in its text or offset stays.
  std::erase(book_.Marks, place);
}

void Bookmarks::SetLastPlace(const Place& place) {
  Reload();
  book_.LastPlace = place;
}

void Bookmarks::ForgetLastPlace() {
  Reload();
  book_.LastPlace.reset();
}

}  // namespace lists

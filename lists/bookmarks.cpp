/*
 * Keeps one document's places in a text file named by a hash of the document, and turns that text
 * into a PlaceBook and back. Load works out the path once and reads; each change calls Reload,
 * edits book_ in memory and leaves writing to a Save by the caller. Parsing is all or nothing: one
 * bad line refuses the text, and Read sets the file aside. A failed write stops rereading through
 * own_book_, and an unsafe folder stops reading and writing through off_.
 */
#include "lists/bookmarks.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <charconv>

#include "document/container.h"
#include "document/directory_record.h"
#include "lists/state_file.h"

namespace lists {

namespace {

constexpr std::string_view kFirstLine = "lisezmoi signets 1";
constexpr std::string_view kLastWord = "derniere", kMarkWord = "signet";
// A file larger than this is not one of ours.
constexpr size_t kMostFileBytes = 1 << 20;

// A byte of a name or a line: itself when it is a visible ASCII character
// other than "%", otherwise "%" and two hex digits.
void AppendEscaped(std::string& out, state::Bytes text) {
  // A blank becomes %20, a newline %0A and byte 82h %82, so a field holds no separator and Words
  // can split on blanks alone.
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (uint8_t b : text) {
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
    if (i + 2 >= text.size() ||
        std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16).ptr !=
            text.data() + i + 3)
      return std::nullopt;
    out += static_cast<uint8_t>(value);
    i += 2;
  }
  return out;
}

// Empty words are kept: after a blank at the line's end, at equals the size and one more, empty
// word is added. A place without text thus still has its seven words.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at <= line.size()) {
    const size_t space = std::min(line.find(' ', at), line.size());
    words.push_back(line.substr(at, space - at));
    at = space + 1;
  }
  return words;
}

template <class Number>
bool ReadNumber(std::string_view word, Number& out) {
  // Overflow is judged by the type of out, so 70000 for a uint16_t is refused, as is a word with
  // anything after its digits.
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
  // A name made only of blanks keeps one, written %20; an empty word would make ParsePlace refuse
  // it and the whole file with it.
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
  // The final newline shows that the last line is whole and lets each find below succeed; with
  // npos, end + 1 would wrap to 0 and remove nothing.
  if (!text.starts_with(kFirstLine) || !text.ends_with('\n')) return std::nullopt;
  PlaceBook book;
  text.remove_prefix(kFirstLine.size());
  // A first line ending in "10" also starts with kFirstLine; it is refused here.
  if (text.empty() || text[0] != '\n') return std::nullopt;
  text.remove_prefix(1);
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::vector<std::string_view> words = Words(text.substr(0, end));
    text.remove_prefix(end + 1);
    std::optional<Place> place = ParsePlace(words);
    if (!place) return std::nullopt;
    // The last place may appear once and only ahead of the marks, the order FormatPlaces writes. A
    // 101st mark refuses the whole text.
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
  // With the document at 50000 and DirEnd at 58000, the header is hashed with 8000, the same as
  // when the document stands alone.
  const uint32_t dir_end = document.DirEnd - start;  // DirEnd is a file position
  for (int i = 0; i < 4; ++i)
    header[document::kDirEndOffset + i] = static_cast<uint8_t>(dir_end >> (8 * i));
  hash.Add({header.data(), header.size()});

  const uint64_t size = document.FileLength > 0 ? static_cast<uint64_t>(document.FileLength) : 0;
  const uint32_t count = document::DirectoryRecordCount(document.DirStart, document.DirEnd, size);
  dos.Seek(f, document.DirStart, platform::SeekOrigin::kStart);
  document::RecordBytes raw{};
  for (uint32_t k = 0; k < count; ++k) {
    // Clears the previous record, so that a short read does not carry its bytes into the hash.
    raw.fill(0);
    dos.Read(f, raw.data(), document::kRecordLength);
    state::ChapterRecord r = document::DecodeRecord(raw);
    // Decoded and encoded again to make the position relative. The identity thus depends on what
    // EncodeRecord gives: other bytes there would mean another file name.
    r.ChapterPosition -= start;
    const document::RecordBytes relative = document::EncodeRecord(r);
    hash.Add({relative.data(), relative.size()});
  }
  // The length without what stands before the document; the min gives 0 instead of wrapping when
  // start lies past the end.
  hash.AddNumber(size - std::min<uint64_t>(size, start));

  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (int shift = 60; shift >= 0; shift -= 4) out += kHex[(hash.value >> shift) & 15];
  return out;
}

// Renamed with ".damaged", or ".damaged-2" ... when one was set aside
// before; a name already taken, whatever it is, is not opened.
void Bookmarks::SetAside() {
  for (int n = 1; n <= 9; ++n) {
    std::string aside = path_ + ".damaged";
    if (n > 1) aside += '-' + std::to_string(n);
    struct stat st {};
    // lstat looks at the name itself, so a link that leads nowhere also counts as taken. When all
    // nine names fail, the file stays where it is.
    if (::lstat(aside.c_str(), &st) == 0) continue;
    if (::rename(path_.c_str(), aside.c_str()) == 0) return;
  }
}

void Bookmarks::Report(std::string_view box, const std::string& line) {
  // The first fault wins, and problem_ stays set once taken, so later ones are dropped for the
  // rest of the run.
  if (!problem_) problem_ = Problem{std::string(box), "lisezmoi : " + line};
}

std::optional<Bookmarks::Problem> Bookmarks::TakeProblem() {
  if (!problem_ || reported_) return std::nullopt;
  reported_ = true;
  return problem_;
}

// The folder, when it is there, must be the user's own and closed to
// others: a folder someone else can change is not used for the run.
bool Bookmarks::FolderUsable(bool make) {
  const std::string folder = path_.substr(0, path_.rfind('/'));
  switch (CheckStateFolder(folder, make)) {
    case StateFolder::kUsable:
      return true;
    case StateFolder::kMissing:
      // Not a fault: off_ stays clear, so a later Save can still make the folder.
      return false;
    case StateFolder::kUnsafe:
      break;
  }
  off_ = true;
  Report("Dossier des signets peu sûr : signets non gardés",
         "le dossier " + folder +
             " n'est pas à vous seul ou n'est pas un dossier : les signets n'y sont ni lus ni "
             "écrits pendant cette lecture");
  return false;
}

void Bookmarks::Load() {
  if (loaded_) return;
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
  // Emptied first, so each early return below leaves an empty book. References to places in the
  // old book are dead from here on.
  book_ = {};
  if (off_ || !FolderUsable(false)) return;
  const StateText file = ReadStateFile(path_, kMostFileBytes);
  switch (file.outcome) {
    case StateRead::kAbsent:
      return;  // none yet
    case StateRead::kNotAFile:
      // Left where it is: the next save puts a file in its place.
      Report("Le fichier des signets n'en est pas un : il sera remplacé",
             path_ +
                 " n'est pas un fichier ordinaire (un lien, un tube, un dossier) : il n'est "
                 "pas lu, et le prochain enregistrement le remplace");
      return;
    case StateRead::kUnreadable:
      SetAside();
      return;
    case StateRead::kRead:
      break;
  }
  std::optional<PlaceBook> book = ParsePlaces(file.text);
  if (book)
    book_ = std::move(*book);
  else
    SetAside();
}

bool Bookmarks::Save() {
  // Load, not Reload: a first Save must not write an empty book over a file not yet read, while a
  // reread would drop the change just made.
  Load();
  if (path_.empty() || off_) return false;
  if (FolderUsable(true) && WriteStateFile(path_, FormatPlaces(book_))) return true;
  // The book now holds changes the file lacks, which a Reload would lose. The flag stays set even
  // if a later Save succeeds.
  own_book_ = true;
  if (!off_)
    Report("Signets gardés pour cette séance : le fichier ne peut être écrit",
           path_ + " ne peut être écrit : les signets de cette lecture ne sont pas gardés");
  return false;
}

void Bookmarks::Add(const Place& place) {
  Reload();
  std::vector<Place>& marks = book_.Marks;
  // Chapter and start line alone make the same place; the button and offset may differ, and the
  // new values replace the old.
  std::erase_if(marks, [&](const Place& p) {
    return p.Chapter.View() == place.Chapter.View() && p.StartLine == place.StartLine;
  });
  marks.insert(marks.begin(), place);
  if (marks.size() > kMostBookmarks) marks.resize(kMostBookmarks);
}

void Bookmarks::Remove(const Place& place) {
  Reload();
  // Compares every field, unlike Add. The argument must not refer into book_, as Reload may
  // replace it first.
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

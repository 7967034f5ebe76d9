#pragma once
// The document writer: builds a document from its chapters and appends it
// to an executable (an ELF reader, a DOS-style MZ file) or writes it bare,
// with every position computed for the file it ends up in. It can also
// write documents damaged on purpose, to show what the reader does with
// them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/chapter.h"
#include "state/shared_state.h"

namespace tools {

using ByteString = std::basic_string<uint8_t>;

// One chapter as its author gives it, in plain (unscrambled) bytes.
struct Chapter {
  // Every field of the directory record. On writing, the name is padded
  // with spaces to 20, ChapterPosition is computed and, for a picture,
  // PictureLength is the body's length.
  state::ChapterRecord record;
  // A text chapter's lines, each ended by its NUL (tag lines and end lines
  // included); a picture's PCX bytes, stored as they are.
  ByteString body;
  // Stored instead of the computed position: a record that points
  // elsewhere (another chapter's data, past the end of the file).
  std::optional<uint32_t> position;
  // Stored instead of the body's length as a picture's PictureLength.
  std::optional<uint32_t> picture_length;
  // The record's 20 name bytes are stored as they are in `record` (NULs
  // included), not cut at a NUL and padded with spaces.
  bool keep_name_bytes = false;
  // False for a block of the data area that no record lists: its body is
  // stored as it is, neither scrambled nor given a record.
  bool listed = true;

  // A chapter of `kind` ("T", "N", "E") in a full-screen frame (rows 2 to
  // 24, columns 1 to 80), buttons between "[" and "]". No lines yet.
  static Chapter Text(std::string_view name, uint8_t kind = state::kKindText);
  static Chapter Picture(std::string_view name, ByteString pcx);
  // Bytes of the data area that belong to no chapter, stored as they are.
  static Chapter Unlisted(ByteString bytes);

  Chapter& Line(state::Bytes text);  // the bytes and a NUL
  Chapter& Line(std::string_view text) { return Line(state::AsBytes(text)); }
  // F0h, the 3 letters, a space and the value when there is one, a NUL.
  Chapter& Tag(std::string_view letters, std::string_view value = {});
  Chapter& End();  // the end line: FEh and a NUL
};

enum class Host {
  kBare,        // the document alone: it starts at byte 0
  kMzStub,      // behind a minimal DOS program of `stub_length` bytes
  kExecutable,  // behind `executable` (ELF or MZ), cut to its image length
};

struct DocumentPlan {
  std::vector<Chapter> chapters;  // their data is stored in this order
  Host host = Host::kBare;
  uint32_t stub_length = 512;
  ByteString executable;
  uint8_t key = state::kDefaultScrambleKey;

  // Damage. Each replaces one thing the writer would otherwise get right.
  std::optional<ByteString> banner;  // stored banner (cut or NUL-padded to 39)
  std::optional<uint32_t> dir_end;   // stored DirEnd (absolute)
  bool unsorted = false;             // directory in the plan's order, not sorted
  // The directory in this order: indices into `chapters`, each listed
  // chapter exactly once. Replaces the sort.
  std::optional<std::vector<size_t>> directory_order;
  std::optional<ByteString> reserved;  // the 16 reserved header bytes (cut or NUL-padded)
  std::optional<size_t> cut_at;        // the file ends after this many bytes
};

struct WrittenDocument {
  std::string error;  // empty when the document was written
  ByteString bytes;   // the whole file
  uint32_t document_start = 0;
  uint32_t dir_start = 0;
  uint32_t dir_end = 0;                         // as stored
  std::vector<state::ChapterRecord> directory;  // the records as stored, in order
};

WrittenDocument WriteDocument(const DocumentPlan& plan);

// Where everything of a plan's document lies, counted from the document's
// start: the header, one record per listed chapter, then every chapter's
// data in plan order.
struct PlanLayout {
  uint64_t dir_end = 0;        // the end of the records
  std::vector<uint64_t> data;  // where each chapter's data starts
  uint64_t end = 0;            // the end of the document
};
PlanLayout LayOut(const std::vector<Chapter>& chapters);

// The length of an executable's image, from its header: where a document
// behind it starts. nullopt when it cannot take a document (it is no ELF or
// MZ file, or its header gives an image of 0 bytes or of more bytes than
// the file holds), with `why` worded to follow "the host is".
std::optional<uint32_t> ImageLengthOf(state::Bytes executable, std::string& why);

// Where the document will start in the file: the length of the host image
// it goes behind. nullopt, and the error text, when the host cannot take a
// document.
std::optional<uint32_t> DocumentStartFor(const DocumentPlan& plan, std::string& error);

// Whether a file starts with an ELF or an MZ header.
bool IsElf(state::Bytes file);
bool IsMz(state::Bytes file);

// Writes the document to `path`. Only a document behind an ELF reader, a
// program this system runs, is made executable; one behind a DOS program
// is a plain file here. Returns the error text, empty on success.
std::string SaveDocument(const std::string& path, const WrittenDocument& doc);
std::string SaveDocument(const std::string& path, const DocumentPlan& plan);

// A DOS program of `length` bytes (at least 32) that only exits, its MZ
// header describing exactly that length.
ByteString MzStub(uint32_t length);

// Writes `bytes` as `name` in the directory open as `directory`: into a
// new file beside the name first (O_CREAT | O_EXCL | O_NOFOLLOW), then put
// in its place, so that a failed write leaves no half file and a link at
// `name` is replaced, never written through. Unless `replace`, anything
// already there keeps the name and EEXIST is returned. `executable` gives
// the execute permissions. Returns 0 or the errno of what failed.
int WriteFileAt(int directory, const std::string& name, state::Bytes bytes, bool executable,
                bool replace);
// The same for a file made of `parts`, one after the other.
int WriteFileAt(int directory, const std::string& name, const std::vector<state::Bytes>& parts,
                bool executable, bool replace);

// Writes `bytes` to `path`, replacing what was there, as WriteFileAt does
// in the path's directory. Returns the error text, empty on success.
std::string WriteWholeFile(const std::string& path, state::Bytes bytes, bool executable);

// The most a file read whole may hold: more than any real document, far
// less than a device or a FIFO that never ends would give.
inline constexpr uint64_t kLargestFileRead = uint64_t{1} << 30;
inline constexpr std::string_view kLargestFileReadText = "1 GB";

// The whole file, as bytes (uint8_t) or as text (char), or nullopt when it
// cannot be read, with the reason on `why` when given. Only a regular file
// of at most kLargestFileRead bytes is read: a FIFO, a device or a
// directory is refused without being waited on.
template <class Char = uint8_t>
std::optional<std::basic_string<Char>> ReadWholeFile(const std::string& path,
                                                     std::string* why = nullptr);

}  // namespace tools

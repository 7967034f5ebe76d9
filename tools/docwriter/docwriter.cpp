/*
 * Builds the bytes of a document from a plan of chapters, and reads and writes whole files for the
 * tools. WriteDocument first settles the length of the host, because the positions stored in a
 * document count from the start of the file. LayOut then fixes where the records and bodies lie,
 * and the bytes are appended in that same order, so the two must stay in step. SaveDocument passes
 * the result to WriteWholeFile, which goes through WriteFileAt and its temporary file. Failures
 * come back as error text, or as an errno from WriteFileAt.
 */
#include "tools/docwriter/docwriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "document/chapter_reader.h"
#include "document/container.h"
#include "document/directory_record.h"
#include "document/scramble.h"

namespace tools {

namespace {

constexpr size_t kReservedLength = 16;
constexpr size_t kMzHeaderLength = 32;

// The least significant byte goes first whatever the machine's own order: 0x1234 in 4 bytes is
// stored as 34h 12h 00h 00h.
void AppendLe(ByteString& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

constexpr size_t kHeadLength = 64;  // enough of a file for its image length

// The length of the host's image, which goes in front of the document: what
// the reader computes from the file's header.
std::optional<uint32_t> HostLength(const DocumentPlan& plan, std::string& error) {
  switch (plan.host) {
    case Host::kBare:
      return 0;
    case Host::kMzStub:
      // MzStub raises a smaller length to 32 by itself. The host would then be longer than the
      // length the positions were computed from, so such a plan is refused here.
      if (plan.stub_length < kMzHeaderLength) {
        error = "an MZ stub needs at least 32 bytes";
        return std::nullopt;
      }
      return plan.stub_length;
    case Host::kExecutable:
      break;
  }
  std::string why;
  std::optional<uint32_t> length = ImageLengthOf(plan.executable, why);
  if (!length) error = "the host is " + why;
  return length;
}

// The first `length` bytes of the file: the host's image.
void AppendHost(ByteString& out, const DocumentPlan& plan, uint32_t length) {
  if (plan.host == Host::kMzStub)
    out += MzStub(length);
  else if (plan.host == Host::kExecutable)
    out.append(plan.executable, 0, length);
}

// Yields exactly kBannerLength bytes whatever the plan holds. Banner, DirEnd and the reserved
// bytes together must fill the kHeaderLength that LayOut counts, or each record and body would lie
// beside its computed position.
ByteString Banner(const DocumentPlan& plan) {
  if (plan.banner) {
    ByteString b = plan.banner->substr(0, document::kBannerLength);
    b.resize(document::kBannerLength, 0);
    return b;
  }
  auto expected = document::ExpectedBanner();
  return ByteString(expected.begin(), expected.end());
}

ByteString Reserved(const DocumentPlan& plan) {
  if (!plan.reserved) return ByteString(kReservedLength, '/');
  ByteString b = plan.reserved->substr(0, kReservedLength);
  b.resize(kReservedLength, 0);
  return b;
}

// Uses the comparison the dump tool also checks the directory with, so a sorted directory without
// duplicate names draws no warning there.
bool NameBefore(const state::ChapterRecord& a, const state::ChapterRecord& b) {
  return state::CompareNames(a.ChapterName.View(), b.ChapterName.View()) < 0;
}

// The records in directory order: sorted by name (equal names in plan
// order), in plan order, or in the plan's own order of indices. `index`
// maps each listed chapter of the plan to its record.
bool OrderDirectory(const DocumentPlan& plan, const std::vector<size_t>& index,
                    std::vector<state::ChapterRecord>& records, std::string& error) {
  if (!plan.directory_order) {
    if (!plan.unsorted) std::stable_sort(records.begin(), records.end(), NameBefore);
    return true;
  }
  const std::vector<size_t>& order = *plan.directory_order;
  std::vector<state::ChapterRecord> ordered;
  std::vector<bool> used(records.size(), false);
  for (size_t chapter : order) {
    // An index past the plan and an unlisted chapter both end up as SIZE_MAX. Such an entry, or a
    // chapter named twice, stops the loop with `ordered` too short: for three records, the order
    // 0, 0, 1 stops after one.
    size_t k = chapter < index.size() ? index[chapter] : SIZE_MAX;
    if (k == SIZE_MAX || used[k]) break;
    used[k] = true;
    ordered.push_back(records[k]);
  }
  // The second comparison catches surplus entries. With three records the order 0, 1, 2, 2 places
  // all three before the loop stops, and only the length of the order, 4, shows that it is wrong.
  if (ordered.size() != records.size() || order.size() != records.size()) {
    error = "the directory order must name every listed chapter once";
    return false;
  }
  records = std::move(ordered);
  return true;
}

}  // namespace

Chapter Chapter::Text(std::string_view name, uint8_t kind) {
  Chapter c;
  state::ChapterRecord& r = c.record;
  r.ChapterName.Assign(name);
  r.PageKind = kind;
  r.FrameKind = 1;
  r.FrameTop = 2;
  r.FrameLeft = 1;
  r.FrameBottom = 24;
  r.FrameRight = 80;
  r.FrameAttrTopLeft = 0x1F;
  r.FrameAttrBottomRight = 0x17;
  r.TextAttr = 0x1E;
  r.SelectedButtonAttr = 0x70;
  r.ButtonAttr = 0x1F;
  r.Printable = 1;
  r.ButtonOpen = '[';
  r.ButtonClose = ']';
  r.MarkersShown = 1;
  return c;
}

// Starts from a text chapter so that the frame and colours have values. The kind makes
// WriteDocument fill in PictureLength and leave the body unscrambled.
Chapter Chapter::Picture(std::string_view name, ByteString pcx) {
  Chapter c = Text(name, state::kKindPicture);
  c.body = std::move(pcx);
  return c;
}

Chapter Chapter::Unlisted(ByteString bytes) {
  Chapter c;
  c.listed = false;
  c.body = std::move(bytes);
  return c;
}

// Lines are told apart by their NUL alone, so `text` must not hold one, or it would be stored as
// two lines.
Chapter& Chapter::Line(state::Bytes text) {
  body.append(text);
  body.push_back(0);
  return *this;
}

// Letters after the third are dropped, while fewer than three are not padded. The letters ABC with
// the value x are stored as F0h, A, B, C, a space, x and a NUL; with no value the space is left
// out too.
Chapter& Chapter::Tag(std::string_view letters, std::string_view value) {
  body.push_back(document::kTagMark);
  body.append(state::AsBytes(letters.substr(0, 3)));
  if (!value.empty()) {
    body.push_back(' ');
    body.append(state::AsBytes(value));
  }
  body.push_back(0);
  return *this;
}

Chapter& Chapter::End() {
  body.push_back(document::kEndMark);
  body.push_back(0);
  return *this;
}

// Unlisted chapters take up room in the data but add no record. With bodies of 100 and 50 bytes,
// the data starts at dir_end and dir_end + 100, and the document ends at dir_end + 150. The sums
// are 64 bits wide so that WriteDocument can see a document that has grown past 32 bits.
PlanLayout LayOut(const std::vector<Chapter>& chapters) {
  uint64_t listed = 0;
  for (const Chapter& c : chapters) listed += c.listed ? 1 : 0;
  PlanLayout layout;
  layout.dir_end = document::kHeaderLength + listed * document::kRecordLength;
  layout.data.reserve(chapters.size());
  uint64_t at = layout.dir_end;
  for (const Chapter& c : chapters) {
    layout.data.push_back(at);
    at += c.body.size();
  }
  layout.end = at;
  return layout;
}

WrittenDocument WriteDocument(const DocumentPlan& plan) {
  WrittenDocument out;
  std::optional<uint32_t> host_length = HostLength(plan, out.error);
  if (!host_length) return out;

  const uint64_t start = *host_length;
  const PlanLayout layout = LayOut(plan.chapters);
  // This has to come before the casts to uint32_t below, which would otherwise cut a large
  // position down to a wrong one without notice.
  if (start + layout.end > UINT32_MAX) {
    out.error = "the document would end past the 4 GB that its positions can reach";
    return out;
  }
  std::vector<state::ChapterRecord> records;
  std::vector<size_t> index(plan.chapters.size(), SIZE_MAX);  // chapter -> its record
  for (size_t i = 0; i < plan.chapters.size(); ++i) {
    const Chapter& c = plan.chapters[i];
    if (!c.listed) continue;
    state::ChapterRecord r = c.record;
    if (!c.keep_name_bytes) state::SetPaddedName(r.ChapterName, c.record.ChapterName.View());
    // The position counts from the start of the file, host included: data at 300 in the layout,
    // behind a stub of 512 bytes, is stored as 812. A position given by the plan is stored as it
    // is and moves no data.
    r.ChapterPosition = c.position.value_or(static_cast<uint32_t>(start + layout.data[i]));
    if (r.PageKind == state::kKindPicture)
      r.PictureLength = c.picture_length.value_or(static_cast<uint32_t>(c.body.size()));
    index[i] = records.size();
    records.push_back(r);
  }
  // The records already carry their positions, so they can be reordered freely while the bodies
  // stay in plan order.
  if (!OrderDirectory(plan, index, records, out.error)) return out;

  out.document_start = static_cast<uint32_t>(start);
  out.dir_start = static_cast<uint32_t>(start + document::kHeaderLength);
  // A DirEnd given by the plan changes only the stored number; the records and data are still
  // written where the layout puts them.
  out.dir_end = plan.dir_end.value_or(static_cast<uint32_t>(start + layout.dir_end));

  ByteString& bytes = out.bytes;
  bytes.reserve(start + layout.end);
  AppendHost(bytes, plan, *host_length);
  bytes += Banner(plan);
  AppendLe(bytes, out.dir_end, 4);
  bytes += Reserved(plan);
  for (const state::ChapterRecord& r : records) {
    document::RecordBytes stored = document::EncodeRecord(r);
    bytes.append(stored.data(), stored.size());
  }
  for (const Chapter& c : plan.chapters) {
    // Kept as an offset, since the append may move the buffer; the pointer for Scramble is taken
    // afterwards.
    size_t from = bytes.size();
    bytes += c.body;
    // Each body is scrambled on its own, from its first byte, after it has been copied, so the
    // plan keeps its plain bytes and can be written again. Pictures and unlisted blocks stay as
    // given.
    if (c.listed && c.record.PageKind != state::kKindPicture)
      document::Scramble(std::span<uint8_t>(bytes.data() + from, c.body.size()), plan.key);
  }
  // Cutting comes last, so the stored positions still describe the full document and may point
  // past the new end. A cut at or beyond the end changes nothing.
  if (plan.cut_at && *plan.cut_at < bytes.size()) bytes.resize(*plan.cut_at);
  out.directory = std::move(records);
  return out;
}

// Bytes after the image (a document already behind it) are left out, and
// so replaced.
std::optional<uint32_t> ImageLengthOf(state::Bytes executable, std::string& why) {
  if (!IsElf(executable) && !IsMz(executable)) {
    why = "neither an ELF nor an MZ executable";
    return std::nullopt;
  }
  // Only the head of the file goes in, so the length is the header's claim; the checks below
  // compare it with what the file really holds.
  const uint32_t length = document::ImageLength(executable.substr(0, kHeadLength));
  if (length == 0) {
    why =
        "an executable whose header gives it an image of 0 bytes: the document would take the "
        "program's place";
    return std::nullopt;
  }
  if (length > executable.size()) {
    why = "damaged or cut short: its header gives it an image of " + std::to_string(length) +
          " bytes, the file holds " + std::to_string(executable.size());
    return std::nullopt;
  }
  return length;
}

std::optional<uint32_t> DocumentStartFor(const DocumentPlan& plan, std::string& error) {
  return HostLength(plan, error);
}

bool IsElf(state::Bytes f) {
  return f.size() >= 4 && f[0] == 0x7F && f[1] == 'E' && f[2] == 'L' && f[3] == 'F';
}
bool IsMz(state::Bytes f) { return f.size() >= 2 && f[0] == 'M' && f[1] == 'Z'; }

std::string SaveDocument(const std::string& path, const WrittenDocument& doc) {
  // The start above 0 shows that there is a host in front, and the ELF test then leaves out MZ
  // files. A bare document is written without execute permission.
  return WriteWholeFile(path, doc.bytes, doc.document_start > 0 && IsElf(doc.bytes));
}

std::string SaveDocument(const std::string& path, const DocumentPlan& plan) {
  WrittenDocument doc = WriteDocument(plan);
  if (!doc.error.empty()) return doc.error;
  return SaveDocument(path, doc);
}

ByteString MzStub(uint32_t length) {
  length = std::max<uint32_t>(length, kMzHeaderLength);
  ByteString stub(length, 0);
  auto put16 = [&](size_t at, uint32_t v) {
    stub[at] = static_cast<uint8_t>(v);
    stub[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  stub[0] = 'M';
  stub[1] = 'Z';
  // These two fields give the length together. For 600 bytes they are 88 and 2: one full page of
  // 512 and 88 bytes of the next. For 512 they are 0 and 1.
  put16(2, length % 512);          // bytes in the last page, 0 = full
  put16(4, (length + 511) / 512);  // pages
  put16(8, kMzHeaderLength / 16);  // header paragraphs
  put16(10, 0x10);                 // minimum extra paragraphs: room for the stack
  put16(12, 0xFFFF);
  // The stack segment and the entry point stay 0, as the stub was filled. Both count from the end
  // of the header, so the program starts at byte 32, where the code is copied.
  put16(16, 0x100);  // SP
  put16(24, 0x1C);   // relocation table offset (empty)
  // The code: mov ax, 4C00h; int 21h (end with code 0).
  static constexpr uint8_t kCode[] = {0xB8, 0x00, 0x4C, 0xCD, 0x21};
  // The second condition keeps the copy inside a stub too short for all five bytes.
  for (size_t i = 0; i < sizeof kCode && kMzHeaderLength + i < length; ++i)
    stub[kMzHeaderLength + i] = kCode[i];
  return stub;
}

int WriteFileAt(int directory, const std::string& name, state::Bytes bytes, bool executable,
                bool replace) {
  return WriteFileAt(directory, name, std::vector<state::Bytes>{bytes}, executable, replace);
}

int WriteFileAt(int directory, const std::string& name, const std::vector<state::Bytes>& parts,
                bool executable, bool replace) {
  // The new file beside the name: made here and now, never through a link.
  std::string temp;
  int fd = -1;
  // Only a temporary name already in use leads to another try; any other failure ends the call at
  // once. After 100 taken names the result is EEXIST, even when `replace` is set.
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(attempt);
    fd = ::openat(directory, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  executable ? 0777 : 0666);  // less the umask, as any new file
    if (fd < 0 && errno != EEXIST) return errno;
  }
  if (fd < 0) return EEXIST;
  int error = 0;
  for (const state::Bytes bytes : parts) {
    // One write may take fewer bytes than asked, so `done` moves on by what was taken. A result of
    // 0 becomes EIO, as the loop could otherwise run for ever, and after an error the remaining
    // parts are skipped.
    for (size_t done = 0; !error && done < bytes.size();) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) error = n < 0 ? errno : EIO;
      if (n > 0) done += static_cast<size_t>(n);
    }
  }
  // Some file systems report a failed write only on close, so this is checked before the file gets
  // its final name. An earlier error is kept, being the first cause.
  if (::close(fd) != 0 && !error) error = errno;
  // A rename replaces whatever has the name, a link too; a new link to the
  // file fails, leaving it alone, when something has the name already.
  if (!error && replace && ::renameat(directory, temp.c_str(), directory, name.c_str()) != 0)
    error = errno;
  if (!error && !replace && ::linkat(directory, temp.c_str(), directory, name.c_str(), 0) != 0)
    error = errno;
  // After a successful rename the temporary name is gone. After a link the file has two names, and
  // this takes the temporary one away.
  if (error || !replace) ::unlinkat(directory, temp.c_str(), 0);
  return error;
}

std::string WriteWholeFile(const std::string& path, state::Bytes bytes, bool executable) {
  namespace fs = std::filesystem;
  // "cannot write PATH: why", from the errno of the step that failed.
  auto error = [&path](int why) { return "cannot write " + path + ": " + std::strerror(why); };
  const fs::path target(path);
  std::error_code ec;
  // Looks at a link itself, not at what it points to: a link to a directory passes and is replaced
  // by the new file.
  if (fs::is_directory(fs::symlink_status(target, ec))) return error(EISDIR);  // "." too
  const std::string parent = target.has_parent_path() ? target.parent_path().string() : ".";
  const int directory = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) return error(errno);
  const int why = WriteFileAt(directory, target.filename().string(), bytes, executable, true);
  ::close(directory);
  return why ? error(why) : std::string();
}

template <class Char>
std::optional<std::basic_string<Char>> ReadWholeFile(const std::string& path, std::string* why) {
  static_assert(sizeof(Char) == 1);
  auto fail = [why](std::string reason) -> std::optional<std::basic_string<Char>> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  // Opened without waiting, so that a FIFO with no writer cannot hold the
  // tool; only then is the file looked at, so that what is read is what
  // was checked.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return fail(std::strerror(errno));
  struct ::stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(S_ISDIR(st.st_mode) ? "it is a directory" : "it is not a regular file");
  }
  auto too_large = [&] {
    ::close(fd);
    return fail("it is larger than the " + std::string(kLargestFileReadText) +
                " a file read whole may hold");
  };
  // Checked before the reserve, so that a huge file is refused without asking for its memory.
  if (static_cast<uint64_t>(st.st_size) > kLargestFileRead) return too_large();
  std::basic_string<Char> bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  char chunk[1 << 16];
  // Reads until the end of the file, not up to st_size, which may be out of date and is 0 for some
  // files that do have content.
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first, because close may change errno.
      const int error = errno;
      ::close(fd);
      return fail(std::strerror(error));
    }
    if (n == 0) break;
    // A file that grows while it is read is held to the same limit.
    if (bytes.size() + static_cast<size_t>(n) > kLargestFileRead) return too_large();
    bytes.append(reinterpret_cast<const Char*>(chunk), static_cast<size_t>(n));
  }
  ::close(fd);
  return bytes;
}

// The body of the template is visible only here, so each character type in use needs its
// instantiation; a further type would compile elsewhere but fail to link.
template std::optional<std::basic_string<uint8_t>> ReadWholeFile<uint8_t>(const std::string& path,
                                                                          std::string* why);
template std::optional<std::basic_string<char>> ReadWholeFile<char>(const std::string& path,
                                                                    std::string* why);

}  // namespace tools

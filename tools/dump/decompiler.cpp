#include "tools/dump/decompiler.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "document/chapter_reader.h"
#include "document/container.h"
#include "state/shared_state.h"
#include "tools/authoring/document_compiler.h"
#include "tools/authoring/record_fields.h"
#include "tools/authoring/tag_directives.h"
#include "tools/authoring/text_writer.h"
#include "tools/authoring/values.h"
#include "tools/docwriter/docwriter.h"
#include "tools/dump/data_layout.h"
#include "tools/dump/document_export.h"

namespace tools {

namespace {

constexpr size_t kHexPerLine = 32;
// Reserved bytes equal to this fill are left out of the source; anything else gets a
// @reserved-bytes line.
constexpr std::string_view kReservedFill = "////////////////";
// Prefix of paths that exist only in Rebuild's map, so the check needs nothing on disk.
constexpr const char* kVirtualDir = "decompiled/";

// The sign is written even for zero and above (0 gives "+0"), marking the number as an offset from
// a base.
std::string Signed(int64_t n) { return (n < 0 ? "-" : "+") + std::to_string(n < 0 ? -n : n); }

state::Bytes WithoutTrailingNuls(state::Bytes b) {
  while (!b.empty() && b.back() == 0) b.remove_suffix(1);
  return b;
}

// A chapter's data of its own, or bytes held as they are.
struct Item {
  // When set, only `span` counts and `record` is a meaningless 0; otherwise `record` is an index
  // into the directory.
  bool raw = false;
  size_t record = 0;
  ByteSpan span;
};

// Good for one Run, which moves the head, files and notes out of the members. It keeps a reference
// to the layout and a view of the file, so both must outlive it.
class Decompiler {
 public:
  Decompiler(state::Bytes file, uint8_t key, const DocumentLayout& d)
      : file_(file), key_(key), d_(d) {}

  Decompiled Run(std::string& error) {
    // Tile goes first because DirectoryOrder, called from Defaults, reads items_ and pointing_.
    // Defaults must come before any ChapterText, which needs fields_, base_fields_ and slots_.
    Tile();
    std::string body;
    Host(error);
    if (!error.empty()) return {};
    Settings();
    Defaults();
    for (const Item& item : items_) {
      if (item.raw)
        RawText(body, item.span);
      else
        ChapterText(body, item.record, &item.span);
    }
    // Chapters without data of their own follow all the tiles; the null span tells ChapterText to
    // write a reference instead of content.
    for (size_t k : pointing_) ChapterText(body, k, nullptr);
    Decompiled out;
    out.source = std::move(head_);
    out.source += body;
    out.files = std::move(files_);
    out.notes = std::move(notes_);
    out.behind_linux_reader = behind_linux_reader_;
    return out;
  }

 private:
  // The data area as chapters' own data and bytes between them, in file
  // order. A record whose data starts where another's is being read, or
  // outside the data area, has no data of its own: it points.
  void Tile() {
    std::vector<size_t> order;
    for (size_t k = 0; k < d_.records.size(); ++k) {
      if (d_.records[k].extent)
        order.push_back(k);
      else
        pointing_.push_back(k);
    }
    // Stable, so among records starting at the same byte the first in the directory is offered the
    // data first.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return d_.records[a].extent->from < d_.records[b].extent->from;
    });
    // `at` is the end of what is already tiled. With the data area at 1000 to 1400 and NUL-ended
    // extents A 1000-1100, B 1050-1100 and C 1200-1300, A owns its bytes, B points, 1100-1200 is
    // raw, C owns its bytes and 1300-1400 is raw.
    uint64_t at = d_.records_end;
    for (size_t k : order) {
      ByteSpan e = *d_.records[k].extent;
      if (e.from < at) {
        pointing_.push_back(k);
        continue;
      }
      if (e.from > at) items_.push_back({true, 0, {at, e.from}});
      ByteSpan own{e.from, OwnEnd(k, e)};
      items_.push_back({false, k, own});
      // An empty own span leaves `at` where it was, so the next record starting at the same byte
      // still gets an item and replaces this entry.
      owner_at_[own.from] = k;
      at = own.to;
    }
    if (at < d_.file_size) items_.push_back({true, 0, {at, d_.file_size}});
    // Two loops added to this list, the second in file order; sorting brings it back to directory
    // order.
    std::sort(pointing_.begin(), pointing_.end());
  }

  // A chapter's own data ends with its last NUL: a line cut without one
  // (220 bytes, or the end of the file) is left to the bytes after it.
  uint64_t OwnEnd(size_t k, ByteSpan e) const {
    if (d_.records[k].record.PageKind == state::kKindPicture) return e.to;
    // A stored NUL reads as the key itself, since only key XOR key is 0. If the last such byte is
    // the tenth of the extent, the own data is 10 bytes; if there is none, it is empty and the
    // bytes are left to the next raw stretch.
    for (uint64_t i = e.to; i > e.from; --i)
      if (file_[i - 1] == key_) return i;
    return e.from;
  }

  void Host(std::string& error) {
    state::Bytes host = file_.substr(0, d_.document_start);
    if (host.empty()) {
      head_ += "@reader none\n";
    } else if (IsElf(host)) {
      head_ += "@# The document was behind a Linux reader (" + std::to_string(host.size()) +
               " bytes): it builds behind the reader lisezmoi-build is given.\n";
      // No side file is kept for an ELF host; Verify passes those bytes to the build directly.
      behind_linux_reader_ = true;
    } else if (!IsMz(host)) {
      // Setting the error makes Run return an empty result before any chapter is written.
      error =
          "the file starts with neither an MZ nor an ELF header: no executable to put the document "
          "behind";
    } else if (ByteString(host) == MzStub(d_.document_start)) {
      // A host identical to the stub generated for its length needs only that length in the
      // source, not a side file.
      head_ += "@reader mz-stub " + std::to_string(d_.document_start) + "\n";
    } else {
      files_.push_back({"reader.exe", ByteString(host)});
      head_ += "@# The DOS program the document was appended to.\n@reader reader.exe\n";
    }
  }

  void Settings() {
    if (key_ != state::kDefaultScrambleKey) head_ += "@key 0x" + Hex(key_, 2) + "\n";
    std::array<uint8_t, document::kBannerLength> expected = document::ExpectedBanner();
    if (d_.banner != expected) {
      head_ += "@banner " +
               WriteText(WithoutTrailingNuls({d_.banner.data(), d_.banner.size()}), {}) + "\n";
      if (!d_.banner_ok)
        notes_.push_back("the banner is not this reader's: the reader refuses the document");
    }
    state::Bytes reserved(d_.reserved.data(), d_.reserved.size());
    if (reserved != state::AsBytes(kReservedFill))
      head_ += "@reserved-bytes " + WriteText(WithoutTrailingNuls(reserved), {}) + "\n";
    // The header's end of directory may differ from the end of the records counted. It is written
    // relative to the directory's start: 1100 with a start of 1000 gives "+100". Widening to
    // int64_t first lets an end before the start come out negative.
    uint64_t computed = d_.records_end;
    if (d_.dir_end != computed)
      head_ += "@dir-end " + Signed(int64_t{d_.dir_end} - d_.dir_start) + "\n";
    for (const ByteSpan& s : d_.unreached)
      notes_.push_back(std::to_string(s.Size()) + " bytes at " + std::to_string(s.from) + " to " +
                       std::to_string(s.to) +
                       " are reached by no record; the source holds them as they are");
  }

  // The value of each field most chapters share becomes a default.
  void Defaults() {
    base_ = DefaultRecord();
    // Field name, then written value, then how many records have it.
    std::map<std::string_view, std::map<std::string, size_t>> counts;
    for (const RecordLayout& r : d_.records) {
      fields_.push_back(DescribeRecordFields(r.record));
      for (const RecordDirective& f : fields_.back()) ++counts[f.name][f.args];
    }
    for (const RecordDirective& f : DescribeRecordFields(base_)) {
      const auto& values = counts[f.name];
      auto best = std::max_element(values.begin(), values.end(), [](const auto& a, const auto& b) {
        return a.second < b.second;
      });
      auto builtin = values.find(f.args);
      size_t builtin_count = builtin == values.end() ? 0 : builtin->second;
      // Only a value strictly more frequent than the built-in one earns a @default line: 6 records
      // against 4 do, 5 against 5 do not. An empty directory has no values and leaves the built-in
      // defaults alone.
      if (best == values.end() || best->second <= builtin_count) continue;
      head_ += "@default " + std::string(f.name) + " " + best->first + "\n";
      ApplyRecordDirective(f.name, best->first, base_);
    }
    // Described again after the changes, because Fields compares each record with the defaults as
    // the source now sets them.
    base_fields_ = DescribeRecordFields(base_);
    DirectoryOrder();
    head_ += "\n";
  }

  // Records are sorted by name when built; a directory in another order
  // gives every chapter its slot.
  void DirectoryOrder() {
    // Chapters in the order the source will list them, then sorted by name as the build does,
    // equal names keeping their source order. If position i does not hold record i, the real
    // directory had another order: names B, A give {1, 0}, so slots are needed.
    std::vector<size_t> built;
    for (const Item& item : items_)
      if (!item.raw) built.push_back(item.record);
    built.insert(built.end(), pointing_.begin(), pointing_.end());
    std::stable_sort(built.begin(), built.end(), [&](size_t a, size_t b) {
      return state::CompareNames(d_.records[a].record.ChapterName.View(),
                                 d_.records[b].record.ChapterName.View()) < 0;
    });
    for (size_t i = 0; i < built.size() && !slots_; ++i) slots_ = built[i] != i;
  }

  void RawText(std::string& out, ByteSpan s) const {
    out += "@# " + std::to_string(s.Size()) + " bytes held as they are (at " +
           std::to_string(s.from) + ")\n";
    // Two digits a byte, 8 characters a line for "@bytes " and the newline, and the closing blank
    // line: 70 bytes take 3 lines, 140 + 24 + 1. The bytes stay scrambled as stored.
    out.reserve(out.size() + s.Size() * 2 + (s.Size() / kHexPerLine + 1) * 8 + 1);
    for (uint64_t i = s.from; i < s.to; i += kHexPerLine) {
      out += "@bytes ";
      AppendHexPairs(out, file_.substr(i, std::min<uint64_t>(s.to - i, kHexPerLine)));
      out += '\n';
    }
    out += '\n';
  }

  void Header(std::string& out, size_t k) const {
    const RecordLayout& r = d_.records[k];
    state::Bytes raw(r.raw.data(), state::kChapterNameLength);
    WriteContext name;
    name.name = true;
    out += ":: ";
    // A name holding a NUL is written at full length, padding included. Otherwise trailing spaces
    // go, except that an all-blank name keeps one so that the header is not empty.
    if (raw.find(uint8_t{0}) != state::Bytes::npos) {
      AppendText(out, raw, name);
    } else {
      size_t end = raw.find_last_not_of(' ');
      AppendText(out, raw.substr(0, end == state::Bytes::npos ? 1 : end + 1), name);
    }
    out += '\n';
  }

  std::string Fields(size_t k, bool own_picture) const {
    const state::ChapterRecord& r = d_.records[k].record;
    std::string out;
    for (const RecordDirective& f : fields_[k]) {
      // ChapterText has already written a @picture line for this record, which stands in for the
      // kind.
      if (own_picture && f.name == "kind" && r.PageKind == state::kKindPicture) continue;
      auto same = std::find_if(base_fields_.begin(), base_fields_.end(),
                               [&](const RecordDirective& b) { return b.name == f.name; });
      if (same == base_fields_.end() || same->args != f.args)
        out += "@" + std::string(f.name) + " " + f.args + "\n";
    }
    return out;
  }

  void ChapterText(std::string& out, size_t k, const ByteSpan* own) {
    const state::ChapterRecord& r = d_.records[k].record;
    const bool picture = r.PageKind == state::kKindPicture;
    Header(out, k);
    if (picture && own) out += "@picture " + PictureFile(k, *own) + "\n";
    out += Fields(k, picture && own);
    // Slots count from 1, directory indexes from 0.
    if (slots_) out += "@slot " + std::to_string(k + 1) + "\n";
    // The length is spelled out when the data does not imply it: a picture recorded as 500 bytes
    // but cut to 300 by the end of the file gets "@picture-length 500". One that only points is
    // measured against 0.
    if (picture && r.PictureLength != (own ? own->Size() : 0))
      out += "@picture-length " + std::to_string(r.PictureLength) + "\n";
    if (!own)
      out += Pointer(r);
    else if (!picture)
      Lines(out, r, *own);
    out += '\n';
  }

  std::string Pointer(const state::ChapterRecord& r) {
    // Only a position exactly at the start of owned data can be given by name. One inside another
    // chapter's data falls through to an offset from the document's start, negative if it lies in
    // the host.
    auto owner = owner_at_.find(r.ChapterPosition);
    if (owner != owner_at_.end() && UniqueName(owner->second)) {
      const RecordLayout& o = d_.records[owner->second];
      size_t end = o.record.ChapterName.View().find_last_not_of(' ');
      WriteContext name;
      name.name = true;
      return "@data-of " + WriteText(o.record.ChapterName.View().substr(0, end + 1), name) + "\n";
    }
    return "@position " + Signed(int64_t{r.ChapterPosition} - d_.document_start) + "\n";
  }

  static bool HoldsNul(const RecordLayout& r) {
    return std::find(r.raw.begin(), r.raw.begin() + state::kChapterNameLength, 0) !=
           r.raw.begin() + state::kChapterNameLength;
  }

  // @data-of names a chapter by name: one without a NUL (the build names
  // no such chapter), not blank, that no other chapter shares.
  bool UniqueName(size_t k) {
    const RecordLayout& r = d_.records[k];
    if (HoldsNul(r) || r.record.ChapterName.View().find_last_not_of(' ') == state::Bytes::npos)
      return false;
    // Counted on the first call only. Record k has just passed HoldsNul, so the map cannot stay
    // empty after this.
    if (name_counts_.empty())
      for (const RecordLayout& o : d_.records)
        if (!HoldsNul(o)) ++name_counts_[o.record.ChapterName.Str()];
    return name_counts_[r.record.ChapterName.Str()] == 1;
  }

  std::string PictureFile(size_t k, ByteSpan own) {
    std::string name = PictureFileName(d_.records[k].record.ChapterName.View(), used_names_);
    files_.push_back({name, ByteString(file_.substr(own.from, own.Size()))});
    return name;
  }

  // The chapter's stored lines, unscrambled, appended to `out`: tags as
  // directives where one writes them exactly, the end line left to the build.
  void Lines(std::string& out, const state::ChapterRecord& r, ByteSpan own) const {
    // `lines` holds views into this copy, so it must stay unchanged until the last line is
    // written.
    ByteString plain(file_.substr(own.from, own.Size()));
    for (uint8_t& b : plain) b ^= key_;
    std::vector<state::Bytes> lines;
    for (size_t at = 0; at < plain.size();) {
      // Relies on OwnEnd having ended the span on a NUL. Without one, find returns npos, `at`
      // wraps to 0 and the loop never ends.
      size_t nul = plain.find(uint8_t{0}, at);
      lines.push_back(state::Bytes(plain).substr(at, nul - at));
      at = nul + 1;
    }
    // Only a last line that is the end mark and nothing else is dropped; a chapter with no lines
    // at all also gets @no-end.
    if (lines.empty() || lines.back() != ByteString{document::kEndMark})
      out += "@no-end\n";
    else
      lines.pop_back();
    WriteContext text;
    text.markers = LineMarkers(r.PageKind, r.ButtonOpen, r.ButtonClose);
    text.compress = CompressesRuns(r.PageKind);
    text.text_line = true;
    out.reserve(out.size() + plain.size() + plain.size() / 2);
    int aliases = 0;
    size_t blank = 0;       // empty lines at the end of what is written so far
    size_t blank_from = 0;  // where they start
    for (state::Bytes line : lines) {
      // A tag that DescribeTagLine cannot express comes back empty and is written as ordinary
      // text.
      std::optional<std::string> tag = line.size() >= 4 && line[0] == document::kTagMark
                                           ? DescribeTagLine(line, aliases)
                                           : std::nullopt;
      const size_t start = out.size();
      if (tag)
        out += *tag;
      else
        AppendText(out, line, text);
      if (out.size() > start)
        blank = 0;
      else if (blank++ == 0)
        blank_from = start;
      out += '\n';
    }
    // Blank lines at the end would read as the gap before the next chapter.
    if (blank == 0) return;
    // Lines "a", "", "" first give "a" and two empty lines; the text is cut back to just after "a"
    // and each empty line becomes "{}".
    out.resize(blank_from);
    for (; blank > 0; --blank) out += "{}\n";
  }

  state::Bytes file_;
  uint8_t key_;
  const DocumentLayout& d_;
  std::vector<Item> items_;
  std::vector<size_t> pointing_;
  std::map<uint64_t, size_t> owner_at_;  // position -> the record that owns the data there
  std::unordered_map<std::string, size_t> name_counts_;  // records of each name without a NUL
  state::ChapterRecord base_;                            // the record the defaults give
  std::vector<RecordDirective> base_fields_;             // its fields, written out
  std::vector<std::vector<RecordDirective>> fields_;     // each record's, written once
  // All chapters carry a @slot or none does.
  bool slots_ = false;
  std::string head_;
  std::vector<SideFile> files_;
  std::set<std::string> used_names_;
  std::vector<std::string> notes_;
  bool behind_linux_reader_ = false;
};

// Builds the source in memory, behind the same host, with mistakes allowed.
BuildResult Rebuild(const Decompiled& d, state::Bytes host, bool elf_host, uint8_t key) {
  std::map<std::string, std::string> files;
  files[std::string(kVirtualDir) + kDecompiledSource] = d.source;
  for (const SideFile& f : d.files)
    files[kVirtualDir + f.name] = std::string(f.bytes.begin(), f.bytes.end());
  BuildOptions options;
  // Captures `files` by reference, which holds because the build runs before this function
  // returns.
  options.read = [&files](const std::string& path) -> std::optional<std::string> {
    auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  };
  // The source names no reader for an ELF host, so the original one is supplied here for the bytes
  // to be comparable.
  if (elf_host) options.host = HostChoice{HostChoice::Kind::kReader, {}, ByteString(host), 0};
  options.key = key;
  options.tolerant = true;
  return BuildDocument(std::string(kVirtualDir) + kDecompiledSource, options);
}

bool HasMistakes(const BuildResult& r) {
  return std::any_of(r.diagnostics.All().begin(), r.diagnostics.All().end(),
                     [](const Diagnostic& d) { return d.kind == Diagnostic::Kind::kMistake; });
}

void Verify(Decompiled& out, state::Bytes file, const DocumentLayout& layout, uint8_t key) {
  state::Bytes host = file.substr(0, layout.document_start);
  BuildResult rebuilt = Rebuild(out, host, IsElf(host), key);
  if (HasMistakes(rebuilt)) {
    // The trial build tolerates mistakes through its options; this line lets the source say so
    // itself.
    out.source = "@# Built as it was, with what its author got wrong:\n@tolerant\n" + out.source;
    out.notes.push_back(
        "the document holds what lisezmoi-build calls mistakes; the source says @tolerant");
  }
  out.verified = rebuilt.ok && rebuilt.document.bytes == file;
  if (out.verified) return;
  std::string why = "building the source does not give back the same file";
  // The first error is enough for the note. A build that succeeds with different bytes may have
  // none, and the general sentence stands alone.
  for (const Diagnostic& d : rebuilt.diagnostics.All())
    if (d.kind == Diagnostic::Kind::kError) {
      why += ": " + FormatDiagnostic(d, true);
      break;
    }
  out.notes.push_back(why);
}

}  // namespace

Decompiled Decompile(state::Bytes file, uint8_t key) {
  LayoutResult layout = AnalyseLayout(file, key);
  Decompiled out;
  if (!layout.layout) {
    out.error = layout.error;
    return out;
  }
  std::string error;
  out = Decompiler(file, key, *layout.layout).Run(error);
  if (!error.empty()) {
    out.error = error;
    return out;
  }
  // Added before Verify so that the text being checked includes it.
  out.source = "@# Taken apart by lisezmoi-dump: " + std::to_string(layout.layout->records.size()) +
               " chapters. lisezmoi-build builds it back into the same file.\n" + out.source;
  Verify(out, file, *layout.layout, key);
  return out;
}

}  // namespace tools

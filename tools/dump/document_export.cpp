/*
 * Writes a document's pictures, or a source that rebuilds it, into a directory, and lists the
 * bytes no record reaches. Both exports follow one path: read the whole file, analyse it in
 * memory, open the directory, pass CanMake the complete list of names, then write. Keep that
 * order, since a bad document or a name already taken must be found before the first file is
 * written. In the exports, problems go to `err` and results to `out`.
 */
#include "tools/dump/document_export.h"

#include <vector>

#include "platform/pc/codepage.h"
#include "tools/docwriter/docwriter.h"
#include "tools/docwriter/export_directory.h"
#include "tools/dump/chapter_dump.h"
#include "tools/dump/data_layout.h"
#include "tools/dump/decompiler.h"

namespace tools {

namespace {

std::optional<ByteString> Load(const std::string& document, std::ostream& err) {
  std::string why;
  std::optional<ByteString> bytes = ReadWholeFile(document, &why);
  if (!bytes) err << document << ": cannot open the file: " << why << "\n";
  return bytes;
}

}  // namespace

// Works on the stored bytes, so an accented code page letter becomes one "_". The name "Vue *"
// gives "Vue__", loses its trailing underscores and becomes "Vue.pcx"; a second such name in the
// same `used` becomes "Vue-2.pcx".
std::string PictureFileName(state::Bytes chapter_name, std::set<std::string>& used) {
  std::string base;
  for (uint8_t b : chapter_name) {
    bool plain = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
                 b == '-' || b == '_';
    base += plain ? static_cast<char>(b) : '_';
  }
  while (!base.empty() && base.back() == '_') base.pop_back();
  // A name made wholly of other characters has been trimmed to nothing by now.
  if (base.empty()) base = "picture";
  std::string name = base + ".pcx";
  for (int n = 2; used.count(name); ++n) name = base + "-" + std::to_string(n) + ".pcx";
  used.insert(name);
  return name;
}

int ExtractPictures(const std::string& document, uint8_t key, const std::string& directory,
                    bool force, std::ostream& out, std::ostream& err) {
  std::optional<ByteString> file = Load(document, err);
  if (!file) return 1;
  LayoutResult layout = AnalyseLayout(*file, key);
  if (!layout.layout) {
    err << document << ": " << layout.error << "\n";
    return 1;
  }
  ExportDirectory dir(directory, force);
  if (!dir.Open(err)) return 1;
  const platform::Glyphs& glyphs = platform::DocumentGlyphs();
  struct Picture {
    // Points into `layout`, which must stay alive and unchanged until the writing loop ends.
    const RecordLayout* record;
    std::string name, file_name;
  };
  std::vector<Picture> pictures;
  std::set<std::string> used;
  for (const RecordLayout& r : layout.layout->records) {
    if (r.record.PageKind != state::kKindPicture) continue;
    std::string name = Utf8Text(r.record.ChapterName.View(), glyphs);
    // A picture without an extent has no bytes to write: it is skipped with a warning, takes no
    // file name and leaves the exit code at 0.
    if (!r.extent) {
      err << "warning: the picture \"" << name << "\" lies outside the document's data\n";
      continue;
    }
    pictures.push_back({&r, name, PictureFileName(r.record.ChapterName.View(), used)});
  }
  std::vector<std::string> names;
  for (const Picture& p : pictures) names.push_back(p.file_name);
  if (!dir.CanMake(names, err)) return 1;
  for (const Picture& p : pictures) {
    const RecordLayout& r = *p.record;
    state::Bytes bytes = state::Bytes(*file).substr(r.extent->from, r.extent->Size());
    if (!dir.Write(p.file_name, bytes, err)) return 1;
    // The extent can be shorter than the length in the record: with PictureLength 5000 and an
    // extent of 3000, the 3000 bytes are written, the warning follows and the export goes on.
    if (bytes.size() < r.record.PictureLength)
      err << "warning: the picture \"" << p.name << "\" is cut by the end of the file\n";
    out << p.name << " -> " << dir.Shown(p.file_name) << " (" << bytes.size() << " bytes)\n";
  }
  const size_t written = pictures.size();
  out << written << (written == 1 ? " picture\n" : " pictures\n");
  return 0;
}

int DecompileTo(const std::string& document, uint8_t key, const std::string& directory, bool force,
                std::ostream& out, std::ostream& err) {
  std::optional<ByteString> file = Load(document, err);
  if (!file) return 1;
  Decompiled d = Decompile(*file, key);
  // An error means there is nothing to write; a source that merely failed verification has no
  // error and is still written below.
  if (!d.error.empty()) {
    err << document << ": " << d.error << "\n";
    return 1;
  }
  ExportDirectory dir(directory, force);
  if (!dir.Open(err)) return 1;
  std::vector<std::string> names = {std::string(kDecompiledSource)};
  for (const SideFile& f : d.files) names.push_back(f.name);
  if (!dir.CanMake(names, err)) return 1;
  if (!dir.Write(std::string(kDecompiledSource), state::AsBytes(d.source), err)) return 1;
  for (const SideFile& f : d.files)
    if (!dir.Write(f.name, f.bytes, err)) return 1;
  // The same notes count as warnings when the rebuilt file was not shown to match.
  for (const std::string& note : d.notes)
    err << (d.verified ? "note: " : "warning: ") << note << "\n";
  out << dir.Shown(std::string(kDecompiledSource)) << " and " << d.files.size()
      << (d.files.size() == 1 ? " file" : " files")
      << (!d.verified             ? "\n"
          : d.behind_linux_reader ? ": built with --reader and the reader the document was "
                                    "behind, they give back the same file\n"
                                  : ": they build back into the same file\n");
  // An unverified source is left in the directory, but the exit code 1 tells scripts not to rely
  // on it.
  return d.verified ? 0 : 1;
}

// Stays silent when the file cannot be read or laid out.
void ReportUnreached(const std::string& document, uint8_t key, std::ostream& out) {
  std::optional<ByteString> file = ReadWholeFile(document);
  if (!file) return;
  LayoutResult layout = AnalyseLayout(*file, key);
  if (!layout.layout) return;
  for (const ByteSpan& s : layout.layout->unreached)
    out << "warning: " << s.Size() << " bytes at " << s.from << " to " << s.to
        << " are reached by no record\n";
}

}  // namespace tools

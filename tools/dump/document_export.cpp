#include "tools/dump/document_export.h"

#include <filesystem>
#include <vector>

#include "platform/codepage.h"
#include "tools/docwriter/docwriter.h"
#include "tools/dump/chapter_dump.h"
#include "tools/dump/data_layout.h"
#include "tools/dump/decompiler.h"

namespace tools {

namespace {

namespace fs = std::filesystem;

// Writes one file of the export; false, with the reason on `err`, when it
// cannot be written.
bool Export(const fs::path& path, state::Bytes bytes, std::ostream& err) {
  std::string error = WriteWholeFile(path.string(), bytes, false);
  if (!error.empty()) err << error << "\n";
  return error.empty();
}

bool MakeDirectory(const std::string& directory, std::ostream& err) {
  std::error_code ec;
  fs::create_directories(directory, ec);
  if (ec || !fs::is_directory(directory)) {
    err << directory << ": cannot make the directory\n";
    return false;
  }
  return true;
}

// The first of `names` already in `directory` (a link too, even broken),
// said on `err`; false when there is none or `force` lets them go.
bool WouldReplace(const std::string& directory, const std::vector<std::string>& names, bool force,
                  std::ostream& err) {
  if (force) return false;
  for (const std::string& name : names) {
    std::error_code ec;
    const fs::path path = fs::path(directory) / name;
    if (fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec) {
      err << path.string() << ": already there; --force replaces it\n";
      return true;
    }
  }
  return false;
}

std::optional<ByteString> Load(const std::string& document, std::ostream& err) {
  std::optional<ByteString> bytes = ReadWholeFile(document);
  if (!bytes) err << document << ": cannot open the file\n";
  return bytes;
}

}  // namespace

std::string PictureFileName(state::Bytes chapter_name, std::set<std::string>& used) {
  std::string base;
  for (uint8_t b : chapter_name) {
    bool plain = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
                 b == '-' || b == '_';
    base += plain ? static_cast<char>(b) : '_';
  }
  while (!base.empty() && base.back() == '_') base.pop_back();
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
  // The names first, so that nothing is written when one is taken.
  std::set<std::string> used;
  std::vector<std::string> names;
  for (const RecordLayout& r : layout.layout->records)
    if (r.record.PageKind == state::kKindPicture && r.extent)
      names.push_back(PictureFileName(r.record.ChapterName.View(), used));
  if (WouldReplace(directory, names, force, err)) return 1;
  if (!MakeDirectory(directory, err)) return 1;
  const platform::Glyphs glyphs(platform::CodePage::k850, false);
  int written = 0;
  size_t next_name = 0;
  for (const RecordLayout& r : layout.layout->records) {
    if (r.record.PageKind != state::kKindPicture) continue;
    std::string name = Utf8Text(r.record.ChapterName.View(), glyphs);
    if (!r.extent) {
      err << "warning: the picture \"" << name << "\" lies outside the document's data\n";
      continue;
    }
    const std::string& file_name = names[next_name++];
    state::Bytes bytes = state::Bytes(*file).substr(r.extent->from, r.extent->Size());
    if (!Export(fs::path(directory) / file_name, bytes, err)) return 1;
    if (bytes.size() < r.record.PictureLength)
      err << "warning: the picture \"" << name << "\" is cut by the end of the file\n";
    out << name << " -> " << (fs::path(directory) / file_name).string() << " (" << bytes.size()
        << " bytes)\n";
    ++written;
  }
  out << written << (written == 1 ? " picture\n" : " pictures\n");
  return 0;
}

int DecompileTo(const std::string& document, uint8_t key, const std::string& directory, bool force,
                std::ostream& out, std::ostream& err) {
  std::optional<ByteString> file = Load(document, err);
  if (!file) return 1;
  Decompiled d = Decompile(*file, key);
  if (!d.error.empty()) {
    err << document << ": " << d.error << "\n";
    return 1;
  }
  std::vector<std::string> names{std::string(kDecompiledSource)};
  for (const SideFile& f : d.files) names.push_back(f.name);
  if (WouldReplace(directory, names, force, err)) return 1;
  if (!MakeDirectory(directory, err)) return 1;
  if (!Export(fs::path(directory) / kDecompiledSource, state::AsBytes(d.source), err)) return 1;
  for (const SideFile& f : d.files)
    if (!Export(fs::path(directory) / f.name, f.bytes, err)) return 1;
  for (const std::string& note : d.notes)
    err << (d.verified ? "note: " : "warning: ") << note << "\n";
  out << (fs::path(directory) / kDecompiledSource).string() << " and " << d.files.size()
      << (d.files.size() == 1 ? " file" : " files")
      << (d.verified ? ": they build back into the same file\n" : "\n");
  return d.verified ? 0 : 1;
}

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

/*
 * Turns a parsed source into a finished document by filling a DocumentPlan and handing it to
 * WriteDocument. CompileSource checks the source, chooses the host, then has PlanBuilder add the
 * chapters; only when their sizes and the document's start are known can it resolve positions and
 * directory order. Problems gather in the source's diagnostics, so one run can report several, and
 * they decide at the end whether anything is written. The source is consumed on the way: chapter
 * bodies are moved into the plan.
 */
#include "tools/authoring/document_compiler.h"

#include <unordered_map>

#include "document/chapter_reader.h"
#include "document/container.h"
#include "tools/authoring/author_checks.h"
#include "tools/authoring/picture_import.h"
#include "tools/authoring/source_parser.h"

namespace tools {

namespace {

ByteString AsByteString(const std::string& s) {
  return ByteString(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

// Puts the reader's bytes in the plan; false when there is none, it cannot
// be read, or a document cannot go behind it.
bool TakeReader(const HostChoice& host, const BuildOptions& options, const Location& at,
                DocumentPlan& plan, Diagnostics& d) {
  plan.host = Host::kExecutable;
  std::string path;
  if (host.bytes) {
    plan.executable = *host.bytes;
  } else {
    // `path` stays empty when the bytes came with the choice, which is how the message at the end
    // knows whether it has a name to show.
    path = host.path.empty() ? options.default_reader : host.path;
    if (path.empty()) {
      d.Error(at,
              "no reader to put the document behind: name one (--reader FILE), or ask for "
              "--mz-stub or --bare");
      return false;
    }
    const FileText bytes = options.read(path);
    if (!bytes.text) {
      d.Error(at, bytes.Failure("the reader", path));
      return false;
    }
    plan.executable = AsByteString(*bytes.text);
  }
  std::string why;
  // Without a length, `why` already holds the reason and control falls through to the error below.
  // The mark is searched for only within the image's length, so one found in bytes that follow the
  // program does not count.
  const std::optional<uint32_t> image = ImageLengthOf(plan.executable, why);
  // A Linux program must be a lisezmoi reader: any other would run and
  // never show the document behind it.
  if (image && IsElf(plan.executable) &&
      state::Bytes(plan.executable)
              .substr(0, *image)
              .find(state::AsBytes(document::ReaderMark())) == state::Bytes::npos)
    why = "a Linux program but no lisezmoi reader: it would never show the document";
  else if (image)
    return true;
  d.Error(at, (path.empty() ? std::string("the reader") : "the reader \"" + path + "\"") + " is " +
                  why);
  return false;
}

// Sets the plan's host; false when it cannot be had.
bool ChooseHost(const SourceDocument& doc, const BuildOptions& options, DocumentPlan& plan,
                Diagnostics& d) {
  const HostChoice default_reader;
  // The command line goes before the source, and the source before the default. `host` is a
  // reference, so the default needs a named object that lives as long as the function.
  const HostChoice& host = options.host ? *options.host : doc.host ? *doc.host : default_reader;
  // A reader from the command line, or none found, is no fault of the
  // source's: the message names no file.
  Location at = options.host || !doc.host ? Location{} : doc.host_at;
  switch (host.kind) {
    case HostChoice::Kind::kBare:
      plan.host = Host::kBare;
      return true;
    case HostChoice::Kind::kMzStub:
      plan.host = Host::kMzStub;
      plan.stub_length = host.stub_length;
      return true;
    case HostChoice::Kind::kReader:
      break;
  }
  return TakeReader(host, options, at, plan, d);
}

// Chapters() must run before Places(). Between them, sources_ and index_ link each source chapter
// to its place in the plan; sources_ points into doc_.items, which must not grow or shrink
// meanwhile.
class PlanBuilder {
 public:
  PlanBuilder(SourceDocument& doc, const BuildOptions& options, DocumentPlan& plan)
      : doc_(doc), options_(options), plan_(plan), d_(doc.diagnostics) {}

  void Chapters() {
    for (auto& item : doc_.items) {
      if (auto* raw = std::get_if<RawBlock>(&item)) {
        // A raw block takes a place in the plan but gets no entry in sources_ or index_, so it can
        // be neither a @data-of target nor a slot holder.
        plan_.chapters.push_back(Chapter::Unlisted(std::move(raw->bytes)));
        continue;
      }
      SourceChapter& s = std::get<SourceChapter>(item);
      Chapter c;
      c.record = s.record;
      if (s.keep_name_bytes) {
        c.keep_name_bytes = true;
        // The name is copied byte by byte up to the full field length, with zeros after its end,
        // so that a NUL inside it survives.
        for (size_t i = 0; i < state::kChapterNameLength; ++i)
          c.record.ChapterName[i] = i < s.name.size() ? s.name[i] : 0;
      } else {
        c.record.ChapterName.Assign(state::Bytes(s.name));
      }
      c.picture_length = s.picture_length;
      c.body = std::move(s.body);
      if (s.end_line) c.body += ByteString{document::kEndMark, 0};
      // An imported picture replaces the body set above, so this has to come after the text and
      // its end mark.
      if (s.picture_file) Picture(s, c);
      sources_.push_back(&s);
      // The plan index is taken before the push. With one raw block ahead of two chapters, index_
      // becomes {1, 2}.
      index_.push_back(plan_.chapters.size());
      plan_.chapters.push_back(std::move(c));
    }
  }

  // Positions and the directory order, once every chapter's size is known.
  void Places(uint32_t document_start) {
    // Offsets count from the document's start and are indexed by plan place, raw blocks included,
    // hence offsets[index_[k]] below.
    const std::vector<uint64_t> offsets = LayOut(plan_.chapters).data;
    std::unordered_map<std::string, uint64_t> data_at;
    for (size_t k = 0; k < sources_.size(); ++k) {
      if (sources_[k]->keep_name_bytes) continue;  // a name with a NUL names nothing
      state::NameText key;
      state::SetPaddedName(key, state::Bytes(sources_[k]->name));
      // emplace keeps the first entry, so when two chapters share a name @data-of means the
      // earlier one.
      data_at.emplace(key.Str(), offsets[index_[k]]);
    }
    // Placing needs a second pass, because a chapter may name the data of one that comes after it.
    for (size_t k = 0; k < sources_.size(); ++k)
      Place(*sources_[k], plan_.chapters[index_[k]], document_start, data_at);
    Slots();
  }

 private:
  void Picture(const SourceChapter& s, Chapter& c) {
    const FileText file = options_.read(*s.picture_file);
    if (!file.text) return d_.Error(s.At("picture"), file.Failure("the picture", *s.picture_file));
    auto pcx = ImportPicture(*s.picture_file, *file.text);
    if (auto* error = std::get_if<std::string>(&pcx))
      return d_.Error(s.At("picture"), *s.picture_file + ": " + *error);
    c.body = std::move(std::get<ByteString>(pcx));
  }

  void Place(const SourceChapter& s, Chapter& c, uint32_t document_start,
             const std::unordered_map<std::string, uint64_t>& data_at) {
    std::optional<int64_t> offset = s.position;
    if (s.data_of) {
      state::NameText key;
      state::SetPaddedName(key, state::Bytes(*s.data_of));
      auto it = data_at.find(key.Str());
      if (it == data_at.end())
        return d_.Error(s.At("data-of"), "@data-of names no chapter of this document");
      offset = static_cast<int64_t>(it->second);
    }
    if (!offset) return;
    // The sum is made in 64 bits so that it can be checked before narrowing. A negative offset is
    // accepted while the sum is not: with a start of 512, -12 gives 500, but -600 is an error.
    int64_t at = int64_t{document_start} + *offset;
    if (at < 0 || at > int64_t{UINT32_MAX})
      return d_.Error(s.At(s.data_of ? "data-of" : "position"),
                      "the position falls outside the 4 GB a document can address");
    c.position = static_cast<uint32_t>(at);
  }

  // Builds the directory order from slots that count from 1. For plan places {1, 2} with slots 2
  // and 1, order[1] = 1 and order[0] = 2, giving {2, 1}. With no slots at all, or after an error,
  // the plan's order is left as it was.
  void Slots() {
    size_t with_slot = 0;
    for (const SourceChapter* s : sources_) with_slot += s->slot ? 1 : 0;
    if (with_slot == 0) return;
    // SIZE_MAX marks a free record. Each chapter must take a different one of as many records as
    // there are chapters, so none is still free when the loop completes.
    std::vector<size_t> order(sources_.size(), SIZE_MAX);
    for (size_t k = 0; k < sources_.size(); ++k) {
      const SourceChapter& s = *sources_[k];
      if (!s.slot)
        return d_.Error(s.where, "when one chapter has a @slot, every chapter needs one");
      if (*s.slot > sources_.size() || order[*s.slot - 1] != SIZE_MAX)
        return d_.Error(s.At("slot"), "@slot " + std::to_string(*s.slot) +
                                          " is taken or past the directory's " +
                                          std::to_string(sources_.size()) + " records");
      order[*s.slot - 1] = index_[k];
    }
    plan_.directory_order = std::move(order);
  }

  SourceDocument& doc_;
  const BuildOptions& options_;
  DocumentPlan& plan_;
  Diagnostics& d_;
  std::vector<SourceChapter*> sources_;  // the chapters, in order
  std::vector<size_t> index_;            // each one's place in the plan
};

}  // namespace

BuildResult CompileSource(SourceDocument doc, const BuildOptions& options) {
  BuildResult result;
  doc.tolerant = doc.tolerant || options.tolerant;
  result.tolerant = doc.tolerant;
  if (doc.unreadable) {
    result.diagnostics = std::move(doc.diagnostics);
    return result;
  }
  // The checks run while the document is whole, before Chapters() moves the bodies out.
  CheckAuthorMistakes(doc);
  DocumentPlan plan;
  // The key given in the options wins, then the source's, then the fallback.
  plan.key = options.key.value_or(doc.key.value_or(options.fallback_key));
  plan.banner = doc.banner;
  plan.reserved = doc.reserved;
  // A failed host does not stop the work here: the chapters are still built, so their picture
  // errors appear in the same run.
  bool host_ok = ChooseHost(doc, options, plan, doc.diagnostics);
  PlanBuilder builder(doc, options, plan);
  builder.Chapters();
  std::string host_error;
  std::optional<uint32_t> start = host_ok ? DocumentStartFor(plan, host_error) : std::nullopt;
  // A host that failed has already been reported, so only a failure to find the start adds a
  // message.
  if (host_ok && !start) doc.diagnostics.Error({doc.main_file, 0, 0}, host_error);
  if (start) {
    builder.Places(*start);
    if (doc.dir_end) {
      // The source counts this position from the end of the document's header, so both the start
      // and the header's length are added.
      int64_t at = int64_t{*start} + document::kHeaderLength + *doc.dir_end;
      if (at < 0 || at > int64_t{UINT32_MAX})
        doc.diagnostics.Error({doc.main_file, 0, 0},
                              "@dir-end falls outside the 4 GB a document can address");
      else
        plan.dir_end = static_cast<uint32_t>(at);
    }
  }
  if (!doc.diagnostics.Failed(doc.tolerant)) {
    result.document = WriteDocument(plan);
    if (!result.document.error.empty())
      doc.diagnostics.Error({doc.main_file, 0, 0}, result.document.error);
  }
  // Asked a second time because WriteDocument may have added an error of its own.
  result.ok = !doc.diagnostics.Failed(doc.tolerant);
  result.diagnostics = std::move(doc.diagnostics);
  return result;
}

BuildResult BuildDocument(const std::string& main_file, const BuildOptions& options) {
  return CompileSource(ParseSource(main_file, options.read), options);
}

}  // namespace tools

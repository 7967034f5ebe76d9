/*
 * Prints the contents of a document, as a listing of its directory, a single chapter, the bare
 * names or a guess at its key, and starts the exports. RunDump reads the arguments, opens the file
 * into a Session, settles the scrambling key and then runs one mode. The functions that show
 * chapters give parts of the Session to a ChapterLookup and read the results from its page, where
 * each record read replaces the last. The exports get the file name and the key instead, and work
 * apart from the Session.
 */
#include "tools/dump/chapter_dump.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>

#include "document/chapter_lookup.h"
#include "document/container.h"
#include "document/key_guess.h"
#include "document/line_store.h"
#include "document/scramble.h"
#include "document/tag_table.h"
#include "platform/pc/codepage.h"
#include "platform/pc/dos.h"
#include "state/shared_state.h"
#include "tools/authoring/command_start.h"
#include "tools/authoring/command_words.h"
#include "tools/authoring/diagnostics.h"
#include "tools/authoring/escaped_stream.h"
#include "tools/authoring/line_scanner.h"
#include "tools/authoring/source_chars.h"
#include "tools/authoring/values.h"
#include "tools/dump/document_export.h"
#include "tools/web/site_export.h"

namespace tools {

namespace {

// One byte of text: its glyph, braces doubled, control bytes in hex.
void AppendByte(std::string& out, uint8_t b, const platform::Glyphs& glyphs) {
  // Doubled braces keep text apart from the notes DescribeLine writes in single ones. The byte 07h
  // comes out as {x07}, and a brace in the text as two.
  if (b < 0x20 || b == 0x7F)
    out += "{x" + Hex(b, 2) + "}";
  else if (b == '{')
    out += "{{";
  else if (b == '}')
    out += "}}";
  else
    out += glyphs.Utf8(b);
}

// Message boxes go to the error stream; the count and the screen are not
// shown.
class ConsoleUi : public document::ReaderUi {
 public:
  // Keeps references only, so the stream and the glyphs must outlive it.
  ConsoleUi(std::ostream& err, const platform::Glyphs& glyphs) : err_(err), glyphs_(glyphs) {}
  void ShowLineNumber(uint32_t) override {}
  void MessageBox(char, state::Bytes text) override {
    err_ << "message: " << Utf8Text(text, glyphs_) << "\n";
  }
  void SaveScreen() override {}
  void RestoreScreen() override {}

 private:
  std::ostream& err_;
  const platform::Glyphs& glyphs_;
};

// What one run knows about its file. The page is working space: FoundRecord, CurrentChapter and
// the loaded lines hold whatever was read last.
struct Session {
  platform::Dos dos;
  state::DocumentFile document;
  state::PageState page;
  document::Banner banner{};  // as read where the document starts, NUL-ended
  const platform::Glyphs& glyphs = platform::DocumentGlyphs();
};

// Without a NUL, find gives its largest value and the minimum picks the whole array. The result
// points into the Session's banner and must not outlive it.
state::Bytes BannerText(const Session& s) {
  const state::Bytes stored(s.banner.data(), s.banner.size());
  return stored.substr(0, std::min(stored.find(uint8_t{0}), stored.size()));
}

void ListHeader(Session& s, bool banner_ok, uint32_t records, std::ostream& out) {
  const state::DocumentFile& d = s.document;
  out << "document at " << d.DocumentStart << ", DirStart " << d.DirStart << ", DirEnd " << d.DirEnd
      << ", file of " << d.FileLength << " bytes: " << records << " records\n";
  if (!banner_ok)
    out << "warning: the banner is not this reader's: \"" << Utf8Text(BannerText(s), s.glyphs)
        << "\"\n";
  if (d.DirEnd < d.DirStart) out << "warning: DirEnd is below DirStart\n";
  if (d.DirEnd > d.FileLength) out << "warning: DirEnd is past the end of the file\n";
  // The remainder is taken only when DirEnd is not below DirStart, as the difference means nothing
  // otherwise; that case has its own warning above. A directory of two records and 5 more bytes
  // leaves 5 and is reported.
  if (d.DirEnd >= d.DirStart && (d.DirEnd - d.DirStart) % document::kRecordLength != 0)
    out << "warning: DirEnd is not on a record boundary\n";
}

void ListDirectory(Session& s, bool banner_ok, std::ostream& out, std::ostream& err) {
  ConsoleUi ui(err, s.glyphs);
  document::ChapterLookup lookup(s.dos, s.document, s.page, ui);
  uint32_t records = lookup.RecordCount();
  ListHeader(s, banner_ok, records, out);
  state::NameText previous;
  // Record numbers start at 1, not 0.
  for (uint32_t k = 1; k <= records; ++k) {
    lookup.ReadRecord(k);
    const state::ChapterRecord& r = s.page.FoundRecord;
    // Equal names are reported too, not only falling ones, so two chapters of the same name draw
    // the warning even in a sorted directory. The first record has nothing to be compared with.
    if (k > 1 && state::CompareNames(previous.View(), r.ChapterName.View()) >= 0)
      out << "warning: record " << k << " is not after the one before: lookups may miss names\n";
    // Has to be a copy: `r` refers to FoundRecord, which the next ReadRecord overwrites.
    previous = r.ChapterName;
    out << DescribeRecord(r, s.glyphs) << "\n";
  }
}

// Goes by the rules of kTagTable, each holding a pointer to the member its tag fills, so a new tag
// of a known sort needs no code here. Empty texts, zero numbers and unset flags print nothing,
// which means a tag given with such a value looks the same as one left out.
void ShowTags(const Session& s, std::ostream& out) {
  const state::ChapterDescriptor& c = s.page.CurrentChapter;
  for (const document::TagRule& rule : document::kTagTable) {
    switch (rule.value) {
      case document::TagValue::kLookupName:
      case document::TagValue::kName:
      case document::TagValue::kText:
        if (state::Bytes value = rule.text.get(c); !value.empty())
          out << rule.letters << "  \"" << Utf8Text(value, s.glyphs) << "\"\n";
        break;
      case document::TagValue::kFlag:
        // Flags are found in the page's Window, whereas the other values belong to the chapter.
        if (s.page.Window.*rule.flag) out << rule.letters << "  " << rule.what << "\n";
        break;
      case document::TagValue::kNumber:
        if (c.*rule.number) out << rule.letters << "  " << c.*rule.number << "\n";
        break;
      case document::TagValue::kAlias: {
        const document::AliasTable& aliases = c.*rule.aliases;
        for (size_t i = 0; i < aliases.size(); ++i) {
          const state::ChapterAlias& a = aliases[i];
          if (a.Name.Empty()) continue;
          // Slots 0 to 8 are shown as 1 to 9 and slot 9 as 0, so the number stays a single digit.
          out << rule.letters << (i + 1) % 10 << "  \"" << Utf8Text(a.Name.View(), s.glyphs)
              << "\" == \"" << Utf8Text(a.Target.View(), s.glyphs) << "\"\n";
        }
        break;
      }
    }
  }
}

// The names of the directory's chapters as one would type them: UTF-8,
// without the padding; a name holding a control byte cannot be typed and
// is left out.
std::vector<std::string> ChapterNames(Session& s) {
  // Collects message boxes and drops them: the callers want names only, and one of them is already
  // reporting an error.
  std::ostringstream quiet;
  ConsoleUi ui(quiet, s.glyphs);
  document::ChapterLookup lookup(s.dos, s.document, s.page, ui);
  std::vector<std::string> names;
  for (uint32_t k = 1, records = lookup.RecordCount(); k <= records; ++k) {
    lookup.ReadRecord(k);
    state::Bytes name = s.page.FoundRecord.ChapterName.View();
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    // A name made of spaces alone has become empty by now and is left out as well.
    if (name.empty() || std::any_of(name.begin(), name.end(), [](uint8_t b) { return b < 0x20; }))
      continue;
    names.push_back(Utf8Text(name, s.glyphs));
  }
  return names;
}

int DumpChapter(Session& s, const std::string& name, std::ostream& out, std::ostream& err) {
  ConsoleUi ui(err, s.glyphs);
  document::ChapterLookup lookup(s.dos, s.document, s.page, ui);
  uint32_t position = 0;
  // The directory holds names in code page bytes, so the UTF-8 name from the command line is
  // converted before the search.
  std::basic_string<uint8_t> key = platform::ToCodePage(platform::CodePage::k850, name);
  // A hit sets `position` and leaves the record in FoundRecord, which the code below reads. A miss
  // ends with exit code 1 and suggests names like the one given.
  if (!lookup.FindChapter(key, false, position)) {
    err << platform::EscapedText(name) << ": not a chapter of this document"
        << DidYouMean(name, ChapterNames(s)) << "\n";
    return 1;
  }
  const state::ChapterRecord& found = s.page.FoundRecord;
  out << DescribeRecord(found, s.glyphs) << "\n";
  // A picture's body is PCX data, not lines, so it must not reach the line loader.
  if (found.PageKind == state::kKindPicture) {
    out << "a picture: " << found.PictureLength << " bytes at " << position << ", no lines\n";
    return 0;
  }
  s.page.View.StartLine = 1;
  // The line list has to be reset before LoadChapter fills it, and ShowTags waits until after the
  // load because it reads CurrentChapter.
  document::ResetLineList(s.page);
  lookup.LoadChapter(position);
  ShowTags(s, out);
  const state::ViewState& v = s.page.View;
  uint32_t number = 0;
  for (const state::LineNode* line = v.FirstLine; line; line = line->NextLine()) {
    state::Bytes text = line->Text();
    // Only the last line can be the end line; the same mark at the start of an earlier one is
    // shown as ordinary numbered text. The end line itself gets no number.
    if (line == v.LastLine && line->LineText()[0] == document::kEndMark) {
      // Only the mark carries meaning; anything after it is shown too.
      std::string rest = DescribeLine(text.substr(1), s.page.CurrentChapter, s.glyphs);
      out << "  end" << (rest.empty() ? "" : "  " + rest) << "\n";
      continue;
    }
    char label[16];
    std::snprintf(label, sizeof label, "%5u  ", ++number);
    out << label << DescribeLine(text, s.page.CurrentChapter, s.glyphs) << "\n";
  }
  // LastLine is tested first because a chapter may have loaded no lines at all.
  bool ended = v.LastLine && v.LastLine->LineText()[0] == document::kEndMark;
  out << v.LineCount << (v.LineCount == 1 ? " line" : " lines")
      << (ended ? "\n" : ", no end line (the chapter stops at the end of the file)\n");
  // Comes after the last use of `line` and of LastLine, which point at the lines freed here.
  document::ReleaseLines(s.page);
  return 0;
}

}  // namespace

std::string DescribeRecord(const state::ChapterRecord& r, const platform::Glyphs& glyphs) {
  // Written piece by piece into one string: a listing writes one a record.
  std::string out;
  out.reserve(160);
  auto number = [&out](unsigned n) { out += std::to_string(n); };
  auto hex = [&out](unsigned n) { out += Hex(n, 2); };
  // One glyph a byte: the name fills its 20 columns even when a NUL ends it.
  out += Utf8Text(r.ChapterName.View(), glyphs);
  out.append(state::kChapterNameLength - r.ChapterName.Length(), ' ');
  out += "  ";
  AppendByte(out, r.PageKind, glyphs);
  out += "  at ";
  number(r.ChapterPosition);
  out += "  frame ";
  number(r.FrameKind);
  out += " (";
  number(r.FrameTop);
  out += ",";
  number(r.FrameLeft);
  out += ")-(";
  number(r.FrameBottom);
  out += ",";
  number(r.FrameRight);
  // Only the value 1 is shown as a shadow; any other looks like none.
  out += r.FrameShadow == 1 ? ") shadow" : ")";
  out += "  colours text ";
  hex(r.TextAttr);
  out += " frame ";
  hex(r.FrameAttrTopLeft);
  out += "/";
  hex(r.FrameAttrBottomRight);
  // The kind decides how the line ends: pictures give their length in bytes, other chapters the
  // two colours of their buttons.
  if (r.PageKind == state::kKindPicture) {
    out += "  picture of ";
    number(r.PictureLength);
    out += " bytes";
  } else {
    out += "  buttons ";
    hex(r.ButtonAttr);
    out += "/";
    hex(r.SelectedButtonAttr);
  }
  if (r.Background) {
    out += "  background ";
    number(r.Background);
  }
  return out;
}

// Braces are not doubled and control bytes are not written in hex, unlike in AppendByte: each byte
// is shown as its glyph. Use it for names and messages, not for lines with notes in braces.
std::string Utf8Text(state::Bytes text, const platform::Glyphs& glyphs) {
  std::string out;
  for (uint8_t b : text) out += glyphs.Utf8(b);
  return out;
}

std::string DescribeLine(state::Bytes t, const state::ChapterRecord& record,
                         const platform::Glyphs& glyphs) {
  using Kind = LinePiece::Kind;
  // The scanner remembers where it stands from piece to piece, for instance inside a button, so
  // each line needs a fresh one and its pieces must be read in order. The markers come from the
  // record because each chapter sets its own.
  LineScanner scanner(LineMarkers(record.PageKind, record.ButtonOpen, record.ButtonClose));
  std::string out;
  for (size_t i = 0; i < t.size();) {
    // `p.length` covers all the bytes of a piece, so a colour code or a run is stepped over as a
    // whole. The bytes 0Dh, 17h, H, i give {attr 17}Hi.
    const LinePiece p = scanner.Next(t, i);
    i += p.length;
    switch (p.kind) {
      case Kind::kColour:
        // A cut piece means that the line ended inside a code. Nothing can follow it, so the text
        // so far is returned with a note.
        if (p.cut) return out + "{attr cut}";
        out += "{attr " + Hex(p.value, 2) + "}";
        break;
      case Kind::kTab:
        out += "{tab}";
        break;
      case Kind::kRun:
        if (p.cut) return out + "{run cut}";
        // The stored escape is shown, not the repeated characters: FFh, 05h and a dash give {run 5
        // "-"}.
        out += "{run " + std::to_string(p.count) + " \"";
        AppendByte(out, p.value, glyphs);
        out += "\"}";
        break;
      case Kind::kOpen:
        // The brace opened here is closed by the closing marker. A button that reads Help and
        // hides INDEX comes out as {button Help -> INDEX}.
        out += "{button ";
        break;
      case Kind::kClose:
        out += "}";
        break;
      case Kind::kHide:
        out += " -> ";
        break;
      case Kind::kChar:
        AppendByte(out, p.value, glyphs);
        break;
    }
  }
  return out;
}

namespace {

constexpr const char* kUsage =
    "usage: lisezmoi-dump [--key N] FILE [CHAPTER]\n"
    "       lisezmoi-dump [--key N] --names FILE\n"
    "       lisezmoi-dump --guess-key FILE\n"
    "       lisezmoi-dump [--key N] [--force] --pictures DIR FILE\n"
    "       lisezmoi-dump [--key N] [--force] --decompile DIR FILE\n"
    "       lisezmoi-dump [--key N] [--force] --html DIR FILE\n";
constexpr const char* kHelp =
    "Shows what a lisezmoi document holds, ours or one built for DOS.\n"
    "\n"
    "  FILE                 the header and one line per directory record\n"
    "  FILE CHAPTER         that chapter's record, tags and lines\n"
    "  --names FILE         the chapters' names, one a line, and nothing else\n"
    "  --pictures DIR FILE  every picture chapter into DIR as a PCX file\n"
    "  --decompile DIR FILE the whole document as a source in DIR (document.lzm,\n"
    "                       its pictures, the DOS program it is behind) that\n"
    "                       lisezmoi-build builds back into the same file\n"
    "  --html DIR FILE      the document as a web site in DIR: index.html is the\n"
    "                       summary, each chapter a page that reads like the\n"
    "                       reader's screen, with its keys and its search\n"
    "  --force              let --pictures, --decompile and --html replace files\n"
    "                       already in DIR (by default they stop and name the\n"
    "                       first); a link there is replaced, never written through\n"
    "  --guess-key FILE     the scrambling key the first chapters show, and how\n"
    "                       sure that is\n"
    "  --key N              the scrambling key (default: LISEZMOI_SCRAMBLE_KEY,\n"
    "                       else the reader's: 0x9C unless the first chapters\n"
    "                       show another key clearly)\n"
    "  -h, --help           this help\n"
    "      --version        the version\n"
    "\n"
    "A value may also follow its option after \"=\" (--key=N).\n";

struct DumpArguments {
  std::vector<std::string> files;  // FILE [CHAPTER]
  // These directories also tell which export was asked for: an empty one means that its option was
  // not given.
  std::string pictures, decompile, html;
  std::optional<uint8_t> key;
  bool force = false;  // the exports replace files already there
  bool help = false, version = false, guess_key = false, names = false;
};

// Returns the text of the first mistake, or nullopt when the arguments can be used. The order of
// the tests matters: options that take a value come first, so that the check for an unwanted value
// sees only the others.
std::optional<std::string> ParseDumpArguments(const std::vector<std::string>& args,
                                              DumpArguments& a) {
  CommandWords words(args);
  while (!words.Done()) {
    const std::string arg = words.Next();
    if (!words.IsOption()) {
      a.files.push_back(arg);
    } else if (arg == "--pictures" || arg == "--decompile" || arg == "--html" || arg == "--key") {
      const std::optional<std::string> v = words.Value();
      if (!v) return arg + " needs a value";
      if (arg == "--key") {
        a.key = document::ParseScrambleKey(*v);
        if (!a.key) return std::string("--key takes a number from 0 to 255, decimal or 0x-hex");
      } else {
        (arg == "--pictures" ? a.pictures : arg == "--html" ? a.html : a.decompile) = *v;
      }
    } else if (words.HasUnusedValue()) {
      // Catches forms such as --force=1. An unknown option written with a value ends here too,
      // before the test for unknown ones.
      return arg + " takes no value";
    } else if (arg == "-h" || arg == "--help") {
      a.help = true;
    } else if (arg == "--version") {
      a.version = true;
    } else if (arg == "--guess-key") {
      a.guess_key = true;
    } else if (arg == "--names") {
      a.names = true;
    } else if (arg == "--force") {
      a.force = true;
    } else {
      return "unknown option " + arg;
    }
  }
  // Stands before the checks below, so that asking for help does not fail for want of a file.
  if (a.help || a.version) return HelpOrVersionAlone(a.help, a.version, args.size());
  // Each term counts as 0 or 1, so the sum is the number of modes asked for. Plain listing and
  // showing one chapter are mode 0.
  const int modes =
      !a.pictures.empty() + !a.decompile.empty() + !a.html.empty() + a.guess_key + a.names;
  if (modes > 1)
    return std::string("one of --pictures, --decompile, --html, --guess-key and --names only");
  if (a.files.empty()) return std::string("no document file");
  // With a mode only the file may be named; without one a chapter may follow it. So --names with
  // two words is refused, and the message quotes the last word.
  if (a.files.size() > (modes ? 1u : 2u))
    return "one " + std::string(modes ? "document file" : "document file and one chapter") +
           " only (" + a.files.back() + ")";
  return std::nullopt;
}

std::string KeyText(int key) {
  return "0x" + Hex(static_cast<uint32_t>(key), 2) + " (" + std::to_string(key) + ")";
}

// The key and how sure it is: the chapters each of the two best keys reads
// to its end line. Exit 1 when no key reads any.
int GuessKey(Session& s, std::ostream& out, std::ostream& err) {
  const document::KeyGuess guess = document::JudgeKeys(document::FirstChapters(s.dos, s.document));
  if (guess.judged == 0) {
    // Having nothing to judge is no failure, so the exit code is 0, unlike when there were
    // chapters and no key could read them.
    out << "no chapter to judge: the key stays 0x9C (156)\n";
    return 0;
  }
  if (guess.NoneReads()) {
    err << "no key reads any of the first " << guess.judged << " chapters to its end line\n";
    return 1;
  }
  // The best key and the decision are kept apart: the output names both, since the reader may stay
  // with its usual key when the best one is not sure.
  const document::KeyDecision decision = document::DecideKey(guess);
  out << "key " << KeyText(guess.best) << ": " << guess.ended[guess.best] << " of " << guess.judged
      << " chapters read to their end line; next best " << KeyText(guess.runner_up) << ": "
      << guess.ended[guess.runner_up] << "\n"
      << (guess.Sure() ? "sure" : "unsure") << "; the reader reads it with "
      << KeyText(decision.key) << " when LISEZMOI_SCRAMBLE_KEY is not set\n";
  return 0;
}

}  // namespace

namespace {

// Why `file` cannot be read as a document, in the user's words; empty
// when it is one (its banner is any version's; another version's is
// warned of later). Leaves it open in `s` when it could be opened.
std::string DocumentProblem(Session& s, const std::string& file, bool& banner_ok) {
  std::error_code ec;
  // With the error code given, a missing file does not throw. It passes both tests below and is
  // reported when opening it fails. Links are followed, so a link to a regular file is accepted.
  const std::filesystem::file_status status = std::filesystem::status(file, ec);
  if (std::filesystem::is_directory(status)) return "is a directory, not a document";
  // Opening a named pipe waits for a writer, and a device may read for ever.
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    return "is not a regular file, not a document";
  banner_ok = document::OpenDocument(s.dos, file, s.document, &s.banner);
  if (!s.document.IsOpen()) {
    // Copied before the message is put together, as that work may change errno. If it is 0, the
    // text for a missing file is used.
    const int why = errno;
    return std::string("cannot open the file: ") + std::strerror(why ? why : ENOENT);
  }
  // Compares only the start that banners share, so a document with another version's banner passes
  // here while banner_ok is false.
  if (BannerText(s).starts_with(state::AsBytes(document::kBannerStart))) return {};
  switch (document::WhyNoDocument(s.dos, s.document)) {
    case document::NotADocument::kEmpty:
      return "is empty, not a document";
    case document::NotADocument::kSource:
      return "is a document's source, not a document: build it with lisezmoi-build";
    case document::NotADocument::kNoBanner:
      return "is not a lisezmoi document";
    case document::NotADocument::kDamaged:
      // Leaves the switch for the message below, which also gives the byte where the banner was
      // expected.
      break;
  }
  return "holds no lisezmoi document where it should start (no \"" +
         std::string(document::kBannerStart) + "\" banner at byte " +
         std::to_string(s.document.DocumentStart) + "): it is damaged";
}

int Names(Session& s, std::ostream& out) {
  for (const std::string& name : ChapterNames(s)) out << name << "\n";
  return 0;
}

}  // namespace

int RunDump(const std::vector<std::string>& args, std::ostream& out, std::ostream& messages) {
  // Messages pass through `err`, which adds the program's name, then through the escaping stream
  // to `messages`. Each object refers to the one before it, so they must be declared in this
  // order.
  EscapedStream raw_err(messages);
  PrefixedLines prefixed(raw_err, "lisezmoi-dump: ");
  std::ostream err(&prefixed);
  DumpArguments a;
  const std::optional<std::string> error = ParseDumpArguments(args, a);
  // A value here means that the run is over, as after help or wrong arguments, and it is the exit
  // code.
  if (std::optional<int> done =
          StartCommand({"lisezmoi-dump", kUsage, kHelp}, error, a.help, a.version, out, raw_err))
    return *done;
  Session s;
  document::KeyChoice key = document::ScrambleKeyFrom(s.dos);
  // A bad key setting stops the run only when that setting would be used: --key overrides it, and
  // --guess-key works the key out from the chapters.
  if (!key.ok && !a.key && !a.guess_key) {
    err << key.error << "\n";
    return 2;
  }
  s.document.ScrambleKey = a.key.value_or(key.key);
  const std::string& file = a.files[0];
  bool banner_ok = false;
  // Opens the document as well as checking it, so each mode below relies on this call having
  // succeeded.
  if (const std::string problem = DocumentProblem(s, file, banner_ok); !problem.empty()) {
    err << file << ": " << problem << "\n";
    return 1;
  }
  if (a.guess_key) return GuessKey(s, out, err);
  // Neither --key nor the setting: the key the reader would read with.
  if (!a.key && !s.dos.GetEnv(document::kScrambleKeySetting)) {
    const document::KeyDecision decision =
        document::DecideKey(document::JudgeKeys(document::FirstChapters(s.dos, s.document)));
    // Any other outcome keeps the key set above. With --names the key changes in the same way, but
    // without the note.
    if (decision.outcome == document::KeyOutcome::kGuessed) {
      s.document.ScrambleKey = decision.key;
      if (!a.names)
        err << "note: read with the key " << KeyText(decision.key)
            << ", which its first chapters show, as the reader does; --key N reads with another\n";
    }
  }
  // At most one of the tests from here on can hold, because ParseDumpArguments refuses two modes
  // together; their order is therefore free.
  if (a.names) return Names(s, out);
  if (!a.pictures.empty())
    return ExtractPictures(file, s.document.ScrambleKey, a.pictures, a.force, out, err);
  if (!a.decompile.empty())
    return DecompileTo(file, s.document.ScrambleKey, a.decompile, a.force, out, err);
  if (!a.html.empty())
    return web::ExportSite(file, s.document.ScrambleKey, a.html, a.force, out, err);
  // No mode and no chapter: the directory is listed. Warnings in the listing do not change the
  // exit code, which stays 0.
  if (a.files.size() == 1) {
    ListDirectory(s, banner_ok, out, err);
    ReportUnreached(file, s.document.ScrambleKey, out);
    return 0;
  }
  // ListHeader, which warns of the banner in a listing, does not run for a single chapter, so the
  // warning is given here, on the error stream.
  if (!banner_ok) err << "warning: the banner is not this reader's\n";
  return DumpChapter(s, a.files[1], out, err);
}

}  // namespace tools

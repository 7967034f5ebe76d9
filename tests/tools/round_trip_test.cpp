// Taking a document apart and building the source again gives back the
// same file, byte for byte: for the demo, for documents the writer makes
// with every kind of oddity, and for damaged ones, which give an error
// rather than a crash.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "document/container.h"
#include "platform/pc/dos.h"
#include "tools/authoring/document_compiler.h"
#include "tools/docwriter/docwriter.h"
#include "tools/dump/decompiler.h"

namespace tools {
namespace {

// Builds a decompiled source from memory, its side files beside it.
BuildResult Rebuild(const Decompiled& d, uint8_t key,
                    std::optional<ByteString> reader = std::nullopt) {
  // The side files go under the same "src/" as the main source, because the source names them
  // relative to itself. A path not in the map is answered with nullopt, as a missing file.
  std::map<std::string, std::string> files;
  files["src/document.lzm"] = d.source;
  for (const SideFile& f : d.files)
    files["src/" + f.name] = std::string(f.bytes.begin(), f.bytes.end());
  BuildOptions options;
  options.read = [files](const std::string& path) -> std::optional<std::string> {
    auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  };
  // With no reader given, the host is left for the source to state, as the demo does with its
  // "@reader mz-stub 700" line. The key is passed in each case and must be the one the file was
  // written with, or the scrambled bytes would differ.
  if (reader) options.host = HostChoice{HostChoice::Kind::kReader, {}, reader, 0};
  options.key = key;
  return BuildDocument("src/document.lzm", options);
}

std::string Messages(const BuildResult& r) {
  std::string out;
  for (const Diagnostic& d : r.diagnostics.All()) out += FormatDiagnostic(d, r.tolerant) + "\n";
  return out;
}

// Returns the shorter length when one string begins the other: "ab" and "abc" give 2. A result
// equal to file.size() therefore proves equality only once the sizes are known to match, which
// ExpectRoundTrip asserts first.
size_t FirstDifference(const ByteString& a, const ByteString& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

// Takes the file apart, builds the source again and compares the bytes; the source is printed on
// failure, as that is where a difference can be traced. A failed ASSERT returns from this helper
// alone, not from the test that called it, so a caller that loops has to check HasFailure itself.
void ExpectRoundTrip(const ByteString& file, uint8_t key,
                     std::optional<ByteString> reader = std::nullopt) {
  Decompiled d = Decompile(file, key);
  ASSERT_EQ(d.error, "");
  EXPECT_TRUE(d.verified) << d.source;
  BuildResult rebuilt = Rebuild(d, key, reader);
  ASSERT_TRUE(rebuilt.ok) << Messages(rebuilt) << d.source;
  ASSERT_EQ(rebuilt.document.bytes.size(), file.size()) << d.source;
  EXPECT_EQ(FirstDifference(rebuilt.document.bytes, file), file.size()) << d.source;
}

TEST(RoundTrip, TheDemoComesBackByteForByte) {
  BuildOptions options;
  // The stub's length of 700 has to travel through the source: the rebuild gets no host from the
  // test, and a wrong length would change the file's size.
  options.host = HostChoice{HostChoice::Kind::kMzStub, {}, {}, 700};
  BuildResult demo = BuildDocument(LISEZMOI_DEMO_SOURCE, options);
  ASSERT_TRUE(demo.ok) << Messages(demo);
  ExpectRoundTrip(demo.document.bytes, state::kDefaultScrambleKey);

  // Its source reads back as its author wrote it: tags, buttons, codes.
  Decompiled d = Decompile(demo.document.bytes, state::kDefaultScrambleKey);
  for (const char* expected :
       {":: Décor\n", "@background 1\n", "  boutons, comme [Sommaire] ou [Aide/Help].\n",
        "[Un fond|Décor]", "@alias Retour==Sommaire\n", "@title  Sommaire {}\n", "{1E}jaune{1F}",
        "@reader mz-stub 700\n"})
    EXPECT_NE(d.source.find(expected), std::string::npos) << expected;
  EXPECT_EQ(d.source.find("@tolerant"), std::string::npos) << "the demo holds no mistake";
  EXPECT_EQ(d.source.find("@bytes"), std::string::npos);
  EXPECT_TRUE(d.notes.empty());
}

// A document whose host is an ELF reader builds behind that reader.
// This test program stands for a Linux reader: it carries the readers' mark.
[[gnu::used]] const char kReaderMark[] = "Lisezmoi Reader: documents go behind it";

TEST(RoundTrip, BehindALinuxReader) {
  EXPECT_EQ(document::ReaderMark(), kReaderMark);
  platform::Dos dos;
  // The test program's own file serves as the ELF host.
  std::optional<ByteString> self = ReadWholeFile(dos.ProgramPath());
  ASSERT_TRUE(self);
  DocumentPlan plan;
  plan.host = Host::kExecutable;
  plan.executable = *self;
  plan.chapters = {Chapter::Text("Sommaire").Line("  Le sommaire").End()};
  WrittenDocument doc = WriteDocument(plan);
  ASSERT_EQ(doc.error, "");
  // The rebuild is handed the exact bytes that stand before the document, so the reader in front
  // of it is the same one and the comparison covers the whole file.
  ExpectRoundTrip(doc.bytes, plan.key, ByteString(doc.bytes.substr(0, doc.document_start)));
}

// Random documents: every field, every byte in lines, tags in all their
// forms, shared and stray positions, bytes between chapters, unsorted or
// permuted directories, damaged headers.
class RandomDocuments {
 public:
  // The seed fixes the whole series of documents, because all draws come from this one generator
  // in turn. Adding, removing or reordering a draw changes the documents that follow. The standard
  // leaves the distributions' algorithm open, so another standard library may give another series.
  explicit RandomDocuments(uint32_t seed) : rng_(seed) {}

  DocumentPlan Next() {
    DocumentPlan plan;
    plan.key = Chance(4) ? Byte() : state::kDefaultScrambleKey;
    plan.host = Chance(2) ? Host::kBare : Host::kMzStub;
    if (Chance(3)) {
      plan.host = Host::kExecutable;
      plan.executable = MzStub(static_cast<uint32_t>(Range(32, 1500)));
      // The first 40 bytes stay as MzStub made them, which keeps the MZ header readable; a stub of
      // 40 bytes or fewer is left unchanged.
      for (size_t i = 40; i < plan.executable.size(); ++i) plan.executable[i] = Byte();
    }
    plan.stub_length = static_cast<uint32_t>(Range(32, 2000));
    size_t count = Range(0, 10);
    // RandomChapter sees the chapters made so far, since it may repeat the last one's name. Damage
    // comes after the loop because it counts and reorders the finished list.
    for (size_t i = 0; i < count; ++i) plan.chapters.push_back(RandomChapter(plan));
    Damage(plan);
    return plan;
  }

 private:
  size_t Range(size_t lo, size_t hi) { return std::uniform_int_distribution<size_t>(lo, hi)(rng_); }
  bool Chance(size_t one_in) { return Range(1, one_in) == 1; }
  uint8_t Byte() { return static_cast<uint8_t>(Range(0, 255)); }
  uint16_t Word() { return Chance(4) ? static_cast<uint16_t>(Range(0, 0xFFFF)) : Byte(); }

  // Bytes that mean something in a line come often.
  uint8_t LineByte() {
    static constexpr uint8_t kOften[] = {0x0D, 0x09, 0xFF, 0xF0, 0xFE, '[', ']', '<',
                                         '>',  '|',  ' ',  '{',  '}',  ':', '@', '=',
                                         'a',  0x82, 0xCD, 0x01, 0x7F, '0', 0x0A};
    uint8_t b = Chance(2) ? kOften[Range(0, sizeof kOften - 1)] : Byte();
    // A zero is replaced, so neither Line nor TagLine puts one into a chapter's text.
    return b == 0 ? 'x' : b;
  }

  ByteString Line() {
    ByteString line;
    size_t pieces = Range(0, 8);
    for (size_t i = 0; i < pieces; ++i) {
      uint8_t b = LineByte();
      // One piece in three is a run, mostly of 2 to 9 bytes. One run in six may reach 300, past
      // the 255 that the single count byte of a run code can hold, so such a run cannot be one
      // code.
      line.append(Chance(3) ? Range(2, Chance(6) ? 300 : 9) : 1, b);
    }
    // A leading F0 makes an ordinary line begin the way TagLine's lines do.
    if (Chance(8)) line.insert(0, 1, Chance(2) ? 0xFE : 0xF0);
    return line;
  }

  ByteString TagLine() {
    static constexpr std::string_view kLetters[] = {"TIT",
                                                    "AUT",
                                                    "DAT",
                                                    "PDT",
                                                    "SVT",
                                                    "NOT",
                                                    "BRO",
                                                    "NBL",
                                                    "AL1",
                                                    "AL2",
                                                    "AL0",
                                                    "XYZ",
                                                    "A\x01"
                                                    "Z"};
    ByteString t{0xF0};
    t += ByteString(state::AsBytes(kLetters[Range(0, std::size(kLetters) - 1)]));
    // The form is drawn apart from the letters, so tags also get text that does not suit them,
    // such as NBL with " A==B" or AL1 with " 60".
    switch (Range(0, 4)) {
      case 0:
        break;
      case 1:
        t += ByteString(state::AsBytes(" Sommaire"));
        break;
      case 2:
        t += ByteString(state::AsBytes(" A==B"));
        break;
      case 3:
        t += ByteString(state::AsBytes(" 60"));
        break;
      default:
        t.push_back(' ');
        t += Line();
        break;
    }
    return t;
  }

  Chapter RandomChapter(const DocumentPlan& plan) {
    static constexpr uint8_t kKinds[] = {'T', 'T', 'N', 'E', 'I', 'I', 'Z'};
    Chapter c = Chapter::Text("", kKinds[Range(0, std::size(kKinds) - 1)]);
    ByteString name;
    size_t length = Range(1, 20);
    for (size_t i = 0; i < length; ++i) name.push_back(Chance(10) ? ' ' : LineByte());
    // Repeats the previous chapter's name, so that the directory may hold duplicates.
    if (!plan.chapters.empty() && Chance(8))
      name = ByteString(plan.chapters.back().record.ChapterName.View());
    c.record.ChapterName.Assign(state::Bytes(name));
    if (Chance(10)) {
      c.keep_name_bytes = true;
      c.record.ChapterName[Range(0, 19)] = 0;
    }
    RandomFields(c.record);
    if (c.record.PageKind == 'I') {
      c.body.resize(Range(0, 300));
      for (uint8_t& b : c.body) b = Byte();
      // The length claimed in the record may fall short of the body or go beyond it: the body has
      // at most 300 bytes, the claim goes up to 400.
      if (Chance(4)) c.picture_length = static_cast<uint32_t>(Range(0, 400));
    } else {
      size_t lines = Range(0, 12);
      // An early end mark leaves lines behind the chapter's end, and one chapter in six gets no
      // closing mark below, so reading it may run on into whatever bytes come next.
      if (Chance(6)) c.End();
      for (size_t i = 0; i < lines; ++i) c.Line(Chance(4) ? TagLine() : Line());
      if (!Chance(6)) c.End();
    }
    if (Chance(8)) c.position = Chance(2) ? static_cast<uint32_t>(Range(0, 5000)) : 0xFFFFFF00u;
    // The record drawn above, with its name, fields and position, is dropped; its data stays in
    // the plan as bytes that no record lists.
    if (Chance(8)) return Chapter::Unlisted(c.body);
    return c;
  }

  void RandomFields(state::ChapterRecord& r) {
    if (Chance(3)) return;  // the writer's own frame and colours
    r.Reserved = Chance(4) ? Byte() : 0;
    r.Background = Chance(4) ? Byte() : 0;
    r.FrameKind = Byte();
    r.FrameShadow = Byte();
    r.FrameTop = Word(), r.FrameLeft = Word(), r.FrameBottom = Word(), r.FrameRight = Word();
    r.FrameAttrTopLeft = Word(), r.FrameAttrBottomRight = Word(), r.TextAttr = Word();
    r.SelectedButtonAttr = Word(), r.ButtonAttr = Word();
    r.Printable = Word();
    r.CounterRow = Word(), r.CounterColumn = Word(), r.CounterAttr = Word();
    r.TitleRow = Word(), r.TitleColumn = Word(), r.TitleAttr = Word();
    // Half the draws come from LineByte, so the markers are often bytes that Line really writes,
    // and buttons turn up with unusual delimiters. The two may also be the same byte.
    r.ButtonOpen = Chance(2) ? Word() : LineByte();
    r.ButtonClose = Chance(2) ? Word() : LineByte();
    r.MarkersShown = Byte();
  }

  void Damage(DocumentPlan& plan) {
    size_t listed = 0;
    for (const Chapter& c : plan.chapters) listed += c.listed ? 1 : 0;
    if (Chance(6)) plan.unsorted = true;
    if (Chance(6) && listed > 0) {
      // The order holds indexes into plan.chapters and skips unlisted ones, which have no record:
      // with the middle one of three unlisted, it is a shuffle of 0 and 2.
      std::vector<size_t> order;
      for (size_t i = 0; i < plan.chapters.size(); ++i)
        if (plan.chapters[i].listed) order.push_back(i);
      std::shuffle(order.begin(), order.end(), rng_);
      plan.directory_order = order;
    }
    if (Chance(8)) plan.banner = ByteString(state::AsBytes("VELUMAR V1.00 autre chose"));
    if (Chance(8)) plan.reserved = ByteString{1, 2, 0, 4, '{', 0};
    if (Chance(8)) plan.dir_end = static_cast<uint32_t>(Range(0, 3000));
    // The cut can fall in the host, the header, the directory or a chapter. It is drawn apart from
    // the other kinds of damage, so several may meet in one document.
    if (Chance(8)) plan.cut_at = Range(0, 4000);
  }

  std::mt19937 rng_;
};

TEST(RoundTrip, RandomDocumentsComeBackByteForByte) {
  RandomDocuments random(20240601);
  int checked = 0;
  for (int i = 0; i < 400; ++i) {
    DocumentPlan plan = random.Next();
    WrittenDocument doc = WriteDocument(plan);
    // Plans that the writer itself refuses are passed over and not counted.
    if (!doc.error.empty()) continue;
    SCOPED_TRACE("document " + std::to_string(i));
    Decompiled d = Decompile(doc.bytes, plan.key);
    if (!d.error.empty()) {
      // Only a file that ends inside its own header cannot be taken apart.
      EXPECT_LT(doc.bytes.size(), doc.document_start + 59u) << d.error;
      continue;
    }
    ExpectRoundTrip(doc.bytes, plan.key);
    ++checked;
    // Stops at the first document that fails, so the report is not buried under later ones.
    if (HasFailure()) break;
  }
  // Guards against a test that passes by skipping: of the 400 plans, at most 99 may be refused or
  // fail to come apart.
  EXPECT_GT(checked, 300);
}

// Lines of long runs keep their run codes in the source, which stays
// within a few times the document's size however far the runs reach;
// records sharing one chapter's data, or pointing into its lines, come back.
TEST(RoundTrip, LongRunsAndSharedDataStayInProportionToTheDocument) {
  ByteString runs;
  // The line takes 70 * 3 = 210 bytes but stands for 70 * 255 = 17,850 characters. The 200 copies
  // below hold 42,000 bytes, and written out in full they would fill 3,570,000.
  for (int i = 0; i < 70; ++i) runs += ByteString{state::kRunEscape, 255, 'x'};
  Chapter summary = Chapter::Text("Sommaire");
  // A short run is spelled out in the source as 40 equals signs, while the runs of 255 stay as
  // codes; both are checked below.
  summary.Line(ByteString{' ', ' ', state::kRunEscape, 40, '='} +
               ByteString(state::AsBytes(" un filet lisible")));
  for (int i = 0; i < 200; ++i) summary.Line(runs);
  summary.End();
  DocumentPlan plan;
  plan.chapters.push_back(std::move(summary));
  const WrittenDocument first = WriteDocument(plan);
  ASSERT_EQ(first.error, "");
  const uint32_t data = first.document_start + 59 + 66;  // the summary's position
  for (int i = 0; i < 300; ++i) {
    Chapter c = Chapter::Text("Part " + std::to_string(i));
    c.position = data + (i % 3 == 0 ? 0 : static_cast<uint32_t>(i) * 211 % 40000);
    plan.chapters.push_back(std::move(c));
  }
  const WrittenDocument doc = WriteDocument(plan);
  ASSERT_EQ(doc.error, "");
  Decompiled d = Decompile(doc.bytes, plan.key);
  ASSERT_EQ(d.error, "");
  // A code such as {255*x} has 7 characters for 3 stored bytes, which fits within a factor of
  // four; the runs written out would not.
  EXPECT_LT(d.source.size(), 4 * doc.bytes.size());
  EXPECT_NE(d.source.find("  " + std::string(40, '=') + " un filet lisible"), std::string::npos);
  EXPECT_NE(d.source.find("{255*x}"), std::string::npos);
  ExpectRoundTrip(doc.bytes, plan.key);
}

// A script line holds no buttons: its "|" comes back as a "|", and an F0h
// byte (which a text line's button would hide its target behind) as a code.
TEST(RoundTrip, AScriptLineWithBarsAndF0h) {
  DocumentPlan plan;
  plan.chapters = {Chapter::Text("Sommaire").Line("un").End(),
                   Chapter::Text("Script", state::kKindScript)
                       .Line("*echo [a|b] | wc")
                       .Line(ByteString(state::AsBytes("ECRIT 1 1 7 [x")) + ByteString{0xF0} +
                             ByteString(state::AsBytes("y]")))
                       .End()};
  WrittenDocument doc = WriteDocument(plan);
  Decompiled d = Decompile(doc.bytes, plan.key);
  ASSERT_EQ(d.error, "");
  // The newlines on both sides pin the whole line, so nothing may be added before or after it.
  EXPECT_NE(d.source.find("\n*echo [a|b] | wc\n"), std::string::npos) << d.source;
  EXPECT_NE(d.source.find("\nECRIT 1 1 7 [x{xF0}y]\n"), std::string::npos) << d.source;
  ExpectRoundTrip(doc.bytes, plan.key);
}

TEST(RoundTrip, WhatCannotBeTakenApartSaysWhy) {
  // The MZ case claims 65,535 pages with 511 bytes in the last: 65,534 * 512 + 511 = 33,553,919
  // bytes, so its document would start far beyond the 6 bytes there are. The "#!" case is long
  // enough for a header after its 100 bytes, so its refusal comes from the missing signature
  // instead.
  struct Case {
    const char* what;
    ByteString bytes;
    const char* error;
  } cases[] = {
      {"empty", {}, "ends before the document's header"},
      {"a header cut short", ByteString(state::AsBytes("VELUMAR V2.48 Brumel")),
       "ends before the document's header"},
      {"an MZ header claiming more than the file", ByteString(state::AsBytes("MZ\xFF\x01\xFF\xFF")),
       "ends before the document's header"},
      // Its bytes 2 to 5 read as an image of 100 bytes.
      {"not an executable", ByteString{'#', '!', 100, 0, 1, 0} + ByteString(2000, 'x'),
       "neither an MZ nor an ELF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Decompiled d = Decompile(c.bytes, state::kDefaultScrambleKey);
    EXPECT_NE(d.error.find(c.error), std::string::npos) << d.error;
  }
}

// Bytes no record reaches are named, kept, and read the same once rebuilt.
TEST(RoundTrip, UnreachedBytesAreNamedAndKept) {
  DocumentPlan plan;
  plan.host = Host::kMzStub;
  plan.chapters = {Chapter::Text("Sommaire").Line("un").End(),
                   Chapter::Unlisted(ByteString(state::AsBytes("??junk??"))),
                   Chapter::Text("Suite").Line("deux").End()};
  WrittenDocument doc = WriteDocument(plan);
  Decompiled d = Decompile(doc.bytes, plan.key);
  ASSERT_EQ(d.error, "");
  // Exactly one note: the two listed chapters account for the rest. The ASSERT also protects the
  // indexing below.
  ASSERT_EQ(d.notes.size(), 1u);
  EXPECT_NE(d.notes[0].find("8 bytes at"), std::string::npos) << d.notes[0];
  EXPECT_NE(d.notes[0].find("reached by no record"), std::string::npos);
  EXPECT_NE(d.source.find("@bytes 3F3F6A756E6B3F3F\n"), std::string::npos) << d.source;
  ExpectRoundTrip(doc.bytes, plan.key);
}

}  // namespace
}  // namespace tools

// The two commands as their users meet them: options, help, exit codes,
// messages, and the files they write.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/pc/codepage.h"
#include "tests/document/document_fixture.h"
#include "tests/tools/host_fixtures.h"
#include "tools/authoring/build_command.h"
#include "tools/docwriter/docwriter.h"
#include "tools/dump/chapter_dump.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

// What one run of a command gives back. The two streams are kept apart because the tests pin which
// one a message goes to, such as a note on err while the chapter text is on out.
struct Outcome {
  int code;
  std::string out, err;
};

// Runs a command in-process with string streams in place of the console. It fits only the
// three-argument form, so the build command, which also takes an environment, has its own wrapper
// below.
Outcome Run(int (*command)(const std::vector<std::string>&, std::ostream&, std::ostream&),
            const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int code = command(args, out, err);
  return {code, out.str(), err.str()};
}

// The environment is passed in as a value, so a test sets the command's path, PATH or scramble key
// without touching the process's own variables. Left out, the two optional fields are empty.
Outcome BuildCommand(const std::vector<std::string>& args, CommandEnvironment env = {}) {
  std::ostringstream out, err;
  int code = RunBuild(args, out, err, env);
  return {code, out.str(), err.str()};
}

Outcome DumpCommand(const std::vector<std::string>& args) { return Run(RunDump, args); }

// A directory of its own for the test, removed at its end.
struct TempDir {
  // The path has no trailing slash, so callers add "/" before a name. It must be initialised
  // before the body creates the directory.
  TempDir() : path(testdoc::TempPath("dir")) { fs::create_directories(path); }
  ~TempDir() { fs::remove_all(path); }
  // Gives the path of a name in the directory and writes the text there, replacing an earlier
  // file. With empty text no file is made and only the path comes back. The temporary stream
  // closes at the end of its statement, so the bytes are on disk before the caller uses the path.
  std::string File(const std::string& name, const std::string& text = {}) const {
    std::string p = path + "/" + name;
    if (!text.empty()) std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  std::string path;
};

// Reads in binary, byte for byte. A file that can't be opened gives an empty string, so comparing
// with non-empty text also proves that the file is there.
std::string Read(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST(BuildCommand, HelpVersionAndUsage) {
  Outcome help = BuildCommand({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("--reader FILE"), std::string::npos);
  Outcome version = BuildCommand({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_NE(version.out.find("lisezmoi-build "), std::string::npos);
  EXPECT_NE(version.out.find("documents V2.48"), std::string::npos);
  // The first element spells out its type because the list's element type is deduced from it; the
  // bare braces after it then convert. The cases are no arguments, no output, two sources, an
  // unknown option, and a key of 300, more than a byte holds.
  for (const std::vector<std::string>& wrong : {std::vector<std::string>{},
                                                {"doc.lzm"},
                                                {"a.lzm", "b.lzm", "-o", "x"},
                                                {"--frobnicate"},
                                                {"--key", "300", "a", "-o", "b"}}) {
    Outcome o = BuildCommand(wrong);
    // Exit code 2 means the command line itself is wrong; 1, in the tests below, means that the
    // work asked for failed.
    EXPECT_EQ(o.code, 2) << o.err;
    EXPECT_NE(o.err.find("usage: lisezmoi-build"), std::string::npos);
  }
  // The fields are the command's own path, the PATH list and the text of LISEZMOI_SCRAMBLE_KEY.
  // The test never creates a.lzm: the bad key must be what gets reported, even for a mere check.
  Outcome bad_key = BuildCommand({"--check", "a.lzm"}, {"", std::nullopt, std::string("zz")});
  EXPECT_EQ(bad_key.code, 2);
  EXPECT_NE(bad_key.err.find("LISEZMOI_SCRAMBLE_KEY=\"zz\" is not a key"), std::string::npos);
}

TEST(BuildCommand, BuildsBehindTheReaderNextToItOrSaysWhatIsWrong) {
  TempDir dir;
  std::string source =
      dir.File("doc.lzm", ":: Sommaire\n  [Introduction]\n:: Introduction\n  Bonjour\n");
  // A stand-in for the reader beside the command: an MZ program will do.
  ByteString stub = MzStub(1000);
  std::string reader = dir.File(kReaderName, std::string(stub.begin(), stub.end()));
  CommandEnvironment env{dir.path + "/lisezmoi-build", std::nullopt, std::nullopt};
  EXPECT_EQ(FindDefaultReader(env), reader);
  Outcome built = BuildCommand({source, "-o", dir.path + "/out"}, env);
  ASSERT_EQ(built.code, 0) << built.err;
  std::string out = Read(dir.path + "/out");
  EXPECT_EQ(out.substr(0, 1000), std::string(stub.begin(), stub.end()));
  EXPECT_EQ(out.substr(1000, 13), "VELUMAR V2.48");
  // Behind a DOS program the file is none this system runs; behind an ELF
  // reader it is, and it is made executable.
  auto executable = [](const std::string& path) {
    return (fs::status(path).permissions() & fs::perms::owner_exec) != fs::perms::none;
  };
  EXPECT_FALSE(executable(dir.path + "/out"));
  ByteString elf = ReaderHost();
  std::string linux_reader = dir.File("elf-reader", std::string(elf.begin(), elf.end()));
  ASSERT_EQ(BuildCommand({"--reader", linux_reader, source, "-o", dir.path + "/linux"}, env).code,
            0);
  EXPECT_TRUE(executable(dir.path + "/linux"));

  // On PATH when not beside it; none at all is an error, unless the
  // document goes elsewhere.
  CommandEnvironment on_path{"/nowhere/lisezmoi-build", "/also/nowhere:" + dir.path, std::nullopt};
  EXPECT_EQ(FindDefaultReader(on_path), reader);
  CommandEnvironment nothing{"/nowhere/lisezmoi-build", std::nullopt, std::nullopt};
  Outcome missing = BuildCommand({source, "-o", dir.path + "/out2"}, nothing);
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("no reader to put the document behind"), std::string::npos);
  EXPECT_EQ(BuildCommand({"--bare", source, "-o", dir.path + "/bare"}, nothing).code, 0);
  EXPECT_EQ(Read(dir.path + "/bare").substr(0, 13), "VELUMAR V2.48");
  EXPECT_EQ(BuildCommand({"--mz-stub", source, "-o", dir.path + "/stub"}, nothing).code, 0);
  EXPECT_EQ(Read(dir.path + "/stub").substr(0, 2), "MZ");

  std::string wrong = dir.File("wrong.lzm", ":: Sommaire\n  [Ailleurs]\n@frobnicate\n");
  Outcome errors = BuildCommand({"--check", wrong}, nothing);
  EXPECT_EQ(errors.code, 1);
  EXPECT_EQ(
      errors.err,
      wrong +
          ":2:3: error: the button \"Ailleurs\" leads to \"Ailleurs\", which is not a chapter\n" +
          wrong +
          ":3:1: error: unknown directive @frobnicate (a text line that starts with \"@\" is "
          "written {x40}...)\n")
      << "in the order of the source";
  EXPECT_FALSE(fs::exists(dir.path + "/wrong"));
}

// A reader whose header claims more than its file, or no image at all, is
// refused rather than padded to its claim or dropped.
TEST(BuildCommand, RefusesAReaderWhoseImageItsFileDoesNotHold) {
  TempDir dir;
  std::string source = dir.File("doc.lzm", ":: Sommaire\n  Bonjour\n");
  struct Case {
    const char* what;
    ByteString reader;
    const char* why;
  } cases[] = {
      {"MZ, FFFFh full pages", MzHost(0, 0xFFFF, 106),
       "damaged or cut short: its header gives it an image of 33553920 bytes, the file holds "
       "106\n"},
      {"ELF, no section table", ElfHost(0, 0, 128),
       "an executable whose header gives it an image of 0 bytes"},
      {"a Linux program that is no reader", ElfHost(64, 1, 128),
       "a Linux program but no lisezmoi reader: it would never show the document"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string reader = dir.File("reader", std::string(c.reader.begin(), c.reader.end()));
    Outcome o = BuildCommand({"--reader", reader, source, "-o", dir.path + "/out"});
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.err.find("lisezmoi-build: error: the reader \"" + reader + "\" is "), 0u) << o.err;
    EXPECT_NE(o.err.find(c.why), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(dir.path + "/out"));
  }
}

TEST(DumpCommand, HelpAndVersion) {
  Outcome help = DumpCommand({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("--decompile DIR FILE"), std::string::npos);
  EXPECT_NE(DumpCommand({"--version"}).out.find("lisezmoi-dump "), std::string::npos);
  // "d" is taken as the directory, which leaves no document to read. The next line asks for two
  // exports at once, which is refused as a usage error too.
  EXPECT_EQ(DumpCommand({"--decompile", "d"}).code, 2);
  EXPECT_EQ(DumpCommand({"--pictures", "d", "--decompile", "e", "f"}).code, 2);
}

TEST(DumpCommand, GuessKeySaysTheKeyAndHowSure) {
  TempDir dir;
  DocumentPlan plan;
  plan.key = 0x5A;
  // Both chapters are closed with End, which is what the guess counts: 2 of 2 reach their end line
  // under the right key.
  plan.chapters = {Chapter::Text("Sommaire").Line("un").End(),
                   Chapter::Text("Suite").Line("deux").End()};
  ASSERT_EQ(SaveDocument(dir.path + "/doc", plan), "");
  Outcome guessed = DumpCommand({"--guess-key", dir.path + "/doc"});
  EXPECT_EQ(guessed.code, 0) << guessed.err;
  EXPECT_NE(guessed.out.find("key 0x5A (90): 2 of 2 chapters read to their end line"),
            std::string::npos)
      << guessed.out;
  EXPECT_NE(guessed.out.find("\nsure; the reader reads it with 0x5A (90)"), std::string::npos)
      << guessed.out;

  Chapter noise = Chapter::Text("Sommaire");
  // Repeatable noise with no end line after it. As 251 is prime, the values pass through 0 to 250
  // before repeating: 0, 138, 25 and so on. The largest product, 2999 * 7919, is about 23.7
  // million and fits an int.
  for (int i = 0; i < 3000; ++i) noise.body += static_cast<uint8_t>(i * 7919 % 251);
  plan.chapters = {noise};
  ASSERT_EQ(SaveDocument(dir.path + "/noise", plan), "");
  Outcome refused = DumpCommand({"--guess-key", dir.path + "/noise"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("no key reads any of the first 1 chapters"), std::string::npos)
      << refused.err;
  EXPECT_EQ(DumpCommand({"--guess-key", "--decompile", "d", "f"}).code, 2);
}

// With no key given, the dump reads a document as the reader does: with
// the key its first chapters show when the default reads none of them, and
// says so; a key given is used as it is.
TEST(DumpCommand, WithoutAKeyReadsWithTheKeyTheReaderWouldTake) {
  TempDir dir;
  DocumentPlan plan;
  plan.key = 0x5A;
  plan.chapters = {Chapter::Text("Sommaire").Line("un").End(),
                   Chapter::Text("Suite").Line("deux").End()};
  ASSERT_EQ(SaveDocument(dir.path + "/doc", plan), "");
  // A chapter title after the file prints that chapter. The note about the key goes to err, so out
  // can be used as the text alone.
  Outcome guessed = DumpCommand({dir.path + "/doc", "Suite"});
  EXPECT_EQ(guessed.code, 0) << guessed.err;
  EXPECT_NE(guessed.out.find("deux"), std::string::npos) << guessed.out;
  EXPECT_NE(guessed.err.find("note: read with the key 0x5A (90)"), std::string::npos)
      << guessed.err;
  // 156 is 0x9C, not the 0x5A the document was saved with. The run still exits with 0, but the
  // text doesn't come out as "deux" and there is no note: a given key isn't corrected.
  Outcome given = DumpCommand({"--key", "156", dir.path + "/doc", "Suite"});
  EXPECT_EQ(given.code, 0) << given.err;
  EXPECT_EQ(given.out.find("deux"), std::string::npos) << given.out;
  EXPECT_EQ(given.err.find("note: read with"), std::string::npos) << given.err;
  Outcome decompiled = DumpCommand({"--decompile", dir.path + "/src", dir.path + "/doc"});
  EXPECT_EQ(decompiled.code, 0) << decompiled.err;
  EXPECT_NE(Read(dir.path + "/src/document.lzm").find("\n:: Suite\ndeux\n"), std::string::npos)
      << Read(dir.path + "/src/document.lzm");
}

// The document shared by the export tests: an 800-byte program in front, a text chapter, two
// pictures, and four bytes that no record lists. Changing the sizes, titles or junk breaks the
// figures and file names expected below.
DocumentPlan WithPicturesAndJunk() {
  DocumentPlan plan;
  plan.host = Host::kExecutable;
  plan.executable = MzStub(800);
  plan.executable[100] = 0x42;  // a DOS program of its own, not the writer's stub
  plan.chapters = {Chapter::Text("Sommaire").Line("  [Logo]").End(),
                   Chapter::Picture("Logo", ByteString(state::AsBytes("\x0A\x05\x01 a picture"))),
                   Chapter::Unlisted(ByteString(state::AsBytes("junk"))),
                   Chapter::Picture("Logo 2", ByteString(state::AsBytes("\x0A\x05\x01 another")))};
  return plan;
}

TEST(DumpCommand, ListsTheBytesNoRecordReaches) {
  TempDir dir;
  std::string doc = dir.path + "/doc.exe";
  ASSERT_EQ(SaveDocument(doc, WithPicturesAndJunk()), "");
  Outcome list = DumpCommand({doc});
  // Unreached bytes are only a warning, so the listing still succeeds. The 4 is the length of
  // "junk".
  EXPECT_EQ(list.code, 0);
  EXPECT_NE(list.out.find("warning: 4 bytes at "), std::string::npos) << list.out;
  EXPECT_NE(list.out.find(" are reached by no record\n"), std::string::npos);
}

TEST(DumpCommand, ExtractsPicturesAndDecompilesIntoADirectory) {
  TempDir dir;
  std::string doc = dir.path + "/doc.exe";
  ASSERT_EQ(SaveDocument(doc, WithPicturesAndJunk()), "");

  Outcome pictures = DumpCommand({"--pictures", dir.path + "/pics", doc});
  ASSERT_EQ(pictures.code, 0) << pictures.err;
  EXPECT_EQ(Read(dir.path + "/pics/Logo.pcx"), "\x0A\x05\x01 a picture");
  EXPECT_EQ(Read(dir.path + "/pics/Logo_2.pcx"), "\x0A\x05\x01 another");
  EXPECT_NE(pictures.out.find("2 pictures"), std::string::npos);

  Outcome decompiled = DumpCommand({"--decompile", dir.path + "/src", doc});
  ASSERT_EQ(decompiled.code, 0) << decompiled.err;
  EXPECT_NE(decompiled.out.find("they build back into the same file"), std::string::npos);
  EXPECT_NE(decompiled.err.find("note: 4 bytes at"), std::string::npos) << decompiled.err;
  std::string source = Read(dir.path + "/src/document.lzm");
  EXPECT_NE(source.find("@reader reader.exe\n"), std::string::npos) << source;
  EXPECT_NE(source.find(":: Logo\n@picture Logo.pcx\n"), std::string::npos) << source;
  EXPECT_EQ(Read(dir.path + "/src/reader.exe").size(), 800u);

  Outcome rebuilt = BuildCommand({dir.path + "/src/document.lzm", "-o", dir.path + "/again.exe"});
  ASSERT_EQ(rebuilt.code, 0) << rebuilt.err;
  EXPECT_EQ(Read(dir.path + "/again.exe"), Read(doc));

  Outcome not_a_document =
      DumpCommand({"--decompile", dir.path + "/x",
                   dir.File("text", std::string("#!\x64\0\x01\0", 6) + std::string(200, 'x'))});
  EXPECT_EQ(not_a_document.code, 1);
  EXPECT_NE(not_a_document.err.find("is not a lisezmoi document"), std::string::npos)
      << not_a_document.err;
}

// An export never replaces what is already there unless told to, and then
// replaces a link itself, not the file it points at.
TEST(DumpCommand, ExportsKeepFilesAlreadyThereWithoutForce) {
  TempDir dir;
  std::string doc = dir.path + "/doc.exe";
  ASSERT_EQ(SaveDocument(doc, WithPicturesAndJunk()), "");
  const std::string src = dir.path + "/src", pics = dir.path + "/pics";
  ASSERT_EQ(DumpCommand({"--decompile", src, doc}).code, 0);
  ASSERT_EQ(DumpCommand({"--pictures", pics, doc}).code, 0);
  std::ofstream(src + "/document.lzm") << "edited by its author";
  const std::string outside = dir.File("outside", "not to be touched");
  fs::remove(src + "/reader.exe");
  fs::create_symlink(outside, src + "/reader.exe");

  Outcome again = DumpCommand({"--decompile", src, doc});
  EXPECT_EQ(again.code, 1);
  EXPECT_EQ(again.err,
            "lisezmoi-dump: " + src + "/document.lzm: already there; --force replaces it\n");
  EXPECT_EQ(Read(src + "/document.lzm"), "edited by its author");
  Outcome pictures = DumpCommand({"--pictures", pics, doc});
  EXPECT_EQ(pictures.code, 1);
  EXPECT_EQ(pictures.err,
            "lisezmoi-dump: " + pics + "/Logo.pcx: already there; --force replaces it\n");

  Outcome forced = DumpCommand({"--force", "--decompile", src, doc});
  EXPECT_EQ(forced.code, 0) << forced.err;
  EXPECT_NE(Read(src + "/document.lzm"), "edited by its author");
  EXPECT_FALSE(fs::is_symlink(src + "/reader.exe"));
  EXPECT_EQ(Read(src + "/reader.exe").size(), 800u);
  EXPECT_EQ(Read(outside), "not to be touched");
  EXPECT_EQ(DumpCommand({"--pictures", pics, "--force", doc}).code, 0);
}

// The build reads its sources, includes, pictures and reader before it writes:
// an output that is one of them is refused, whatever its spelling.
TEST(BuildCommand, NeverWritesOverAFileItReads) {
  TempDir dir;
  const std::string source = dir.File(
      "guide.lzm", ":: Sommaire\n  [Logo]\n@include part.lzm\n:: Logo\n@picture logo.pcx\n");
  const std::string part = dir.File("part.lzm", ":: Partie\n  une partie\n");
  const std::string picture = dir.File("logo.pcx", "\x0A\x05\x01 a picture");
  ByteString elf = ReaderHost();
  const std::string reader = dir.File("reader", std::string(elf.begin(), elf.end()));
  for (const std::string& output : {source, dir.path + "/./part.lzm", picture, reader}) {
    SCOPED_TRACE(output);
    Outcome run = BuildCommand({"--reader", reader, source, "-o", output});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("lisezmoi-build: -o " + output + " would write over "),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(", which the build reads: give -o another file\n"), std::string::npos);
  }
  EXPECT_EQ(Read(source).substr(0, 11), ":: Sommaire");
  EXPECT_EQ(Read(part), ":: Partie\n  une partie\n");
  EXPECT_EQ(Read(picture), "\x0A\x05\x01 a picture");
  EXPECT_EQ(Read(reader), std::string(elf.begin(), elf.end()));
  EXPECT_EQ(BuildCommand({"--reader", reader, source, "-o", dir.path + "/guide"}).code, 0);
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir.path)) files += entry.exists() ? 1 : 0;
  EXPECT_EQ(files, 5) << "the output and nothing left beside it";
}

// A link planted in the directory under a name the export makes takes
// that name: without --force the export names it and writes nothing, and
// the file it points at is never written.
TEST(DumpCommand, ExportsWriteNoFileThroughALink) {
  TempDir dir;
  std::string doc = dir.path + "/doc.exe";
  ASSERT_EQ(SaveDocument(doc, WithPicturesAndJunk()), "");
  const std::string outside = dir.File("outside", "keep me");
  for (const char* mode : {"--pictures", "--decompile"}) {
    SCOPED_TRACE(mode);
    const bool pictures = std::string(mode) == "--pictures";
    const std::string out = dir.path + "/" + (pictures ? "pics" : "src");
    const std::string planted = out + (pictures ? "/Logo_2.pcx" : "/reader.exe");
    fs::create_directories(out);
    fs::create_symlink(outside, planted);
    Outcome o = DumpCommand({mode, out, doc});
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.err, "lisezmoi-dump: " + planted + ": already there; --force replaces it\n");
    EXPECT_EQ(Read(outside), "keep me");
    EXPECT_FALSE(fs::exists(out + (pictures ? "/Logo.pcx" : "/document.lzm")))
        << "nothing is written when a name is taken";
    EXPECT_EQ(DumpCommand({"--force", mode, out, doc}).code, 0);
    EXPECT_FALSE(fs::is_symlink(planted));
    EXPECT_EQ(Read(outside), "keep me");
  }
}

// Names from the command line or a source are echoed with their control
// characters written as codes: none reaches the terminal.
TEST(Commands, NamesAreEchoedWithTheirControlCharactersEscaped) {
  TempDir dir;
  std::string doc = dir.path + "/doc.exe";
  ASSERT_EQ(SaveDocument(doc, WithPicturesAndJunk()), "");
  // A terminal title sequence, then C2 9B, the UTF-8 form of control character U+009B, and a lone
  // FF, which isn't valid UTF-8. The control character is shown by its code point, {x9B}, and the
  // stray byte by its value, {xFF}.
  Outcome dumped = DumpCommand({doc, "\x1B]0;titre\x07\xC2\x9B\xFF"});
  EXPECT_EQ(dumped.code, 1);
  EXPECT_NE(dumped.err.find("{x1B}]0;titre{x07}{x9B}{xFF}: not a chapter of this document"),
            std::string::npos)
      << dumped.err;
  // ESC [2J clears a terminal's screen; here it stands where a directive's name is expected, so
  // the error message has to quote it.
  const std::string source = dir.File("main.lzm", ":: Sommaire\n@\x1B[2J\n");
  Outcome built = BuildCommand({"--bare", source, "-o", dir.path + "/out"});
  EXPECT_EQ(built.code, 1);
  EXPECT_NE(built.err.find("unknown directive @{x1B}[2J"), std::string::npos) << built.err;
  for (const std::string& text : {dumped.err, built.err})
    EXPECT_EQ(text.find_first_of("\x1B\x07"), std::string::npos);
}

// A hostile name in each message that quotes one (a file, an include, a
// chapter named twice, the reader): shown with its control characters as
// codes and the rest kept, and no ESC, BEL or C1 byte in the messages.
TEST(Commands, EveryMessageThatQuotesANameEscapesIt) {
  TempDir dir;
  const std::string hostile = "n\x1B]0;T\x07o\x1B]52;c;SGVsbG8=\x07\xC2\x9B\x7F\xC3\xA9";
  const std::string shown = "n{x1B}]0;T{x07}o{x1B}]52;c;SGVsbG8={x07}{x9B}{x7F}\xC3\xA9";
  const std::string doc = dir.path + "/doc.exe";
  ASSERT_EQ(SaveDocument(doc, WithPicturesAndJunk()), "");
  const std::string good = dir.File("good.lzm", ":: Sommaire\nun\n");
  struct Case {
    const char* what;
    Outcome run;
  };
  const Case cases[] = {
      {"dump: a missing file", DumpCommand({dir.path + "/" + hostile})},
      {"dump: a file without a document", DumpCommand({dir.File(hostile, "no document")})},
      {"dump: a missing chapter", DumpCommand({doc, hostile})},
      {"build: an include",
       BuildCommand(
           {"--check", dir.File("inc.lzm", ":: Sommaire\nun\n@include " + hostile + "\n")})},
      {"build: a chapter named twice",
       BuildCommand({"--check", dir.File("dup.lzm", ":: Sommaire\nun\n:: " + hostile +
                                                        "\ndeux\n:: " + hostile + "\ntrois\n")})},
      {"build: the reader",
       BuildCommand({"--reader", dir.path + "/" + hostile, good, "-o", dir.path + "/out"})},
  };
  for (const Case& c : cases) {
    EXPECT_NE(c.run.code, 0) << c.what;
    EXPECT_NE(c.run.err.find(shown), std::string::npos) << c.what << ": " << c.run.err;
    std::istringstream lines(c.run.err);
    for (std::string line; std::getline(lines, line);)
      EXPECT_EQ(platform::EscapedText(line), line) << c.what;
  }
}

}  // namespace
}  // namespace tools

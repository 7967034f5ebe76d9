// From source to document: chapters with their defaults and directives,
// tags at their place, includes, hosts, and every mistake an author makes
// reported with its file and line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/tools/build_helpers.h"
#include "tools/authoring/record_fields.h"

namespace tools {
namespace {

constexpr const char* kSummary = ":: Sommaire\n  Le sommaire\n";

// "abab...": a text of n bytes that no run compresses.
std::string Alternating(size_t n) {
  // No two neighbours are equal, so the text is stored at its full length: 220 bytes stay 220, one
  // past the 219 the reader takes.
  std::string s;
  for (size_t i = 0; i < n; ++i) s += i % 2 ? 'b' : 'a';
  return s;
}

TEST(Build, APlainChapterNeedsOnlyItsNameAndText) {
  BuildResult r = BuildMain(":: Sommaire\n\n  Bienvenue.\n\n\n:: Décor\n  un\n{}\n\n");
  // An assertion rather than an expectation: without a built document there is nothing for
  // ReadBack to open.
  ASSERT_TRUE(r.ok) << Messages(r);
  ReadBack doc(r.document);
  ASSERT_TRUE(doc.opened);
  ASSERT_TRUE(doc.Load("Sommaire"));
  // A leading blank line is text; the blank lines before the next chapter
  // are not.
  EXPECT_EQ(doc.Lines(), (std::vector<std::string>{"", "  Bienvenue.", "\xFE"}));
  // Apart from its name, the stored record must equal the defaults. The position and the picture
  // length are taken from the result itself, so this comparison does not check them.
  state::ChapterRecord expected = DefaultRecord();
  // Names are padded with spaces to 20 bytes: here 8 letters and 12 spaces.
  expected.ChapterName.Assign(std::string_view("Sommaire            "));
  expected.ChapterPosition = doc.Chapter().ChapterPosition;
  expected.PictureLength = doc.Chapter().PictureLength;
  // The cast compares just the ChapterRecord part, leaving out whatever the descriptor adds to it.
  EXPECT_TRUE(static_cast<const state::ChapterRecord&>(doc.Chapter()) == expected);
  // Names are stored in code page 850; {} keeps an empty last line.
  ASSERT_TRUE(doc.Load("Décor"));
  // The literal is split because the c after \x82 is a hex digit and would be read as part of the
  // escape.
  EXPECT_EQ(doc.Chapter().ChapterName.Str(),
            "D\x82"
            "cor               ");
  // The blank line after {} is dropped, and the empty line that {} stands for is kept. The single
  // byte FEh is the end line that closes the chapter's text.
  EXPECT_EQ(doc.Lines(), (std::vector<std::string>{"  un", "", "\xFE"}));
}

TEST(Build, DirectivesSetEveryFieldOfTheRecord) {
  BuildResult r =
      BuildMain(std::string(kSummary) +
                ":: Note\n"
                "@kind popup\n@frame 1 8,15 16,65\n@shadow yes\n@frame-colours 7F 70\n"
                "@text-colour black on lightgray\n@button-colours 0x011E 4E\n@printable no\n"
                "@counter none\n@title-at 8,18 70\n@markers < > shown\n@reserved 7\n"
                "  <Sommaire>\n");
  ASSERT_TRUE(r.ok) << Messages(r);
  ReadBack doc(r.document);
  ASSERT_TRUE(doc.Load("Note"));
  const state::ChapterDescriptor& c = doc.Chapter();
  EXPECT_EQ(c.PageKind, 'N');
  // Gathered as int so that one failure prints the whole set as numbers. After the style and the
  // shadow, the order is that of the directive: top, left, bottom, right.
  EXPECT_EQ(std::vector<int>(
                {c.FrameKind, c.FrameShadow, c.FrameTop, c.FrameLeft, c.FrameBottom, c.FrameRight}),
            std::vector<int>({1, 1, 8, 15, 16, 65}));
  // A text colour has its background in the high four bits: black (0) on lightgray (7) gives 70h.
  // The button colour 011Eh is wider than a byte and must not be cut.
  EXPECT_EQ(std::vector<int>({c.FrameAttrTopLeft, c.FrameAttrBottomRight, c.TextAttr, c.ButtonAttr,
                              c.SelectedButtonAttr, c.Printable}),
            std::vector<int>({0x7F, 0x70, 0x70, 0x011E, 0x4E, 0}));
  // "@counter none" clears the row, the column and the colour together.
  EXPECT_EQ(std::vector<int>({c.CounterRow, c.CounterColumn, c.CounterAttr, c.TitleRow,
                              c.TitleColumn, c.TitleAttr}),
            std::vector<int>({0, 0, 0, 8, 18, 0x70}));
  EXPECT_EQ(std::vector<int>({c.ButtonOpen, c.ButtonClose, c.MarkersShown, c.Reserved}),
            std::vector<int>({'<', '>', 1, 7}));
}

// A @default counts from the next chapter header on. It stands under Sommaire, which keeps the
// built-in 1Fh; Deux overrides it for itself with 2Ah; Trois gets 4Fh again and not the colour of
// Deux.
TEST(Build, DefaultsApplyToTheChaptersThatFollow) {
  BuildResult r =
      BuildMain(":: Sommaire\n@default text-colour 4F\n:: Deux\n@text-colour 2A\n:: Trois\n");
  ASSERT_TRUE(r.ok) << Messages(r);
  ReadBack doc(r.document);
  for (auto [name, attr] : {std::pair{"Sommaire", 0x1F}, {"Deux", 0x2A}, {"Trois", 0x4F}}) {
    ASSERT_TRUE(doc.Load(name));
    EXPECT_EQ(doc.Chapter().TextAttr, attr) << name;
  }
}

TEST(Build, TagsAreWrittenWhereTheyStandAndReadAsTheReaderReadsThem) {
  std::string aliases;
  // Ten aliases fill the ten places, counted from 1 in the source and from 0 in Aliases.
  for (int i = 1; i <= 10; ++i) aliases += "@alias A" + std::to_string(i) + "==Sommaire\n";
  BuildResult r =
      BuildMain(std::string(kSummary) +
                ":: Chapitre\n"
                "@title  Le titre {}\n@author Moi\n@date 2024-06-01\n@previous Sommaire\n"
                "  une ligne\n"
                "@next Sommaire\n@note Sommaire\n@keybar\n@page-length 60\n@tag XYZ rien\n" +
                aliases);
  ASSERT_TRUE(r.ok) << Messages(r);
  ReadBack doc(r.document);
  ASSERT_TRUE(doc.Load("Chapitre"));
  const state::ChapterDescriptor& c = doc.Chapter();
  // One space after the directive is the separator, so the second one belongs to the title; {}
  // guards the space at the end.
  EXPECT_EQ(c.Title.Str(), " Le titre ");
  EXPECT_EQ(c.Author.Str(), "Moi");
  EXPECT_EQ(c.ChapterDate.Str(), "2024-06-01");
  // The previous and next links come back padded to 20 bytes, as chapter names are, while the
  // note's name comes back bare.
  EXPECT_EQ(c.PrevChapter.Str(), "Sommaire            ");
  EXPECT_EQ(c.NextChapter.Str(), "Sommaire            ");
  EXPECT_EQ(c.NoteChapter.Str(), "Sommaire");
  // Loading the chapter is what turns the bar on, and it does so in the page's window rather than
  // in the descriptor.
  EXPECT_TRUE(doc.vars.Page.Window.BarShown);
  EXPECT_EQ(c.PageLength, 60);
  EXPECT_EQ(c.Aliases[0].Name.Str(), "A1                  ");
  EXPECT_EQ(c.Aliases[9].Name.Str(), "A10                 ") << "the tenth alias is AL0";
  // None of the directive lines shows up as text, not even the one written with @tag.
  EXPECT_EQ(doc.Lines(), (std::vector<std::string>{"  une ligne", "\xFE"}));
  // There is no eleventh place: one alias more makes the build fail.
  EXPECT_NE(BuildMain(std::string(kSummary) + ":: C\n" + aliases + "@alias B==Sommaire\n").ok,
            true);
}

// A script line is a command: "|" is a shell's pipe, even after a "[",
// and stays as written; the lines of a text chapter hide a button's target
// after it.
TEST(Build, AScriptLineKeepsItsBarsWhereAPageHidesATarget) {
  // The "[" of the terminal sequence comes before a bar and must not be taken for an open button.
  // Non is not a chapter, so reading the ECRIT line as a page's button would also bring an error
  // about its target.
  BuildResult r = BuildMain(std::string(kSummary) +
                            ":: Script\n@kind script\n*printf '\\033[1m%s|' x | wc -c\n"
                            "ECRIT 1 1 7 [Oui|Non]\n:: Page\n  [Oui|Sommaire]\n");
  ASSERT_TRUE(r.ok) << Messages(r);
  ReadBack doc(r.document);
  ASSERT_TRUE(doc.Load("Script"));
  EXPECT_EQ(doc.Lines(), (std::vector<std::string>{"*printf '\\033[1m%s|' x | wc -c",
                                                   "ECRIT 1 1 7 [Oui|Non]", "\xFE"}));
  ASSERT_TRUE(doc.Load("Page"));
  // In the page the bar is stored as the byte F0h, which parts the label from the hidden target.
  EXPECT_EQ(doc.Lines(), (std::vector<std::string>{"  [Oui\xF0Sommaire]", "\xFE"}));
}

TEST(Build, IncludesAreReadFromTheIncludingFilesDirectory) {
  // A path is resolved against the file that holds the @include and then tidied: from
  // doc/part/one.lzm, "../two.lzm" must become "doc/two.lzm", since FromMemory finds nothing but
  // exact keys.
  BuildResult r = Build({{"doc/main.lzm", ":: Sommaire\n  [Un]\n@include part/one.lzm\n"},
                         {"doc/part/one.lzm", ":: Un\n  [Deux]\n@include ../two.lzm\n"},
                         {"doc/two.lzm", ":: Deux\n  [Sommaire]\n"}});
  ASSERT_TRUE(r.ok) << Messages(r);
  ReadBack doc(r.document);
  EXPECT_TRUE(doc.Load("Deux"));

  BuildResult cycle = Build(
      {{"doc/main.lzm", ":: Sommaire\n@include a.lzm\n"}, {"doc/a.lzm", "@include main.lzm\n"}});
  // The fault is placed at the @include that closes the loop, in a.lzm and not in main.lzm. Column
  // 10 is where the file name starts, after the nine characters of "@include ".
  EXPECT_EQ(Messages(cycle), "doc/a.lzm:1:10: error: \"doc/main.lzm\" includes itself\n");
  BuildResult missing = BuildMain(":: Sommaire\n@include nowhere.lzm\n");
  EXPECT_EQ(Messages(missing), "doc/main.lzm:2:10: error: cannot read \"doc/nowhere.lzm\"\n");
  BuildResult no_source = Build({{"doc/other.lzm", ":: Sommaire\n"}});
  EXPECT_FALSE(no_source.ok);
  EXPECT_EQ(Messages(no_source), "doc/main.lzm: error: cannot read \"doc/main.lzm\"\n")
      << "and nothing about what it would hold";
}

// Every mistake, with its message at its file and line. @tolerant builds
// the document anyway.
TEST(Build, AuthorMistakesAreReportedWhereTheyAre) {
  // Lines and columns count from 1: in "  voir [Ailleurs]" seven characters stand before the
  // bracket, so the button is at column 8. A fault of the whole document, such as a missing
  // summary, has no line. A bad default is placed at its @default line, not at the chapter that
  // inherits it.
  struct Case {
    std::string source;
    std::string message;
  } cases[] = {
      {":: Sommaire\n:: Sommaire\n",
       "doc/main.lzm:2: error: a chapter named \"Sommaire\" comes before, at doc/main.lzm:1"},
      {":: Sommaire\n:: Un nom bien trop long\n",
       "doc/main.lzm:2: error: the chapter name \"Un nom bien trop long\" is 21 bytes long; a name "
       "holds at most 20"},
      {":: Sommaire\n  voir [Ailleurs]\n",
       "doc/main.lzm:2:8: error: the button \"Ailleurs\" leads to \"Ailleurs\", which is not a "
       "chapter"},
      {":: Sommaire\n\n  voir [ici|Là-bas]\n",
       "doc/main.lzm:3:8: error: the button \"ici\" leads to \"Là-bas\", which is not a chapter"},
      {":: Sommaire\n  [pas fermé\n",
       "doc/main.lzm:2:3: error: the button \"pas fermé\" is not closed on its line"},
      {":: Accueil\n",
       "doc/main.lzm: error: no chapter is named \"Sommaire\": the reader's summary key and its "
       "start need it"},
      {":: Sommaire\n@frame 2 1,1 25,81\n",
       "doc/main.lzm:2:8: error: the frame (1,1)-(25,81) is off the 80 x 25 screen"},
      {"@default frame 0 0,0 27,81\n:: Sommaire\n",
       "doc/main.lzm:1: error: the frame (0,0)-(27,81) is off the 80 x 25 screen"},
      // A chapter keeps the place of the default it was read under.
      {"@default frame 0 0,0 27,81\n:: Sommaire\n@default frame 2 1,1 24,80\n:: Suite\n",
       "doc/main.lzm:1: error: the frame (0,0)-(27,81) is off the 80 x 25 screen"},
      {":: Sommaire\n@frame 1 5,5 6,40\n",
       "doc/main.lzm:2:8: error: the frame (5,5)-(6,40) leaves no room for text"},
      {":: Sommaire\n@counter 26,1 1B\n",
       "doc/main.lzm:2:10: error: the line counter at (26,1) is off the 80 x 25 screen"},
      {":: Sommaire\n" + Alternating(220) + "\n",
       "doc/main.lzm:2: error: this line is 220 bytes long once stored; the reader cuts lines "
       "after 219"},
      {":: Sommaire\n@background 7\n",
       "doc/main.lzm:2:13: error: background 7 needs a chapter named \"Fond007\""},
      {":: Sommaire\n@next Suite\n",
       "doc/main.lzm:2:7: error: @next leads to \"Suite\", which is not a chapter"},
      {":: Sommaire\n@alias Aide==Aide/Help\n",
       "doc/main.lzm:2:8: error: the alias \"Aide\" leads to \"Aide/Help\", which is not a "
       "chapter"},
      {":: Sommaire\n@previous Un nom bien trop long\n",
       "doc/main.lzm:2: error: the name \"Un nom bien trop long\" is 21 bytes long; a chapter name "
       "holds at most 20"},
      {":: Sommaire\n:: S\n@kind script\nCLS 7\n  bouton Entracte\n",
       "doc/main.lzm:5:3: error: BOUTON leads to \"Entracte\", which is not a chapter"},
      {":: Sommaire\n:: S\n@kind script\nEXTRAIT\n",
       "doc/main.lzm:4:1: error: EXTRAIT names no chapter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    BuildResult r = BuildMain(c.source);
    EXPECT_FALSE(r.ok);
    // The newline pins down the end of the message; other messages may stand around it.
    EXPECT_NE(Messages(r).find(c.message + "\n"), std::string::npos) << Messages(r);
    // The added first line moves the others down by one, so this second build is checked for a
    // warning and not for the exact message.
    BuildResult tolerant = BuildMain("@tolerant\n" + c.source);
    EXPECT_TRUE(tolerant.ok) << Messages(tolerant);
    EXPECT_NE(Messages(tolerant).find(": warning: "), std::string::npos);
  }
}

// Every number whose range the format gives, out of it: a mistake on its
// line. The same numbers at the ends of their ranges build.
TEST(Build, NumbersOutOfTheirRangeAreMistakes) {
  const std::string script = ":: Sommaire\n:: S\n@kind script\n";
  // The ranges differ by use. ECRIT takes a colour up to 256, while CLS and CADRE stop at 255; a
  // chapter's frame may have style 0, while CADRE starts at 1. A command typed in small letters is
  // reported by its name in capitals.
  const std::pair<std::string, std::string> cases[] = {
      {":: Sommaire\n@frame 9 1,1 24,80\n",
       "doc/main.lzm:2:8: error: the frame style 9 is not one of 0 to 8 (another draws blanks)"},
      {"@default frame 12 1,1 24,80\n:: Sommaire\n",
       "doc/main.lzm:1: error: the frame style 12 is not one of 0 to 8 (another draws blanks)"},
      {script + "CLS 300\n", "doc/main.lzm:4: error: CLS: the colour 300 is not one of 0 to 255"},
      {script + "ecrit 26 1 7 x\n",
       "doc/main.lzm:4: error: ECRIT: the row 26 is not one of 1 to 25"},
      {script + "ECRIT 0 1 7 x\n", "doc/main.lzm:4: error: ECRIT: the row 0 is not one of 1 to 25"},
      {script + "ECRIT 1 81 7 x\n",
       "doc/main.lzm:4: error: ECRIT: the column 81 is not one of 1 to 80"},
      {script + "ECRIT 1 1 257 x\n",
       "doc/main.lzm:4: error: ECRIT: the colour 257 is not one of 0 to 256"},
      {script + "CADRE 1 1 5 20 7 7 7 9 0\n",
       "doc/main.lzm:4: error: CADRE: the frame style 9 is not one of 1 to 8"},
      {script + "CADRE 1 1 5 20 7 700 7 1 0\n",
       "doc/main.lzm:4: error: CADRE: the colour 700 is not one of 0 to 255"},
      {script + "CADRE 30 1 5 20 7 7 7 1 0\n",
       "doc/main.lzm:4: error: CADRE: the row 30 is not one of 1 to 25"},
      {script + "TEMPO 501\n",
       "doc/main.lzm:4: error: TEMPO: the delay 501 is not one of 0 to 500"},
      {script + "SCROLL 1 90 5 5 1 0\n",
       "doc/main.lzm:4: error: SCROLL: the column 90 is not one of 1 to 80"},
  };
  for (const auto& [source, message] : cases) {
    SCOPED_TRACE(source);
    BuildResult r = BuildMain(source);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(Messages(r).find(message + "\n"), std::string::npos) << Messages(r);
  }
  // Row 25, column 80, colour 256, style 8 and delay 500 are the last values allowed, so a range
  // check that is one too strict fails here although the cases above still pass.
  BuildResult ends = BuildMain(script +
                               "CLS 255\nECRIT 25 80 256 x\nCADRE 1 1 5 20 0 255 7 8 1\nTEMPO 500\n"
                               "SCROLL 25 80 1 1 1 0\n@frame 8 1,1 24,80\n");
  EXPECT_TRUE(ends.ok) << Messages(ends);
}

// Only a space is a blank before a script's command: a line indented by a
// tab runs as a program, which is said, though it is no mistake.
TEST(Build, AScriptLineIndentedByATabIsWarnedOf) {
  BuildResult r =
      BuildMain(":: Sommaire\n:: S\n@kind script\n  CLS 7\n\tECRIT 1 1 7 x\n\tprog arg\n");
  EXPECT_TRUE(r.ok) << Messages(r);
  const std::string warning =
      ": warning: a script line that starts with a tab runs as a program, even when a command "
      "follows: only spaces may come before a command\n";
  EXPECT_EQ(Messages(r), "doc/main.lzm:5" + warning + "doc/main.lzm:6" + warning);
}

// A background's number is padded to three digits to find its chapter, so 12 needs Fond012. In a
// script an alias can stand for a chapter too, and BOUTONSommaire is accepted though no space
// parts the command from the name.
TEST(Build, WhatIsRightIsNotAMistake) {
  // Long runs compress under the limit; an alias resolves a button; the
  // background chapter exists; a frame of style 0 may cover the screen.
  BuildResult r = BuildMain(":: Sommaire\n@alias Aide==Sommaire\n  " + std::string(600, '=') +
                            " [Aide]\n:: Décor\n@background 12\n:: Fond012\n@frame none\n"
                            ":: S\n@kind script\n@alias Ici==Sommaire\nBOUTON Ici\n"
                            "imprime Décor\nBOUTONSommaire\n");
  EXPECT_TRUE(r.ok) << Messages(r);
  // This is stricter than the line above: a warning alone would leave ok true.
  EXPECT_EQ(Messages(r), "");
}

// A summary that takes no commands (a script, a pop-up, an unknown kind) is
// warned of; a text or a picture summary is not.
TEST(Build, ASummaryThatTakesNoCommandsIsWarnedOf) {
  for (const char* kind : {"script", "popup", "Z"}) {
    SCOPED_TRACE(kind);
    BuildResult r = BuildMain(std::string(":: Sommaire\n@kind ") + kind + "\n  x\n");
    // The message is matched up to the kind, so one check serves the three kinds. Whether the
    // build succeeds is not looked at.
    EXPECT_NE(Messages(r).find("doc/main.lzm:2:7: warning: the summary is of kind "),
              std::string::npos)
        << Messages(r);
  }
  EXPECT_EQ(Messages(BuildMain(":: Sommaire\n@kind text\n  x\n")), "");
  // For the picture just this one warning is ruled out; another message would not fail the test.
  EXPECT_EQ(Messages(BuildMain(":: Sommaire\n@kind picture\n@picture-length 0\n"))
                .find("the summary is of kind"),
            std::string::npos);
}

// An include or a picture is read whole only from a regular file of at
// most 1 GB: a device that never ends, a FIFO nobody writes to, or a file
// larger than any document is refused at once, and said why.
TEST(Build, IncludesAndPicturesAreReadOnlyFromRegularFilesOfBoundedSize) {
  // Paths are tidied by the build, as the test of includes shows, and the messages quote them. The
  // directory is put in the same form here so that the expected texts match.
  const std::string dir = std::filesystem::path(testdoc::TempPath("reads")).lexically_normal();
  ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
  const std::string fifo = dir + "/fifo", large = dir + "/large.pcx";
  // Opening a FIFO for reading blocks until a writer comes, and none does here: a build that
  // opened it in the plain way would hang instead of failing.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int fd = ::open(large.c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(fd, 0);
  // One byte past the limit, set through the file's length, so that no gigabyte has to be written.
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kLargestFileRead) + 1), 0);  // sparse
  ::close(fd);
  // These paths are absolute and must be used as they stand, not joined to the directory of the
  // including file.
  const struct {
    std::string directive, message;
  } cases[] = {
      {"@include /dev/zero", "error: cannot read \"/dev/zero\": it is not a regular file"},
      {"@include " + fifo, "fifo\": it is not a regular file"},
      {"@include " + dir, "error: cannot read \"" + dir + "\": it is a directory"},
      {":: Image\n@picture " + large,
       "error: cannot read the picture \"" + large +
           "\": it is larger than the 1 GB a file read whole may hold"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.directive);
    const std::string main = dir + "/main.lzm";
    // The temporary stream is closed at the end of the statement, so the source is complete on
    // disk before the build reads it. Each pass overwrites the source of the one before.
    std::ofstream(main) << ":: Sommaire\n" << c.directive << "\n";
    // The read option stays unset and BuildDocument is called directly, because Build would
    // replace it with files held in memory. The bare host that Build supplies must then be given
    // by hand.
    BuildOptions options;
    options.host = HostChoice{HostChoice::Kind::kBare, {}, {}, 0};
    BuildResult r = BuildDocument(main, options);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(Messages(r).find(c.message), std::string::npos) << Messages(r);
  }
  // The checks in the loop are expectations, which do not leave the test, so a failed case still
  // reaches this removal.
  std::filesystem::remove_all(dir);
}

TEST(Build, SyntaxErrorsAreErrorsEvenWhenTolerant) {
  struct Case {
    std::string source;
    std::string message;
  } cases[] = {
      {"@tolerant\n:: Sommaire\n  neige ☃\n",
       "doc/main.lzm:3:9: error: U+2603 \"☃\" has no place in code page 850"},
      {"@tolerant\n:: Sommaire\n@titel X\n", "doc/main.lzm:3:1: error: unknown directive @titel"},
      {"@tolerant\n  du texte\n", "doc/main.lzm:2: error: text outside a chapter"},
      {"@tolerant\n@frame 2 1,1 24,80\n",
       "doc/main.lzm:2: error: @frame belongs to a chapter (@default frame"},
      {"@tolerant\n:: Sommaire\n@frame 2 1,1\n",
       "doc/main.lzm:3:8: error: @frame: expected STYLE TOP,LEFT BOTTOM,RIGHT"},
      {"@tolerant\n:: Sommaire\n@text-colour pink\n",
       "doc/main.lzm:3:14: error: @text-colour: expected one colour"},
      {"@tolerant\n:: Sommaire\n@alias sans égal\n",
       "doc/main.lzm:3:8: error: an alias is written NAME==TARGET"},
      {"@tolerant\n:: Sommaire\n@keybar oui\n", "doc/main.lzm:3:9: error: @keybar takes no value"},
      {"@tolerant\n:: Sommaire\n@title a{x00}\n",
       "doc/main.lzm:3:9: error: a line cannot hold a NUL byte"},
      {"@tolerant\n:: Sommaire\n@slot 1\n:: B\n",
       "doc/main.lzm:4: error: when one chapter has a @slot, every chapter needs one"},
      {"@tolerant\n:: Sommaire\n@data-of Rien\n",
       "doc/main.lzm:3:10: error: @data-of names no chapter of this document"},
      {"@tolerant\n:: Image\n@picture logo.png\n",
       "doc/main.lzm:3:10: error: cannot read the picture \"doc/logo.png\""},
      {"@tolerant\n:: Image\n@kind picture\n  une ligne\n",
       "doc/main.lzm:4: error: a picture chapter has no lines"},
      {"@tolerant\n::\n", "doc/main.lzm:2: error: a chapter needs a name"},
      {"@tolerant\n@bytes 3F 4\n", "doc/main.lzm:2: error: @bytes: expected pairs of hex digits"},
      {"@tolerant\n@bytes 3G\n", "doc/main.lzm:2: error: @bytes: expected pairs of hex digits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    BuildResult r = BuildMain(c.source);
    EXPECT_FALSE(r.ok);
    // No newline is added to the search, so a case may give just the beginning of its message, as
    // the one for @frame outside a chapter does.
    EXPECT_NE(Messages(r).find(c.message), std::string::npos) << Messages(r);
  }
}

// What word processors and Windows editors put in a source: a byte-order
// mark, typographic characters code page 850 lacks, another encoding.
TEST(Build, EditorsHabitsAreTakenOrExplained) {
  // The three bytes of the mark must be skipped: left in place, they would stand before the "::"
  // that opens the chapter.
  BuildResult bom = BuildMain("\xEF\xBB\xBF" + std::string(kSummary));
  EXPECT_TRUE(bom.ok) << Messages(bom);
  EXPECT_EQ(Messages(bom), "");
  // With Windows line ends as well.
  BuildResult windows = BuildMain("\xEF\xBB\xBF:: Sommaire\r\n@title  Essai \r\n  Le sommaire\r\n");
  ASSERT_TRUE(windows.ok) << Messages(windows);
  ReadBack crlf(windows.document);
  ASSERT_TRUE(crlf.Load("Sommaire"));
  // The title keeps its own trailing space and loses the carriage return behind it.
  EXPECT_EQ(crlf.Chapter().Title.Str(), " Essai ");
  EXPECT_EQ(crlf.Lines(), (std::vector<std::string>{"  Le sommaire", "\xFE"}))
      << "the text, then the end line";

  BuildResult typography = BuildMain(
      ":: Sommaire\n  l’été « chaud » – “oui”… œuvre 5\u00A0€\u202F!\n@title — Œil ‘clos’\n");
  ASSERT_TRUE(typography.ok) << Messages(typography);
  ReadBack doc(typography.document);
  ASSERT_TRUE(doc.Load("Sommaire"));
  // The letters é, « and » exist in code page 850 as 82h, AEh and AFh, so they are stored as such
  // and the warning does not list them. The others become ASCII, sometimes longer: œ gives two
  // letters and € three.
  EXPECT_EQ(doc.Lines()[0], "  l'\x82t\x82 \xAE chaud \xAF - \"oui\"... oeuvre 5 EUR !");
  EXPECT_EQ(doc.Chapter().Title.Str(), "- OEil 'clos'");
  EXPECT_EQ(Messages(typography),
            "doc/main.lzm:2: warning: code page 850 lacks these characters, written as their "
            "nearest equivalent: U+00A0 (no-break space) as \" \", U+0153 \"œ\" as \"oe\", "
            "U+2013 \"–\" as \"-\", U+2019 \"’\" as \"'\", U+201C \"“\" as '\"', U+201D \"”\" "
            "as '\"', U+2026 \"…\" as \"...\", U+202F (narrow no-break space) as \" \", U+20AC "
            "\"€\" as \"EUR\", U+0152 \"Œ\" as \"OE\", U+2014 \"—\" as \"-\", U+2018 \"‘\" as "
            "\"'\"\n")
      << "one warning for the file";

  // E9h followed by a space is not valid UTF-8. The E8h later on the same line is not valid
  // either, but brings no second message.
  BuildResult latin1 = BuildMain(":: Sommaire\n  caf\xE9 cr\xE8me\n  [Ailleurs]\n");
  EXPECT_FALSE(latin1.ok);
  EXPECT_EQ(
      Messages(latin1),
      "doc/main.lzm:2:6: error: not UTF-8 at line 2, column 6: convert it first; for a file "
      "in Latin-1: iconv -f latin1 -t utf-8 doc/main.lzm > doc/main.lzm.utf8 && mv "
      "doc/main.lzm.utf8 doc/main.lzm\n"
      "doc/main.lzm:3:3: error: the button \"Ailleurs\" leads to \"Ailleurs\", which is not a "
      "chapter\n")
      << "once for the file, and the rest is still checked";
  // Its column counts characters: "é" is one.
  BuildResult later = BuildMain(":: Sommaire\n  d\u00E9j\u00E0 vu, long ago, caf\xE9\n");
  // The bad byte comes after 24 characters, which take 26 bytes because é and à take two each. The
  // cut at 56 characters leaves the conversion advice out of the comparison.
  EXPECT_EQ(Messages(later).substr(0, 56),
            "doc/main.lzm:2:25: error: not UTF-8 at line 2, column 25");

  // The length is given because the text holds NULs, where a plain C string would end. FFh FEh is
  // the byte-order mark of little-endian UTF-16.
  BuildResult utf16 = BuildMain(std::string("\xFF\xFE:\0:\0 \0S\0", 10));
  EXPECT_EQ(Messages(utf16),
            "doc/main.lzm: error: written in UTF-16, not UTF-8: convert it first; for a file in "
            "UTF-16: iconv -f utf-16 -t utf-8 doc/main.lzm > doc/main.lzm.utf8 && mv "
            "doc/main.lzm.utf8 doc/main.lzm\n")
      << "and nothing about its lines";

  // A Windows file's quotes (93h, 94h) are controls in Latin-1; a name a
  // shell would split is quoted.
  BuildResult cp1252 = Build({{"doc/main.lzm", ":: Sommaire\n@include d'Anne.lzm\n"},
                              {"doc/d'Anne.lzm", ":: Suite\n  \x93oui\x94\n"}});
  // A shell takes no escapes inside single quotes, so the apostrophe is written '\'': close the
  // quote, add an escaped one, open again. The advice names cp1252 here, where the file with E9h
  // got latin1.
  EXPECT_EQ(Messages(cp1252),
            "doc/d'Anne.lzm:2:3: error: not UTF-8 at line 2, column 3: convert it first; for a "
            "file in CP1252: iconv -f cp1252 -t utf-8 'doc/d'\\''Anne.lzm' > "
            "'doc/d'\\''Anne.lzm.utf8' && mv 'doc/d'\\''Anne.lzm.utf8' 'doc/d'\\''Anne.lzm'\n");
}

// Every error of a line, in the order of the source, with a hint for a
// name a letter or two off.
TEST(Build, EveryErrorInSourceOrderWithHints) {
  BuildResult r = BuildMain(
      ":: Sommaire\n  a}b ☃ {nope}\n@titel X\n@frobnicate\n  [Somaire] [Ailleurs]\n"
      "@author ☃ et {nope}\n");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(
      Messages(r),
      "doc/main.lzm:2:4: error: a lone \"}\": write \"}}\" for a brace\n"
      "doc/main.lzm:2:7: error: U+2603 \"☃\" has no place in code page 850\n"
      "doc/main.lzm:2:9: error: unknown code {nope}\n"
      "doc/main.lzm:3:1: error: unknown directive @titel (did you mean @title?)\n"
      "doc/main.lzm:4:1: error: unknown directive @frobnicate (a text line that starts with "
      "\"@\" is written {x40}...)\n"
      "doc/main.lzm:5:3: error: the button \"Somaire\" leads to \"Somaire\", which is not a "
      "chapter (did you mean \"Sommaire\"?)\n"
      "doc/main.lzm:5:13: error: the button \"Ailleurs\" leads to \"Ailleurs\", which is not a "
      "chapter\n"
      "doc/main.lzm:6:9: error: U+2603 \"☃\" has no place in code page 850\n"
      "doc/main.lzm:6:14: error: unknown code {nope}\n");
}

// An included file's messages come where its @include stands, before the
// including file's later lines; an unclosed button is one fault.
TEST(Build, AnIncludedFilesErrorsComeWhereItIsIncluded) {
  BuildResult r = Build({{"doc/main.lzm", ":: Sommaire\n  [Un\n@include z.lzm\n:: Y\n  [Deux]\n"},
                         {"doc/z.lzm", ":: Z\n  x [Trois]\n"}});
  EXPECT_EQ(
      Messages(r),
      "doc/main.lzm:2:3: error: the button \"Un\" is not closed on its line\n"
      "doc/z.lzm:2:5: error: the button \"Trois\" leads to \"Trois\", which is not a chapter\n"
      "doc/main.lzm:5:3: error: the button \"Deux\" leads to \"Deux\", which is not a "
      "chapter\n");
}

TEST(Build, TheDocumentGoesBehindItsHost) {
  auto start = [](BuildOptions options, const std::string& source = kSummary) {
    BuildResult r = BuildMain(source, std::move(options));
    EXPECT_TRUE(r.ok) << Messages(r);
    return r.document.document_start;
  };
  BuildOptions stub;
  stub.host = HostChoice{HostChoice::Kind::kMzStub, {}, {}, 600};
  EXPECT_EQ(start(stub), 600u);
  // Build turns options without a host into a bare one, so the @reader of the source is overruled
  // and the document starts at 0.
  EXPECT_EQ(start({}, "@reader mz-stub 1024\n" + std::string(kSummary)), 0u) << "the options win";
  BuildOptions from_source;
  // Going straight to BuildDocument leaves the host unset, which is what lets the @reader of the
  // source count.
  from_source.read =
      FromMemory({{"doc/main.lzm", "@reader mz-stub 1024\n" + std::string(kSummary)}});
  EXPECT_EQ(BuildDocument("doc/main.lzm", from_source).document.document_start, 1024u);

  // A reader by file: its image ends where its MZ header says.
  BuildOptions reader;
  reader.host = HostChoice{HostChoice::Kind::kReader, "doc/reader.exe", {}, 0};
  ByteString exe = MzStub(700);
  // The three bytes "old" stand behind the 700-byte image and are not counted: the document starts
  // at 700, not at 703.
  BuildResult behind = Build(
      {{"doc/main.lzm", kSummary}, {"doc/reader.exe", std::string(exe.begin(), exe.end()) + "old"}},
      reader);
  ASSERT_TRUE(behind.ok) << Messages(behind);
  EXPECT_EQ(behind.document.document_start, 700u);

  BuildOptions none;
  // A reader is asked for, but no file is named for it.
  none.host = HostChoice{HostChoice::Kind::kReader, {}, {}, 0};
  EXPECT_EQ(Messages(BuildMain(kSummary, none)),
            "lisezmoi-build: error: no reader to put the document behind: name one (--reader "
            "FILE), or ask for --mz-stub or --bare\n")
      << "the command's own fault, not the source's";
  BuildOptions text;
  // The source itself serves as the reader, being a file that exists but is no program.
  text.host = HostChoice{HostChoice::Kind::kReader, "doc/main.lzm", {}, 0};
  EXPECT_NE(Messages(BuildMain(kSummary, text)).find("neither an ELF nor an MZ"),
            std::string::npos);
}

TEST(Build, TheKeyComesFromTheOptionsThenTheSourceThenTheSetting) {
  // XOR undoes itself, so a known first byte gives the key back: with the key 22h the space that
  // opens the text of kSummary (20h) is stored as 02h, and 02h ^ 20h is 22h again. The fallback
  // key is set in each call, so a result other than 11h shows that something overruled it.
  auto key = [](std::optional<uint8_t> option, const std::string& source) {
    BuildOptions o;
    o.key = option;
    o.fallback_key = 0x11;
    BuildResult r = BuildMain(source + kSummary, o);
    EXPECT_TRUE(r.ok) << Messages(r);
    // The first stored byte of the only chapter is its first byte XOR the key.
    return static_cast<uint8_t>(r.document.bytes[r.document.directory[0].ChapterPosition] ^ ' ');
  };
  // With all three present the option wins; without it the source's @key does; with neither, the
  // fallback remains.
  EXPECT_EQ(key(0x22, "@key 0x33\n"), 0x22);
  EXPECT_EQ(key(std::nullopt, "@key 0x33\n"), 0x33);
  EXPECT_EQ(key(std::nullopt, ""), 0x11);
}

// The complete example of the format's documentation builds as it stands,
// and docs/exemple.lzm is that example.
TEST(Build, TheDocumentedExampleBuilds) {
  // Both paths are macros that must be defined when this test is compiled.
  std::optional<ByteString> doc = ReadWholeFile(LISEZMOI_FORMAT_DOC);
  ASSERT_TRUE(doc);
  std::string text(doc->begin(), doc->end());
  // The first fence with nothing after it on its line is taken to open the example. A bare fence
  // added earlier in the document, even one that closes another block, would be taken instead.
  size_t from = text.find("```\n");
  ASSERT_NE(from, std::string::npos);
  from += 4;
  // Without a closing fence find returns npos and substr runs to the end of the document, so the
  // comparison with the file is what would fail.
  std::string example = text.substr(from, text.find("```\n", from) - from);
  std::optional<ByteString> file = ReadWholeFile(LISEZMOI_EXAMPLE);
  ASSERT_TRUE(file);
  // The comparison is byte by byte, so a change to one copy must be made in the other too, line
  // ends included.
  EXPECT_EQ(std::string(file->begin(), file->end()), example);
  BuildResult r = BuildMain(example);
  EXPECT_TRUE(r.ok) << Messages(r);
  EXPECT_EQ(Messages(r), "");
  ReadBack read(r.document);
  // An empty list of messages does not show that the content is right, so one chapter is read back
  // and its author compared with the one the example gives.
  ASSERT_TRUE(read.Load("Premier"));
  EXPECT_EQ(read.Chapter().Author.Str(), "Marie Dupont");
}

}  // namespace
}  // namespace tools

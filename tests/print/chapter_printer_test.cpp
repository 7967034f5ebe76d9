// Printing and extracting a chapter: the exact bytes of both forms, the
// page layout by page length, the failures and the interruption with their
// messages, the progress box, and the screen under it put back.
#include "print/chapter_printer.h"

#include <gtest/gtest.h>

#include <memory>

#include "document/line_store.h"
#include "tests/print/memory_output.h"
#include "tests/print/print_fixture.h"
#include "view/furniture.h"

namespace print {
namespace {

// Adds to PrintFixture an output that keeps the printed bytes in memory, and helpers that fill the
// chapter. The output device is already named, so PrintChapter opens it without showing the
// dialog; a test that wants the dialog has to clear the name first.
struct PrinterFixture : PrintFixture {
  // Borrowed: the constructor hands the object itself over to pc.
  MemoryOutput* out = nullptr;

  PrinterFixture() {
    auto devices = std::make_unique<MemoryOutput>();
    // The pointer has to be taken before the move, which leaves devices empty.
    out = devices.get();
    pc.SetOutputDevices(std::move(devices));
    state::ChapterDescriptor& c = vars.Page.CurrentChapter;
    state::SetPaddedName(c.ChapterName, state::AsBytes("Chapitre"));
    // These markers differ from braces, so a printed line shows whether they were replaced.
    c.ButtonOpen = '[', c.ButtonClose = ']';
    vars.Print.OutputDevice.Assign("PRN");
  }
  ~PrinterFixture() { document::ReleaseLines(vars.Page); }

  void Load(const std::vector<std::string>& lines) {
    // Load can be called on a chapter that already has lines; the old ones are released first.
    document::ReleaseLines(vars.Page);
    for (const std::string& l : lines)
      document::AppendLine(vars.Page, reinterpret_cast<const uint8_t*>(l.c_str()), l.size() + 1);
    // An end line, 0xFE and a zero, follows the text. LineCount leaves it out, and it must never
    // reach the output.
    const uint8_t end[2] = {0xFE, 0};
    document::AppendLine(vars.Page, end, 2);
    vars.Page.View.LineCount = static_cast<uint32_t>(lines.size());
  }
  // An empty prev or next means no such link: both names are cleared first, and only a non-empty
  // one is set.
  void Tags(uint16_t page_length, std::string_view prev, std::string_view next) {
    state::ChapterDescriptor& c = vars.Page.CurrentChapter;
    c.Title.Assign("Mon titre");
    c.Author.Assign("Moi");
    c.ChapterDate.Assign("01/02/1994");
    c.PageLength = page_length;
    c.PrevChapter.Clear();
    c.NextChapter.Clear();
    if (!prev.empty()) state::SetPaddedName(c.PrevChapter, state::AsBytes(prev));
    if (!next.empty()) state::SetPaddedName(c.NextChapter, state::AsBytes(next));
  }
};

// Pads to n but never cuts: a string that is already longer keeps its length.
std::string Pad(std::string s, size_t n) {
  s.resize(std::max(n, s.size()), ' ');
  return s;
}
const std::string kRule(78, '\xC4');

// The header takes four lines: the title, the author with the date, the rule and a blank one. With
// the three footer lines above the form feed, the layout costs seven lines a page.
std::string Header() {
  return Pad(" Titre  : Mon titre", 80) + "\r\n" + Pad(" Auteur : Moi", 59) +
         " Date : 01/02/1994\r\n" + kRule + "\r\n\r\n";
}
// Each link appears only if its name is given, and its name fills 20 cells. The form feed comes
// after the page number, on a line of its own.
std::string Footer(int page, std::string_view prev, std::string_view next) {
  std::string links;
  if (!prev.empty()) links += "Chp - : " + Pad(std::string(prev), 20);
  if (!next.empty()) links += " Chp + : " + Pad(std::string(next), 20);
  return "\r\n" + kRule + "\r\n" + links + "      Page : " + view::RightAligned(page) +
         "\r\n\f\r\n";
}
// Lines numbered from 1 as the chapter holds them.
std::vector<std::string> Numbered(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("ligne " + std::to_string(i));
  return lines;
}

TEST(PrintChapter, ExtractIsTheTransformedLinesAlone) {
  PrinterFixture f;
  // A 0x0D goes out together with the byte after it, and two in a row take the third byte along:
  // x, 0D 0D 41, yz prints as xyz. 0xFF, 5 and a dash unfold to five dashes. Tabs and other
  // control bytes become one space each. The 300 letters are cut to 262, which with CR and LF
  // makes 264 bytes. One literal is split before "back" because b, a and c are hexadecimal digits
  // and would be read into the escape.
  f.Load({"Plain line", "a\tb",
          "\x0D\x4Fred\x0D\x1E"
          "back",
          "x\x0D\x0D\x0Dy", "x\x0D\x0D\x41yz", "\xFF\x05-end", "see [Chapitre] now", "\x01\x1F|",
          "\x82t\x82 \xCD\xBA", "", std::string(300, 'w'), "end\x0D"});
  f.printer.PrintChapter(true);
  EXPECT_EQ(f.out->bytes,
            "Plain line\r\n"
            "a b\r\n"
            "redback\r\n"
            "xy\r\n"
            "xyz\r\n"
            "-----end\r\n"
            "see {Chapitre} now\r\n"
            "  |\r\n"
            "\x82t\x82 \xCD\xBA\r\n"
            "\r\n" +
                std::string(262, 'w') + "\r\n" + "end\r\n");
  EXPECT_FALSE(f.vars.Print.PrintFailed);
  EXPECT_TRUE(f.out->closed);
  EXPECT_EQ(f.out->opened, "PRN");
  EXPECT_EQ(f.out->job.page_lines, 0) << "an extract has no pages";
  EXPECT_EQ(f.out->writes, 12) << "one write per line";
}

TEST(PrintChapter, MarkersThatAreBracesAlreadyStay) {
  struct Case {
    uint8_t open, close;
    std::string line, printed;
  };
  // Only the chapter's own markers are replaced, and braces already in the text stay: with < and >
  // as markers, "<a> {b}" becomes "{a} {b}", where the two kinds can no longer be told apart.
  const Case cases[] = {
      {'{', '}', "a{b}c", "a{b}c"}, {'<', '>', "<a> {b}", "{a} {b}"}, {'{', '>', "{a>", "{a}"}};
  for (const Case& c : cases) {
    state::FixedText<264> line(c.line);
    PrintedLine(line, c.open, c.close);
    EXPECT_EQ(line.Str(), c.printed) << c.line;
  }
}

TEST(PrintChapter, LayoutWithPagesOfFourLinesAndBothLinks) {
  PrinterFixture f;
  f.Tags(11, "Avant", "Apres");
  std::vector<std::string> lines = Numbered(9);
  f.Load(lines);
  f.printer.PrintChapter(false);
  std::string want;
  // A page length of 11 less seven lines of layout leaves four lines of text. Nine lines fill
  // pages 1 and 2, each with a footer; the ninth stands alone on page 3, which ends with a bare
  // form feed.
  for (int i = 0; i < 9; ++i) {
    if (i % 4 == 0) want += Header();
    want += lines[i] + "\r\n";
    if (i % 4 == 3) want += Footer(i / 4 + 1, "Avant", "Apres");
  }
  want += "\f\r\n";
  EXPECT_EQ(f.out->bytes, want);
  // One more than the page length of 11.
  EXPECT_EQ(f.out->job.page_lines, 12);
  EXPECT_EQ(f.out->job.title, state::AsBytes("Chapitre            "));
}

TEST(PrintChapter, PageLengthOutOfRangeGivesFiftyNineLines) {
  struct Case {
    uint16_t page_length;
    int per_page;
    std::string prev, next;
  };
  // Lengths 0, 10 and 255 fall outside the range and give 59 lines. 254 is still used as it
  // stands: 254 - 7 = 247. With the 11 of the test above, both ends of the range are covered. The
  // links vary so that the footer is also seen with only one of them.
  const Case cases[] = {
      {0, 59, "", ""}, {10, 59, "Avant", ""}, {255, 59, "", "Apres"}, {254, 247, "", ""}};
  for (const Case& c : cases) {
    PrinterFixture f;
    f.Tags(c.page_length, c.prev, c.next);
    // One line more than a page holds, so that the break shows exactly where it falls.
    std::vector<std::string> lines = Numbered(c.per_page + 1);
    f.Load(lines);
    f.printer.PrintChapter(false);
    std::string want = Header();
    for (int i = 0; i < c.per_page; ++i) want += lines[i] + "\r\n";
    want += Footer(1, c.prev, c.next) + Header() + lines.back() + "\r\n\f\r\n";
    EXPECT_EQ(f.out->bytes, want) << "NBL " << c.page_length;
  }
}

TEST(PrintChapter, AChapterThatFitsOnePageHasNoFooter) {
  PrinterFixture f;
  f.Tags(0, "Avant", "Apres");
  f.Load({"seule", "deux"});
  f.printer.PrintChapter(false);
  EXPECT_EQ(f.out->bytes, Header() + "seule\r\ndeux\r\n\f\r\n");
}

TEST(PrintChapter, AnEmptyChapterPrintsNoEndLine) {
  for (bool without_layout : {false, true}) {
    PrinterFixture f;
    f.Tags(0, "", "");
    f.Load({});
    f.printer.PrintChapter(without_layout);
    // The extract writes nothing at all, while a print with layout still gives a header and the
    // closing form feed.
    EXPECT_EQ(f.out->bytes, without_layout ? "" : Header() + "\f\r\n");
    EXPECT_FALSE(f.vars.Print.PrintFailed);
  }
}

TEST(PrintChapter, ToADeviceGivenByTheCaller) {
  PrinterFixture f;
  f.Load({"un"});
  // A device named by the caller is used without asking, and stays the
  // output for the next print.
  f.printer.PrintChapter(state::AsBytes("Fichier.Txt"), true);
  EXPECT_EQ(f.out->opened, "Fichier.Txt");
  EXPECT_EQ(f.out->bytes, "un\r\n");
  EXPECT_EQ(f.vars.Print.OutputDevice.Str(), "Fichier.Txt");
  // A name past DOS's 65 characters is kept whole: cut, it would name
  // another file.
  const std::string longer = "/tmp/" + std::string(200, 'n');
  f.printer.PrintChapter(state::AsBytes(longer), true);
  EXPECT_EQ(f.out->opened, longer);
  // None at all: the dialog asks, and Esc there prints nothing.
  f.Keys("\x1b");
  f.printer.PrintChapter(state::Bytes(), false);
  // The two opens are those of the prints above; the dialog left by Esc opened nothing.
  EXPECT_EQ(f.out->opens, 2);
  EXPECT_FALSE(f.vars.Print.PrintFailed);
  EXPECT_EQ(f.backend.Pending(), 0u);
}

// How a print ends, and what the user is told.
struct Outcome {
  const char* what;
  // Runs after the screen has been recorded and just before the print, so it may queue keys or
  // make the output fail.
  std::function<void(PrinterFixture&)> arrange;
  bool without_layout;
  std::string message;  // empty: none
  std::string bytes;    // what reached the output
  bool failed;
  bool cancelled;
};
// GoogleTest finds this by argument-dependent lookup and names a failing case by its text instead
// of dumping its bytes.
void PrintTo(const Outcome& o, std::ostream* os) { *os << o.what; }

const std::vector<std::string> kLines = {"un", "deux", "trois", "quatre"};

class PrintOutcome : public ::testing::TestWithParam<Outcome> {};

TEST_P(PrintOutcome, ReportsAndPutsTheScreenBack) {
  const Outcome& o = GetParam();
  PrinterFixture f;
  f.Tags(0, "", "");
  f.Load(kLines);
  // Both texts lie where boxes are drawn, so a box that failed to restore what it covered would
  // show in the comparison.
  f.d.boxes.WriteAt("the page under the box", {.row = 12, .column = 20}, 0x1E);
  f.d.boxes.WriteAt("more of the page", {.row = 16, .column = 30}, 0x2F);
  f.d.text_screen.SetCursor({.row = 4, .column = 33});
  const auto before = f.pc.video.TextMemory();
  o.arrange(f);
  std::string shown;
  // Stays -1 if the inspection never runs, which then fails the check for 0.
  int open_at_message = -1;
  if (!o.message.empty()) {
    f.Keep(shown);
    // An abandoned print job is withdrawn before the message waits.
    f.backend.Inspect([&](const platform::Machine&) { open_at_message = f.out->open_streams; });
    f.backend.Char(' ');  // the message box waits
  }
  f.printer.PrintChapter(o.without_layout);
  EXPECT_EQ(shown, o.message);
  EXPECT_EQ(f.out->bytes, o.bytes);
  EXPECT_EQ(f.vars.Print.PrintFailed, o.failed);
  EXPECT_EQ(f.out->cancelled, o.cancelled);
  if (!o.message.empty()) {
    EXPECT_EQ(open_at_message, 0) << "the output is ended first";
  }
  EXPECT_EQ(f.out->open_streams, 0);
  EXPECT_TRUE(f.pc.video.TextMemory() == before) << "the screen comes back exactly";
  // The video counts from 0 and SetCursor from 1, hence the added one.
  EXPECT_EQ(f.pc.video.CursorColumn() + 1, 33);
  EXPECT_EQ(f.pc.video.CursorRow() + 1, 4);
  EXPECT_EQ(f.vars.Page.Window.cursor_depth, 0);
  EXPECT_EQ(f.backend.Pending(), 0u);
}

// Presses a key while the output takes its write number `n`.
std::function<void(PrinterFixture&)> KeyAt(int n) {
  return [n](PrinterFixture& f) {
    f.out->after_write = [&f, n](int w) {
      if (w == n) f.pc.keyboard.Push({'x', 0x2D, 0});
    };
  };
}

// A print stopped by a key or a short write is cancelled, yet with layout it still sends its form
// feed. The short write is the third one, "deux", which loses its last byte. An output that never
// opened has no job to cancel, and one refused at closing has already taken every line, so both
// fail without being cancelled.
INSTANTIATE_TEST_SUITE_P(
    Table, PrintOutcome,
    ::testing::Values(
        Outcome{"printed", [](PrinterFixture&) {}, true, "", "un\r\ndeux\r\ntrois\r\nquatre\r\n",
                false, false},
        Outcome{"cancelled in the dialog",
                [](PrinterFixture& f) {
                  // Without a device name PrintChapter asks for one. Esc there ends the print
                  // quietly: no message, and PrintFailed stays false.
                  f.vars.Print.OutputDevice.Clear();
                  f.Keys("\x1b");
                },
                false, "", "", false, false},
        Outcome{"the output cannot be opened", [](PrinterFixture& f) { f.out->open_fails = true; },
                false, "Imprimante non prête ou nom de fichier incorrect.<┘", "", true, false},
        Outcome{"the system lacks the print library",
                [](PrinterFixture& f) {
                  f.out->open_fails = true;
                  // The output's own reason, when it gives one, replaces the general message about
                  // the printer.
                  f.out->failure = "Impression impossible : la bibliothèque libcups2 manque.";
                },
                false, "Impression impossible : la bibliothèque libcups2 manque.<┘", "", true,
                false},
        Outcome{"a key stops an extract after its block", KeyAt(2), true, "Abandon Utilisateur.<┘",
                "un\r\ndeux\r\n", true, true},
        Outcome{"a key stops a print, which still ends with its form feed", KeyAt(2), false,
                "Abandon Utilisateur.<┘", Header() + "un\r\n\f\r\n", true, true},
        Outcome{"a short write stops with the message and the form feed",
                [](PrinterFixture& f) { f.out->short_write = 3; }, false,
                "Problème en impression - abandon.<┘", Header() + "un\r\ndeux\r\f\r\n", true, true},
        Outcome{"a job refused when it is closed",
                [](PrinterFixture& f) { f.out->close_fails = true; }, true,
                "Problème en impression - abandon.<┘", "un\r\ndeux\r\ntrois\r\nquatre\r\n", true,
                false}));

TEST(PrintChapter, ProgressBoxAndGaugeWhileItPrints) {
  PrinterFixture f;
  f.Tags(0, "", "");
  f.Load(kLines);
  // The key stops the extract after two of its four lines, so the gauge stands at half when the
  // message waits and the screen is inspected.
  KeyAt(2)(f);
  std::vector<std::string> rows;
  std::vector<uint8_t> attrs;
  f.backend.Inspect([&](const platform::Machine& m) {
    for (int row = 14; row <= 19; ++row) rows.push_back(platform::ScreenSpan(m, row, 8, 65));
    for (auto [row, column] : std::vector<std::pair<int, int>>{
             {14, 8}, {15, 9}, {16, 9}, {17, 11}, {17, 14}, {17, 38}, {17, 39}, {18, 71}, {19, 9}})
      attrs.push_back(platform::ScreenAttr(m, row, column));
  });
  f.backend.Char(' ');
  f.printer.PrintChapter(true);
  ASSERT_EQ(rows.size(), 6u);
  std::string line;
  for (int i = 0; i < 62; ++i) line += "─";
  EXPECT_EQ(rows[0], "┌" + line + "┐ ");
  EXPECT_EQ(rows[1], "│" + std::string(12, ' ') + "Appuyez sur une touche pour interrompre" +
                         std::string(11, ' ') + "│ ");
  std::string gauge;
  for (int i = 0; i < 25; ++i) gauge += "░";
  // The gauge, from column 14 over the scale: half the lines are out.
  EXPECT_EQ(rows[3], "│   0%" + gauge + "%··········75%···········100%   │ ")
      << "two lines of four";
  const uint8_t want[] = {0x7F, 0x0F, 0x70, 0x0F, 0x0F, 0x0F, 0x0F, 0x70, 0x07};
  for (size_t i = 0; i < attrs.size(); ++i) EXPECT_EQ(attrs[i], want[i]) << "cell " << i;
}

TEST(UpdatePrintGauge, WidthInCellsAndNoDivisionByZero) {
  struct Case {
    uint32_t line, count;
    int cells;
  };
  // The width is 50 * line / count, rounded down: 1 of 3 gives 16, 1 of 200 gives 0. A line past
  // the count stops at 50, and a count of 0 shows a full bar. With four thousand million lines the
  // product no longer fits 32 bits, and the result must still be 50.
  const Case cases[] = {{1, 3, 16},         {3, 3, 50}, {1, 200, 0},
                        {5, 3, 50},         {0, 0, 50}, {4'000'000'000u, 4'000'000'000u, 50},
                        {1, 100'000'000, 0}};
  for (const Case& c : cases) {
    PrinterFixture f;
    f.printer.ShowPrintBox(state::AsBytes("m"));
    f.printer.UpdatePrintGauge(c.line, c.count);
    int cells = 0;
    // The scan goes past column 63, the last of the 50 cells, so a bar that ran too far would be
    // counted too. Text memory holds two bytes a cell, the character first.
    for (int column = 14; column < 70; ++column)
      cells += f.pc.video.TextMemory()[2 * (16 * 80 + column - 1)] == 0xB0;
    EXPECT_EQ(cells, c.cells) << c.line << "/" << c.count;
  }
  PrinterFixture f;
  f.printer.ShowPrintBox(state::AsBytes("m"));
  f.printer.UpdatePrintGauge(3, 3);
  f.printer.UpdatePrintGauge(1, 3);
  // Offset 62 is column 63, the bar's last cell: the later call with 1 of 3 must leave it filled.
  EXPECT_EQ(f.pc.video.TextMemory()[2 * (16 * 80 + 62)], 0xB0) << "the bar never shrinks";
}

}  // namespace
}  // namespace print

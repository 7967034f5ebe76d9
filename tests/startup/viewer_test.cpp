// The reader end to end on the headless machine: first chapter, buttons,
// pop-ups, backgrounds, the bottom bar, going back and quitting.
#include "startup/viewer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/startup/reader_fixture.h"

namespace startup {
namespace {

using namespace scan_codes;  // NOLINT: the key names read as in a script
using platform::kLeftButton;
using platform::kRightButton;

// Window rows 3 to 23, columns 2 to 79 in the writer's default frame.
constexpr int kTop = 3, kLeft = 2;

TEST(Viewer, OpensIntroductionFirstAndQuitsWithTheBannerLeft) {
  ReaderFixture r({Page("Sommaire", {"le sommaire"}), Page("Introduction", {"bonjour"})});
  std::string first;
  r.Keep(first, kTop, kLeft, 7);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(first, "bonjour");
  EXPECT_NE(platform::ScreenText(r.pc).find("Merci d'avoir consulté ce document"),
            std::string::npos);
  EXPECT_EQ(r.pc.video.CursorRow(), 24);
}

TEST(Viewer, CommandLineChapterWinsAndAMissingOneFallsBack) {
  ReaderFixture r({Page("Sommaire", {"le sommaire"}), Page("Autre", {"ailleurs"})});
  std::string first;
  r.Keep(first, kTop, kLeft, 8);
  r.Quit();
  EXPECT_EQ(r.Run({"/NB", "Autre"}), 0);
  EXPECT_EQ(first, "ailleurs");

  ReaderFixture missing({Page("Sommaire", {"le sommaire"})});
  missing.Keep(first, kTop, kLeft, 11);
  missing.Quit();
  EXPECT_EQ(missing.Run({"Absent"}), 0);
  EXPECT_EQ(first, "le sommaire");
}

TEST(Viewer, TheScramblingKeyComesFromTheSettingAndABadOneIsSaid) {
  ReaderFixture r({Page("Sommaire", {"clef sept"})}, 7);
  r.pc.dos.SetEnvironment({"LISEZMOI_SCRAMBLE_KEY=0x07"});
  std::string page;
  r.Keep(page, kTop, kLeft, 9);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(page, "clef sept");

  ReaderFixture bad({Page("Sommaire", {"x"})});
  bad.pc.dos.SetEnvironment({"LISEZMOI_SCRAMBLE_KEY=sept"});
  std::string message;
  bad.Keep(message, 12, 1, 80);
  bad.backend.Char(' ');
  EXPECT_EQ(bad.Run(), 0);
  EXPECT_NE(message.find("LISEZMOI_SCRAMBLE_KEY"), std::string::npos) << message;
}

TEST(Viewer, WithoutAKeySetADocumentOfAnotherKeyOpensAndGarbageIsSaid) {
  ReaderFixture other({Page("Sommaire", {"clef 5A"})}, 0x5A);
  std::string page;
  other.Keep(page, kTop, kLeft, 7);
  other.Quit();
  EXPECT_EQ(other.Run(), 0);
  EXPECT_EQ(page, "clef 5A");

  tools::Chapter noise = tools::Chapter::Text("Sommaire");
  for (int i = 0; i < 3000; ++i) noise.body += static_cast<uint8_t>(i * 7919 % 251);
  ReaderFixture garbage({noise});
  std::string message;
  garbage.Keep(message, 12, 1, 80);
  garbage.backend.Char(' ');
  EXPECT_EQ(garbage.Run(), 0);
  EXPECT_NE(message.find("Aucune clé ne donne un texte lisible : réglez LISEZMOI_SCRAMBLE_KEY"),
            std::string::npos)
      << message;
}

TEST(Viewer, NoSummaryReportsItAndEndsNormally) {
  ReaderFixture r({Page("Introduction", {"x"})});
  std::string message;
  r.Keep(message, 12, 1, 80);
  r.backend.Char(' ');
  EXPECT_EQ(r.Run(), 0);
  EXPECT_NE(message.find("Sommaire             n'est pas un chapitre défini<┘"), std::string::npos)
      << message;
}

TEST(Viewer, QuitPromptNoKeepsThePlaceAndYesLeaves) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 60; ++i) lines.push_back("ligne " + std::to_string(i));
  ReaderFixture r({Page("Sommaire", lines)});
  std::string prompt, answer, after;
  uint8_t n_attr = 0;
  r.backend.Extended(kPgDnKey);
  r.backend.Extended(kAltX);
  r.Keep(prompt, 13, 24, 31);
  r.Keep(answer, 14, 31, 17);
  r.KeepAttr(n_attr, 14, 44);
  r.backend.Char('n');
  r.Keep(after, kTop, kLeft, 8);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(prompt, "     Voulez-vous quitter ?     ");
  EXPECT_EQ(answer, "[O]ui       [N]on");
  EXPECT_EQ(n_attr, 0x7F);
  EXPECT_EQ(after, "ligne 22") << "the page is where it was";
}

// The pointer is held on the answer row while the prompt is shown, but a
// terminal's is not: a click elsewhere (here on the key bar, in the column
// of the O) answers nothing, and a click on the O still leaves.
TEST(Viewer, AClickOutsideTheQuitPromptDoesNotAnswerIt) {
  ReaderFixture r({Page("Sommaire", {"ligne"})});
  std::string prompt;
  r.backend.Extended(kAltX);
  r.backend.Click(32, 25);
  r.backend.Click(70, 20, kRightButton);
  r.Keep(prompt, 13, 24, 31);
  r.backend.Click(32, 14);
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(prompt, "     Voulez-vous quitter ?     ");
}

// Under tmux or GNU screen xterm's Alt-X arrives as "ø" (9Bh in code page
// 850), or "Ø" (9Dh) with Shift: read as Alt-X there, unless a chapter is
// named by that letter; elsewhere, and for any other letter, a letter.
TEST(Viewer, UnderAMultiplexerOSlashIsAltXUnlessAChapterIsNamedSo) {
  struct Case {
    const char* env;
    uint8_t letter;
    bool named;  // the document has the letter's chapter
    bool quits;
  };
  const Case cases[] = {
      {"TMUX=/tmp/tmux-0/default,1,0", 0x9B, false, true},
      {"STY=1.pts-0.host", 0x9D, false, true},
      {"TMUX=/tmp/tmux-0/default,1,0", 0x9B, true, false},
      {"TMUX=/tmp/tmux-0/default,1,0", 0x82, false, false},  // é stays a letter
      {"TERM=xterm", 0x9B, false, false},
      {"TMUX=/tmp/tmux-0/default,1,0\nLISEZMOI_CODEPAGE=437", 0x9B, false, false},  // ¢
  };
  for (const Case& c : cases) {
    std::vector<tools::Chapter> chapters = {Page("Sommaire", {"le sommaire"})};
    const std::string letter(1, static_cast<char>(c.letter));
    if (c.named) chapters.push_back(Page(letter, {"la lettre"}));
    ReaderFixture r(chapters);
    std::vector<std::string> env;
    for (std::string_view e(c.env); !e.empty();) {
      const size_t cut = e.find('\n');
      env.emplace_back(e.substr(0, cut));
      e = cut == std::string_view::npos ? std::string_view() : e.substr(cut + 1);
    }
    r.pc.dos.SetEnvironment(env);
    std::string prompt, page;
    r.backend.Char(c.letter);
    r.Keep(prompt, 13, 24, 31);
    r.Keep(page, kTop, kLeft, 9);
    if (c.quits) {
      r.backend.Char('o');
    } else {
      r.Quit();
    }
    EXPECT_EQ(r.Run(), 0);
    SCOPED_TRACE(std::string(c.env) + " letter " + std::to_string(c.letter));
    EXPECT_EQ(prompt == "     Voulez-vous quitter ?     ", c.quits) << prompt;
    EXPECT_EQ(page == "la lettre", c.named) << page;
  }
}

TEST(Viewer, QOpensTheQuitPromptUnlessAChapterOrAnAliasIsNamedQ) {
  ReaderFixture plain({Page("Sommaire", {"x"})});
  std::string prompt;
  plain.backend.Char('q');
  plain.Keep(prompt, 13, 24, 31);
  plain.backend.Char('o');
  EXPECT_EQ(plain.Run(), 0);
  EXPECT_EQ(prompt, "     Voulez-vous quitter ?     ");

  tools::Chapter summary = tools::Chapter::Text("Sommaire");
  summary.Tag("AL1", "q==Quiz").Line("x").End();
  ReaderFixture aliased({summary, Page("Quiz", {"le quiz"})});
  std::string page;
  aliased.backend.Char('q');
  aliased.Keep(page, kTop, kLeft, 7);
  aliased.Quit();
  EXPECT_EQ(aliased.Run(), 0);
  EXPECT_EQ(page, "le quiz");
}

TEST(Viewer, ButtonsByKeyAndByClickAndBackWithEsc) {
  ReaderFixture r(
      {Page("Sommaire", {"[Un] [Deux]"}), Page("Un", {"page un"}), Page("Deux", {"page deux"})});
  std::string one, back, two;
  r.backend.Char('\r');  // the first button is selected at start
  r.Keep(one, kTop, kLeft, 7);
  r.backend.Char(27);
  r.Keep(back, kTop, kLeft, 11);
  r.backend.Click(kLeft + 7, kTop);  // on "Deux"
  r.Keep(two, kTop, kLeft, 9);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(one, "page un");
  EXPECT_EQ(back, "[Un] [Deux]");
  EXPECT_EQ(two, "page deux");
}

TEST(Viewer, BackFromAPopupRestoresLineAndButtonExactly) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 60; ++i) lines.push_back("ligne " + std::to_string(i) + " [Note]");
  tools::Chapter note = Page("Note", {"dans la note"}, 'N');
  note.record.FrameTop = 8, note.record.FrameBottom = 12, note.record.FrameLeft = 20,
  note.record.FrameRight = 50;
  ReaderFixture r({Page("Sommaire", lines), note});
  std::string popup, top;
  uint8_t selected = 0, other = 0;
  r.backend.Extended(kPgDnKey);  // PgDn: line 22 on top, its button selected
  r.backend.Char(9);             // Tab: the button of line 23
  r.backend.Char('\r');
  r.Keep(popup, 9, 21, 12);
  r.backend.Char(27);
  r.Keep(top, kTop, kLeft, 8);
  r.KeepAttr(selected, kTop + 1, kLeft + 10);
  r.KeepAttr(other, kTop, kLeft + 10);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(popup, "dans la note");
  EXPECT_EQ(top, "ligne 22");
  EXPECT_EQ(selected, 0x70) << "the second row's button is still the selected one";
  EXPECT_EQ(other, 0x1F);
}

TEST(Viewer, BackFromAPopupErasesItsBlinkingTitle) {
  tools::Chapter note = tools::Chapter::Text("Note", 'N');
  note.Tag("TIT", "Titre de la note").Line("dans la note").End();
  note.record.FrameTop = 8, note.record.FrameBottom = 12, note.record.FrameLeft = 20,
  note.record.FrameRight = 50;
  note.record.TitleRow = 1, note.record.TitleColumn = 10, note.record.TitleAttr = 0x9E;
  ReaderFixture r({Page("Sommaire", {"[Note]"}), note});
  std::string shown;
  uint8_t while_open = 0, after = 0;
  r.backend.Char('\r');
  r.Keep(shown, 1, 10, 16);
  r.KeepAttr(while_open, 1, 10);
  r.backend.Char(27);
  r.KeepAttr(after, 1, 10);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(shown, "Titre de la note");
  EXPECT_EQ(while_open, 0x9E);
  EXPECT_EQ(after, 0x11) << "blue on blue, not blinking";
}

TEST(Viewer, BackgroundChapterIsDrawnUnderTheChapter) {
  tools::Chapter backdrop = Page("Fond007", {std::string(78, '%'), std::string(78, '%')});
  tools::Chapter small = Page("Sommaire", {"devant"});
  small.record.Background = 7;
  small.record.FrameTop = 10, small.record.FrameBottom = 14;
  ReaderFixture r({small, backdrop});
  std::string behind, front;
  r.Keep(behind, kTop, kLeft, 5);
  r.Keep(front, 11, kLeft, 6);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(behind, "%%%%%");
  EXPECT_EQ(front, "devant");
}

TEST(Viewer, CtrlHomeGoesToTheSummaryAndEmptiesTheHistory) {
  ReaderFixture r({Page("Sommaire", {"[Un]"}), Page("Un", {"[Deux]"}), Page("Deux", {"deux"})});
  std::string after_back;
  r.backend.Char('\r');  // to Un
  r.backend.Char('\r');  // to Deux
  r.backend.Extended(kCtrlHome);
  r.backend.Char(27);  // back: the history is empty
  r.Keep(after_back, kTop, kLeft, 4);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(after_back, "[Un]");
}

TEST(Viewer, HistoryBringsBackLineAndThirdButton) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 80; ++i) lines.push_back("ligne " + std::to_string(i) + " [Cible]");
  ReaderFixture r({Page("Sommaire", lines), Page("Cible", {"la cible"})});
  std::string top, target;
  uint8_t third = 0;
  for (int i = 0; i < 39; ++i) r.backend.Extended(kDownKey);  // Down: line 40 on top
  r.backend.Char(9).Char(9);                                  // the third button in the window
  r.backend.Char('\r');
  r.Keep(target, kTop, kLeft, 8);
  r.backend.Char(27);
  r.Keep(top, kTop, kLeft, 8);
  r.KeepAttr(third, kTop + 2, kLeft + 10);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(target, "la cible");
  EXPECT_EQ(top, "ligne 40");
  EXPECT_EQ(third, 0x70);
}

// A chapter of many blocks is drawn from its first lines while the rest is
// read: the counters give the whole count, End reaches its last line, and
// coming back to a place far into it shows the window left, line for line.
TEST(Viewer, AChapterOfManyBlocksShowsItsWholeCountAndComesBackWhole) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 8000; ++i)
    lines.push_back("ligne " + std::to_string(i) + " [Cible] " + std::string(30, 'x'));
  tools::Chapter page = Page("Sommaire", lines);
  page.record.CounterRow = 24;
  page.record.CounterColumn = 60;
  ReaderFixture r({page, Page("Cible", {"la cible"})});
  std::string first, counters, left, back;
  r.Keep(first, kTop, kLeft, 8);
  r.Keep(counters, 24, 60, 13);
  r.backend.Extended(kEndKey).Char(9);
  const auto window = [](const platform::Machine& m) {
    std::string rows;
    for (int row = kTop; row <= 23; ++row) rows += platform::ScreenRow(m, row) + "\n";
    return rows;
  };
  r.backend.Inspect([&](const platform::Machine& m) { left = window(m); });
  r.backend.Char('\r').Char(27);
  r.backend.Inspect([&](const platform::Machine& m) { back = window(m); });
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(first, "ligne 1 ");
  EXPECT_EQ(counters, "     1/  8000");
  EXPECT_NE(left.find("ligne 8000 "), std::string::npos);
  EXPECT_EQ(back, left);
}

TEST(Viewer, BottomBarAndWindowEdgesByMouse) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 100; ++i) lines.push_back("ligne " + std::to_string(i));
  tools::Chapter page = tools::Chapter::Text("Sommaire");
  page.Tag("BRO");
  for (const std::string& l : lines) page.Line(l);
  page.End();
  ReaderFixture r({page});
  std::string bar;
  r.Keep(bar, 25, 1, 10);
  std::string nothing, held, up_page, home;
  r.backend.Click(6, 25);  // a separator of the bar: nothing
  r.Keep(nothing, kTop, kLeft, 8);
  r.backend.Mouse(17, 25, kLeftButton).Pause(1000).Mouse(17, 25, 0);  // Down held
  r.Keep(held, kTop, kLeft, 8);
  r.backend.Click(30, kTop, kRightButton);  // right click on the first row: PgUp
  r.Keep(up_page, kTop, kLeft, 8);
  r.backend.Click(3, 25);  // Home
  r.Keep(home, kTop, kLeft, 8);
  r.backend.Click(47, 25);  // Esc: back to the summary (itself)
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(bar, " Home│Fin│");
  EXPECT_EQ(nothing, "ligne 1 ");
  // About one step every three ticks for a second, after the first step
  // that takes the cursor to the last row.
  const int top_after_hold = std::stoi(held.substr(6));
  EXPECT_GE(top_after_hold, 5) << held;
  EXPECT_LE(top_after_hold, 9) << held;
  EXPECT_EQ(std::stoi(up_page.substr(6)), std::max(1, top_after_hold - 21)) << up_page;
  EXPECT_EQ(home, "ligne 1 ");
}

TEST(Viewer, HelpKeyWithoutAHelpChapterShowsTheErrorBox) {
  ReaderFixture r({Page("Sommaire", {"x"})});
  std::string message, after;
  r.backend.Extended(kF1);
  r.Keep(message, 12, 1, 80);
  r.backend.Char(' ');
  r.Keep(after, 12, 1, 80);
  r.backend.Extended(kF5);  // silent
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_NE(message.find("Aide/Help            n'est pas un chapitre défini"), std::string::npos);
  EXPECT_EQ(after.find("défini"), std::string::npos) << "the window is repaired";
}

TEST(Viewer, ShiftWithUpDownOrAClickGoesToThePreviousAndNextChapters) {
  tools::Chapter first = tools::Chapter::Text("Sommaire");
  first.Tag("SVT", "Suite").Line("premier").End();
  tools::Chapter second = tools::Chapter::Text("Suite");
  second.Tag("PDT", "Sommaire").Line("second").End();
  ReaderFixture r({first, second});
  std::string none, next, previous, by_click;
  r.backend.Extended(kUpKey, platform::kLeftShift);  // no previous chapter: nothing
  r.Keep(none, kTop, kLeft, 7);
  r.backend.Extended(kDownKey, platform::kRightShift);
  r.Keep(next, kTop, kLeft, 6);
  r.backend.Extended(kUpKey, platform::kLeftShift);
  r.Keep(previous, kTop, kLeft, 7);
  r.backend.Mouse(40, 12, kRightButton, platform::kLeftShift).Mouse(40, 12, 0);
  r.Keep(by_click, kTop, kLeft, 6);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(none, "premier");
  EXPECT_EQ(next, "second");
  EXPECT_EQ(previous, "premier");
  EXPECT_EQ(by_click, "second") << "Shift + right click: the next chapter";
}

TEST(Viewer, AltF1AndItsStandInsSwitchBlackAndWhite) {
  ReaderFixture r({Page("Sommaire", {"texte"})});
  uint8_t colour = 0, by_alt_f1 = 0, by_shift_f1 = 0, by_ctrl_f1 = 0;
  r.KeepAttr(colour, kTop, kLeft);
  r.backend.Extended(kAltF1, platform::kAlt);
  r.KeepAttr(by_alt_f1, kTop, kLeft);
  r.backend.Extended(kShiftF1, platform::kLeftShift);
  r.KeepAttr(by_shift_f1, kTop, kLeft);
  r.backend.Extended(kCtrlF1, platform::kCtrl);
  r.KeepAttr(by_ctrl_f1, kTop, kLeft);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_NE(by_alt_f1, colour);
  EXPECT_EQ(by_shift_f1, colour);
  EXPECT_EQ(by_ctrl_f1, by_alt_f1);
}

TEST(Viewer, LetterKeysJumpToOneCharacterChapters) {
  ReaderFixture r({Page("Sommaire", {"x"}), Page("a", {"chapitre a"})});
  std::string page;
  r.backend.Char('z');  // no such chapter: nothing
  r.backend.Char('a');
  r.Keep(page, kTop, kLeft, 10);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(page, "chapitre a");
}

// Alt-F1 redraws the frame in the other mode's attributes; the title and
// the counters on the frame come back in their own attributes, both ways.
TEST(Viewer, BlackAndWhiteKeepsTheTitleAndTheCountersOnTheFrame) {
  tools::Chapter page = tools::Chapter::Text("Sommaire");
  state::ChapterRecord& r = page.record;
  r.TitleRow = 2, r.TitleColumn = 5, r.TitleAttr = 0x1C;
  r.CounterRow = 24, r.CounterColumn = 60, r.CounterAttr = 0x1B;
  page.Tag("TIT", "Le titre").Line("un").Line("deux").End();
  ReaderFixture reader({page});
  std::string title[2], counters[2];
  uint8_t title_attr[2] = {}, counter_attr[2] = {};
  for (int i = 0; i < 2; ++i) {
    reader.backend.Extended(kAltF1);
    reader.Keep(title[i], 2, 5, 8);
    reader.Keep(counters[i], 24, 60, 15);
    reader.KeepAttr(title_attr[i], 2, 5);
    reader.KeepAttr(counter_attr[i], 24, 66);
  }
  reader.Quit();
  EXPECT_EQ(reader.Run(), 0);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(title[i], "Le titre") << i;
    EXPECT_EQ(counters[i], "     1/     2 ×") << i;
    EXPECT_EQ(title_attr[i], 0x1C) << i;
    EXPECT_EQ(counter_attr[i], 0x1B) << i;
  }
}

// A summary the page view cannot show sends the viewer back to it with no
// input read: the reader says so and ends as when there is no summary,
// whether it started on the summary or on another chapter of such a kind.
TEST(Viewer, ASummaryThatCannotBeShownIsSaidAndTheReaderEnds) {
  // (A picture summary leaves an empty page that takes commands.)
  for (const uint8_t kind : {uint8_t{'E'}, uint8_t{'X'}}) {
    SCOPED_TRACE(std::string(1, static_cast<char>(kind)));
    for (const bool from_start : {false, true}) {
      // A script that reads no key and hands nothing over.
      const std::string line = kind == 'E' ? "CLS 7" : "rien";
      std::vector<tools::Chapter> chapters = {Page("Sommaire", {line}, kind)};
      if (from_start) chapters.push_back(Page("Introduction", {line}, kind));
      ReaderFixture r(std::move(chapters));
      // A reader that loops without ever reading input fails the test
      // rather than hanging it.
      r.backend.SetWaitObserver([&r](const platform::Machine&) {
        if (r.backend.clock().NowNs() > 600'000'000'000) throw std::runtime_error("lock-up");
      });
      std::string message;
      r.Keep(message, 12, 1, 80);
      r.backend.Char(' ');
      EXPECT_EQ(r.Run(), 0);
      EXPECT_NE(message.find("Le chapitre Sommaire ne peut pas être affiché.<┘"), std::string::npos)
          << message;
      EXPECT_NE(platform::ScreenText(r.pc).find("Merci d'avoir consulté ce document"),
                std::string::npos);
    }
  }
}

// A summary script that hands over (a title screen ending in BOUTON) opens
// its chapter, which takes commands as any page does.
TEST(Viewer, ASummaryScriptThatHandsOverOpensItsChapter) {
  ReaderFixture r({Page("Sommaire", {"CLS 7", "BOUTON Suite"}, 'E'), Page("Suite", {"la suite"})});
  std::string page;
  r.Keep(page, kTop, kLeft, 8);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(page, "la suite");
}

// A summary that takes no commands, left again and again by the keys read
// there (a pop-up closed by Esc, a script stopping on its errors' boxes),
// asks whether to quit the second time it is gone back from.
TEST(Viewer, ASummaryThatTakesNoCommandsAsksWhetherToQuit) {
  for (const uint8_t kind : {uint8_t{'N'}, uint8_t{'E'}}) {
    SCOPED_TRACE(std::string(1, static_cast<char>(kind)));
    ReaderFixture r({Page("Sommaire", {"rien"}, kind)});
    std::string prompt;
    for (int i = 0; i < 2; ++i) r.backend.Char(27).Char(27).Char(27);
    r.Keep(prompt, 13, 21, 39);
    r.backend.Char('n');
    for (int i = 0; i < 3; ++i) r.backend.Char(27).Char(27).Char(27);
    r.backend.Char('o');
    EXPECT_EQ(r.Run(), 0);
    EXPECT_EQ(prompt, "        Voulez-vous quitter ?          ");
    EXPECT_NE(platform::ScreenText(r.pc).find("Merci d'avoir consulté ce document"),
              std::string::npos);
  }
}

// A text summary gone back to from an empty history is shown again each
// time the user asks: the user's own keys are input read.
TEST(Viewer, EscapeOnATextSummaryShowsItAgain) {
  ReaderFixture r({Page("Sommaire", {"le sommaire"})});
  std::string page;
  for (int i = 0; i < 4; ++i) r.backend.Char(27);
  r.Keep(page, kTop, kLeft, 11);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(page, "le sommaire");
}

// The document must be a regular file: a FIFO (which would hold open() for
// ever), a device or a directory gets the box of a missing file, named; a
// directory is said to be one.
TEST(Viewer, ADocumentThatIsNotARegularFileIsNotFound) {
  const std::string fifo = "/tmp/lzm" + std::to_string(::getpid()) + ".fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/null"), std::string("/tmp")}) {
    SCOPED_TRACE(path);
    ReaderFixture r({Page("Sommaire", {"x"})});
    r.pc.dos.SetProgramPath(path);
    std::string message;
    r.Keep(message, 12, 1, 80);
    r.backend.Char(' ');
    EXPECT_EQ(r.Run(), kProgramNotFound);
    const std::string named = path == "/tmp" ? " /tmp : un répertoire, pas un document "
                                             : " Fichier :" + path + " Non-Trouvé!!!";
    EXPECT_NE(message.find(named), std::string::npos) << message;
  }
  ::unlink(fifo.c_str());
}

}  // namespace
}  // namespace startup

namespace startup {
namespace {

// What the screen layer tells the backend the user acts on, as a terminal
// smaller than the screen follows it: the button the user selected, a
// pop-up over the page, the quit prompt, each forgotten once it is no
// longer drawn.
TEST(Viewer, TheScreenLayerTellsTheBackendWhatTheUserActsOn) {
  tools::Chapter note = Page("Note", {"dans la note"}, 'N');
  note.record.FrameTop = 8, note.record.FrameBottom = 12, note.record.FrameLeft = 20,
  note.record.FrameRight = 50;
  ReaderFixture r({Page("Sommaire", {"un [Note] et [Deux]"}), note, Page("Deux", {"deux"})});
  std::vector<platform::FocusTarget> seen;
  auto look = [&] {
    r.backend.Inspect(
        [&](const platform::Machine& m) { seen.push_back(r.backend.Focus().Current(m.video)); });
  };
  look();
  r.backend.Char(9);  // Tab: the second button
  look();
  r.backend.Char(9).Char('\r');  // back to the first, followed: the note
  look();
  r.backend.Char(27);
  look();
  r.backend.Extended(kAltX);
  look();
  r.backend.Char('n');
  look();
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  const platform::ScreenArea first{kTop - 1, kLeft + 2, kTop - 1, kLeft + 7};
  const platform::ScreenArea second{kTop - 1, kLeft + 12, kTop - 1, kLeft + 17};
  const platform::ScreenArea popup{7, 19, 11, 49};
  const platform::ScreenArea prompt{11, 19, 14, 59};
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[0].want, (platform::ScreenArea{0, 0, 0, 0}))
      << "the button the page selects as it opens is not followed: its top-left corner is";
  EXPECT_EQ(seen[1].want, second);
  EXPECT_EQ(seen[2].want, popup);
  EXPECT_EQ(seen[3].want, first) << "the pop-up gone, its button again";
  EXPECT_EQ(seen[4].want, prompt);
  EXPECT_EQ(seen[5].want, first) << "the prompt gone with its N";
  EXPECT_EQ(seen[4].need, (platform::ScreenArea{13, 30, 13, 44}))
      << "in the prompt, its answers [O]ui ... [N] are what must show";
}

// A box wider than a narrow terminal keeps its question in sight: the
// information box of a chapter with a note asks "[O]/[N]" at its right end.
TEST(Viewer, TheQuestionOfAWideBoxIsWhatMustShow) {
  tools::Chapter page = tools::Chapter::Text("Sommaire");
  page.Tag("NOT", "Note").Line("le sommaire").End();
  ReaderFixture r({page, Page("Note", {"la note"})});
  platform::FocusTarget seen;
  r.backend.Extended(kAltI);
  r.backend.Inspect([&](const platform::Machine& m) { seen = r.backend.Focus().Current(m.video); });
  r.backend.Char('n');
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(seen.want, (platform::ScreenArea{9, 2, 13, 75}));
  EXPECT_EQ(seen.need, (platform::ScreenArea{12, 66, 12, 72}));
}

}  // namespace
}  // namespace startup

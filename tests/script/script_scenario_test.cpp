// Page scripts in the whole reader on the headless machine: a script
// chapter opened from the command line runs, and the screen is looked at
// where it waits (a PAUSE, an error box, a consent box).
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "tests/startup/reader_fixture.h"

namespace startup {
namespace {

// The screen at one wait: its rows as text, its attributes, the pointer.
struct Shot {
  // Empty until the queued look has happened. At indexes rows without a check, so tests assert
  // that rows is filled before they use it.
  std::vector<std::string> rows;
  // Row after row, starting with the top-left cell at index 0.
  std::array<uint8_t, platform::kCells> attrs{};
  bool pointer = false;
  int pointer_x = 0;

  std::string Row(int r) const { return rows.empty() ? "" : rows[r - 1]; }
  // `n` cells of row r from column c, as UTF-8.
  std::string At(int r, int c, int n) const {
    // Cells are counted, not bytes, because a box character takes three bytes. For At(2, 2, 10) on
    // a row with one blank before a ten-cell frame, at becomes 1 and end 1 + 10 x 3 = 31, so 30
    // bytes are returned.
    const std::string& row = rows[r - 1];
    size_t at = 0;
    for (int i = 1; i < c; ++i) at += Utf8Length(row, at);
    size_t end = at;
    for (int i = 0; i < n; ++i) end += Utf8Length(row, end);
    return row.substr(at, end - at);
  }
  // Rows and columns count from 1 here but from 0 in the array: with 80 columns, (25, 80) is 24 x
  // 80 + 79 = 1999, the last cell.
  uint8_t Attr(int r, int c) const { return attrs[(r - 1) * platform::kColumns + (c - 1)]; }
  // Only the text counts: a row of spaces is blank whatever its attributes.
  bool Blank(int r) const { return Row(r) == std::string(80, ' '); }

 private:
  static size_t Utf8Length(const std::string& s, size_t at) {
    // A length of 0 past the end keeps the loops in At from walking out of the string.
    if (at >= s.size()) return 0;
    const auto b = static_cast<uint8_t>(s[at]);
    // The first byte of a character tells its length: 0xC3, which starts "é", gives 2 and 0xE2,
    // which starts "┌", gives 3. The index must therefore stand on a first byte.
    return b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  }
};

// Only queues the look; the shot is filled while Run is going. The shot is held by reference and
// must outlive Run, and the place of this call among the queued keys decides which wait is seen.
void Capture(ReaderFixture& r, Shot& shot) {
  r.backend.Inspect([&shot](const platform::Machine& m) {
    shot.rows.clear();
    for (int row = 1; row <= platform::kRows; ++row)
      shot.rows.push_back(platform::ScreenRow(m, row));
    // AttrAt counts rows and columns from 0, while ScreenRow above counts from 1. With 80 columns,
    // i = 85 is row 1, column 5 here, which Attr reads back as (2, 6).
    for (int i = 0; i < platform::kCells; ++i)
      shot.attrs[i] = m.video.AttrAt(i / platform::kColumns, i % platform::kColumns);
    shot.pointer = m.mouse.PointerVisible();
    shot.pointer_x = m.mouse.Peek().x;
  });
}

tools::Chapter Script(std::vector<std::string> lines) { return Page("Script", lines, 'E'); }

// The summary, a text chapter "Cible", a pop-up "Note" and the script.
std::vector<tools::Chapter> ScriptDocument(std::vector<std::string> lines) {
  // The reader goes back to the summary when the script is over, so "le sommaire" at row 3, column
  // 2 is how the tests recognise the end.
  return {Page("Sommaire", {"le sommaire"}), Page("Cible", {"la cible"}),
          Page("Note", {"la note"}, 'N'), Script(lines)};
}

constexpr std::string_view kBoxLine = "Erreur de syntaxe en ligne";

struct Case {
  std::string name;
  std::vector<std::string> lines;  // the script, up to the wait looked at
  // Called after Run has returned, on the copy taken at the wait, not on the live screen.
  std::function<void(const Shot&)> check;
};

// The counter in the box is one more than the number of the failing line: 2 for an error in the
// first line, 5 for one in the fourth.
void ExpectMessage(const Shot& s, int line_counter, std::string_view message,
                   std::string_view stored) {
  std::string number = std::to_string(line_counter);
  // Right-aligned in six cells, so 2 becomes five blanks and "2". The number must not have more
  // than six digits, or the unsigned subtraction wraps.
  number = std::string(6 - number.size(), ' ') + number;
  // The 56 cells are 26 for the opening words, a blank, 6 for the number and 23 for the rest.
  EXPECT_EQ(s.At(12, 12, 56), std::string(kBoxLine) + " " + number + " du script de cet page.");
  // size() counts bytes but At counts cells, so a message with an accent asks for a cell too many;
  // substr cuts the surplus. Only the start of the message is compared, which lets a case give a
  // shortened one.
  EXPECT_EQ(s.At(13, 12, static_cast<int>(message.size())).substr(0, message.size()),
            std::string(message).substr(0, message.size()));
  EXPECT_EQ(s.At(17, 12, static_cast<int>(stored.size())), stored);
}

// Row 1 gets attribute 30 and rows 2 to 10 get 7, so a scroll test can tell which row a new
// attribute came from. The command under test comes last, and the PAUSE holds its result on the
// screen.
std::vector<std::string> TenRows(std::string last) {
  std::vector<std::string> lines = {"CLS 7", "ECRIT 1 1 30 L1"};
  for (int i = 2; i <= 10; ++i)
    lines.push_back("ECRIT " + std::to_string(i) + " 1 7 L" + std::to_string(i));
  lines.push_back(std::move(last));
  lines.push_back("PAUSE");
  return lines;
}

TEST(ScriptCommands, EachCommandOnTheScreen) {
  // A script with an error needs no PAUSE, since the error box is itself the wait that is
  // captured. In the case that expands runs, 0xFF, a count of 5 and "b" give five b's. Its literal
  // is split in two because "\x05bc" would be read as one longer hexadecimal escape.
  const std::vector<Case> cases = {
      {"keywords in any case",
       {"cls 31", "PAUSE"},
       [](const Shot& s) {
         // Numbers in a script are decimal: 31 is 0x1F. Two opposite corners stand for the whole
         // screen.
         EXPECT_EQ(s.Attr(1, 1), 0x1F);
         EXPECT_EQ(s.Attr(25, 80), 0x1F);
         // An error box would have text in row 12.
         EXPECT_TRUE(s.Blank(12));
       }},
      {"a keyword is a prefix, blanks before it",
       {"   Cls31", "PAUSE"},
       [](const Shot& s) { EXPECT_EQ(s.Attr(13, 40), 0x1F); }},
      {"CLS 300 does nothing",
       {"CLS 7", "ECRIT 1 1 7 avant", "CLS 300", "PAUSE"},
       [](const Shot& s) { EXPECT_EQ(s.At(1, 1, 5), "avant"); }},
      {"CLS without its number",
       {"CLS"},
       [](const Shot& s) { ExpectMessage(s, 2, "Erreur de syntaxe", "CLS"); }},
      {"ECRIT in the last cell",
       {"CLS 7", "ECRIT 25 80 7 X", "PAUSE"},
       [](const Shot& s) { EXPECT_EQ(s.At(25, 80, 1), "X"); }},
      {"ECRIT below the screen",
       {"ECRIT 26 1 7 X"},
       [](const Shot& s) {
         ExpectMessage(s, 2, "Valeur(s) Hors-Limites autorisées", "ECRIT 26 1 7 X");
       }},
      {"ECRIT without text",
       {"ECRIT 1 1 7"},
       [](const Shot& s) { ExpectMessage(s, 2, "Nombre de Paramètres incorrect", "ECRIT 1 1 7"); }},
      {"ECRIT with attribute 256",
       {"CLS 31", "ECRIT 1 1 256 Texte", "PAUSE"},
       [](const Shot& s) {
         // 256 is accepted, not reported as out of range; only its low byte, 0, reaches the cell.
         EXPECT_EQ(s.At(1, 1, 5), "Texte");
         EXPECT_EQ(s.Attr(1, 1), 0x00);
       }},
      {"ECRIT keeps the case",
       {"ECRIT 5 10 112 Bonjour", "PAUSE"},
       [](const Shot& s) {
         EXPECT_EQ(s.At(5, 10, 7), "Bonjour");
         EXPECT_EQ(s.Attr(5, 10), 0x70);
       }},
      {"ECRIT goes on at the next row",
       {"CLS 7", "ECRIT 1 75 7 0123456789", "PAUSE"},
       [](const Shot& s) {
         // Columns 75 to 80 hold six characters; the other four go on at column 1 of row 2.
         EXPECT_EQ(s.At(1, 75, 6), "012345");
         EXPECT_EQ(s.At(2, 1, 5), "6789 ");
       }},
      {"ECRIT expands runs",
       {"CLS 7",
        "ECRIT 3 1 7 a\xFF\x05"
        "bc",
        "PAUSE"},
       [](const Shot& s) { EXPECT_EQ(s.At(3, 1, 8), "abbbbbc "); }},
      {"SCROLL up", TenRows("SCROLL 1 1 10 80 3 0"),
       [](const Shot& s) {
         // Ten rows move up by three: L4 lands in row 1, L10 in row 10 - 3 = 7, and rows 8 to 10
         // are left empty.
         EXPECT_EQ(s.At(1, 1, 3), "L4 ");
         EXPECT_EQ(s.At(7, 1, 3), "L10");
         for (int r = 8; r <= 10; ++r) EXPECT_TRUE(s.Blank(r)) << r;
         // 0x1E is the 30 that TenRows gave to L1, the text in the top-left cell when the scroll
         // starts.
         EXPECT_EQ(s.Attr(9, 40), 0x1E) << "new rows take the top-left cell's attribute";
       }},
      {"SCROLL down", TenRows("SCROLL 1 1 10 80 3 1"),
       [](const Shot& s) {
         // Moving down by three puts L1 in row 4 and L7 in row 10. L8 to L10 are lost, not pushed
         // into row 11, which lies outside the window.
         for (int r = 1; r <= 3; ++r) EXPECT_TRUE(s.Blank(r)) << r;
         EXPECT_EQ(s.At(4, 1, 3), "L1 ");
         EXPECT_EQ(s.At(10, 1, 3), "L7 ");
         EXPECT_TRUE(s.Blank(11));
       }},
      {"SCROLL of the whole height blanks", TenRows("SCROLL 1 1 10 80 10 0"),
       [](const Shot& s) {
         for (int r = 1; r <= 10; ++r) EXPECT_TRUE(s.Blank(r)) << r;
       }},
      {"SCROLL of no rows touches nothing", TenRows("SCROLL 1 1 0 80 3 0"),
       [](const Shot& s) { EXPECT_EQ(s.At(10, 1, 3), "L10"); }},
      {"CADRE on the screen",
       {"CLS 7", "CADRE 2 2 3 10 127 112 112 1 1", "PAUSE"},
       [](const Shot& s) {
         // Row 2, column 2, height 3, width 10: two corners and eight dashes. The frame has 127
         // (0x7F) and the inside 112 (0x70).
         EXPECT_EQ(s.At(2, 2, 10), "┌────────┐");
         EXPECT_EQ(s.Attr(2, 2), 0x7F);
         EXPECT_EQ(s.Attr(3, 5), 0x70);
       }},
      {"CADRE that would leave the screen",
       {"CLS 7", "CADRE 20 70 10 20 127 112 112 1 1", "PAUSE"},
       [](const Shot& s) {
         // The frame would reach row 29 and column 89. Nothing is drawn, not even a part that
         // fits, and no error box comes up.
         for (int r = 1; r <= 25; ++r) EXPECT_TRUE(s.Blank(r)) << r;
       }},
      {"CADRE of height 0",
       {"CADRE 1 1 0 10 127 112 112 1 1"},
       [](const Shot& s) {
         // Unlike a frame too large for the screen, a height of 0 is an error.
         ExpectMessage(s, 2, "Valeur(s) Hors-Limites", "CADRE 1 1 0 10 127 112 112 1 1");
       }},
      {"TEMPO over 500",
       {"TEMPO 501"},
       [](const Shot& s) { ExpectMessage(s, 2, "Valeur(s) Hors-Limites", "TEMPO 501"); }},
      {"numbers apart by a comma",
       {"ECRIT 1,1 7 X"},
       [](const Shot& s) { ExpectMessage(s, 2, "Erreur de syntaxe", "ECRIT 1,1 7 X"); }},
      {"an error in the fourth line counts five",
       {"ECRIT 1 1 7 a", "ECRIT 2 1 7 b", "ECRIT 3 1 7 c", "  ecrit 99 1 7 d"},
       [](const Shot& s) {
         // The number starts in column 39: 12 for the box text, plus 26 for the opening words and
         // a blank.
         EXPECT_EQ(s.At(12, 39, 6), "     5");
         EXPECT_EQ(s.At(17, 12, 16), "  ecrit 99 1 7 d") << "the line as stored";
       }},
      {"a chapter command without a name",
       {"BOUTON   "},
       [](const Shot& s) { ExpectMessage(s, 2, "Chapitre à appeler non précisé !", "BOUTON"); }},
      {"SOURIS ON shows the pointer",
       {"SOURIS OFF", "SOURIS ON", "BREAK ON", "TEMPO 3"},
       [](const Shot& s) {
         // The pointer cases have no PAUSE: the short TEMPO is the wait at which the screen is
         // captured.
         EXPECT_TRUE(s.pointer);
         EXPECT_EQ(s.pointer_x, 80);
       }},
      {"SOURIS ONLY counts as on",
       {"SOURIS OFF", "souris only", "BREAK ON", "TEMPO 3"},
       [](const Shot& s) { EXPECT_TRUE(s.pointer); }},
      {"SOURIS NON hides it",
       {"SOURIS ON", "SOURIS NON", "BREAK ON", "TEMPO 3"},
       [](const Shot& s) { EXPECT_FALSE(s.pointer); }},
      {"SOURIS alone hides it",
       {"SOURIS ON", "SOURIS", "BREAK ON", "TEMPO 3"},
       [](const Shot& s) { EXPECT_FALSE(s.pointer); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReaderFixture r(ScriptDocument(c.lines));
    Shot shot;
    // The queue follows the waits of the run: look at the script's screen, press a key to leave
    // the PAUSE or error box, keep the row that shows the summary, quit. Another order would look
    // at the wrong screen.
    Capture(r, shot);
    r.backend.Char(' ');
    std::string after;
    r.Keep(after, 3, 2, 11);
    r.Quit();
    try {
      EXPECT_EQ(r.Run({"Script"}), 0);
    } catch (const platform::ScriptExhausted&) {
      // Caught here so that one script that waits for more input than was queued fails its own
      // case and the remaining ones still run.
      ADD_FAILURE() << "the reader still waits";
      continue;
    }
    // The checks index into rows, so the test stops here if the capture never happened.
    ASSERT_FALSE(shot.rows.empty());
    c.check(shot);
    EXPECT_EQ(after, "le sommaire") << "the script ends and the reader goes back";
  }
}

TEST(ScriptCommands, AnEmptyScriptGoesBackAtOnce) {
  // Lines that are empty or all blanks are neither errors nor waits. No key is queued for the
  // script, so the first screen kept must already be the summary.
  ReaderFixture r(ScriptDocument({"", "    "}));
  std::string first;
  r.Keep(first, 3, 2, 11);
  r.Quit();
  EXPECT_EQ(r.Run({"Script"}), 0);
  EXPECT_EQ(first, "le sommaire");
}

TEST(ScriptCommands, BreakOnStopsTheScriptAfterTheDelay) {
  for (bool interruptible : {true, false}) {
    SCOPED_TRACE(interruptible);
    std::vector<std::string> lines = {"CLS 7", "TEMPO 100", "ECRIT 1 1 7 suite", "PAUSE"};
    if (interruptible) lines.insert(lines.begin(), "BREAK ON");
    ReaderFixture r(ScriptDocument(lines));
    Shot shot;
    // TEMPO 100 lasts about 5.5 s at some 18.2 ticks a second, so a key after 500 ms falls well
    // inside it.
    r.backend.Pause(500).Char('x');  // typed during the delay
    Capture(r, shot);                // the PAUSE, or the summary when stopped
    r.backend.Char(' ');
    r.Quit();
    EXPECT_EQ(r.Run({"Script"}), 0);
    ASSERT_FALSE(shot.rows.empty());
    // With BREAK ON the key ends the whole script, not just the delay, so "suite" is never
    // written. Without it the script goes on to its next line.
    if (interruptible)
      EXPECT_EQ(shot.At(3, 2, 11), "le sommaire");
    else
      EXPECT_EQ(shot.At(1, 1, 5), "suite");
  }
}

// While a script waits (a TEMPO, with or without BREAK ON), an Alt-X
// opens the quit prompt at once, the keys typed before it gone: O ends the
// reader; N puts the script's screen back and the rest of the delay goes
// on, the time at the prompt not counted. The keys reach the keyboard as a
// terminal hands them over, during the delay.
TEST(ScriptCommands, AltXDuringADelayOpensTheQuitPrompt) {
  constexpr int64_t kSecond = 1'000'000'000;
  for (bool break_on : {false, true}) {
    for (char answer : {'o', 'n'}) {
      SCOPED_TRACE(std::string(break_on ? "BREAK ON, " : "") + answer);
      std::vector<std::string> lines = {"CLS 7", "ECRIT 5 5 7 attente"};
      if (break_on) lines.insert(lines.begin(), "BREAK ON");
      lines.push_back("TEMPO 36");                                 // about 2 s
      for (int i = 0; i < 200; ++i) lines.push_back("TEMPO 500");  // about 92 minutes more
      lines.insert(lines.end(), {"ECRIT 6 5 7 fin", "PAUSE"});
      ReaderFixture r(ScriptDocument(lines));
      // Clock times in nanoseconds, with -1 for not seen yet. Each is set once, at the first wait
      // where its condition holds.
      int64_t started = -1, typed = -1, asked = -1, answered = -1, ended = -1;
      r.backend.SetWaitObserver([&](const platform::Machine& m) {
        const int64_t now = r.backend.clock().NowNs();
        const bool prompt =
            platform::ScreenRow(m, 13).find("Voulez-vous quitter") != std::string::npos;
        if (started < 0 && platform::ScreenRow(m, 5).find("attente") != std::string::npos)
          started = now;
        // One second after the text is seen is still inside TEMPO 36, which lasts about 2 s.
        if (started >= 0 && typed < 0 && now - started >= kSecond) {
          // The 'a' goes in ahead of Alt-X: left in the keyboard, it would later end the PAUSE.
          r.pc.keyboard.Push({'a', 0x1E, 0});
          r.pc.keyboard.Push({0, scan_codes::kAltX, 0});
          typed = now;
        }
        if (prompt && asked < 0) asked = now;
        if (!prompt && asked >= 0 && answered < 0) answered = now;
        if (ended < 0 && platform::ScreenRow(m, 6).find("fin") != std::string::npos) ended = now;
      });
      // Sixty pauses of 50 ms make 3 s. The keys go in after about 1 s, so the prompt stays open
      // for about 2 s before the answer, within the 4 s allowed below for 'o'.
      for (int i = 0; i < 60; ++i) r.backend.Pause(50);  // waits that wake the delay
      r.backend.Char(static_cast<uint8_t>(answer));
      Shot shot;
      if (answer == 'n') {
        // 100 minutes outlast the delays that remain, about 92 minutes, so the capture falls on
        // the PAUSE.
        r.backend.Pause(100 * 60 * 1000);
        Capture(r, shot);  // the PAUSE at the end
        r.backend.Char(' ');
        r.Quit();
      }
      EXPECT_EQ(r.Run({"Script"}), 0);
      ASSERT_GE(typed, 0);
      ASSERT_GE(asked, 0);
      EXPECT_LT(asked - typed, kSecond / 5) << "the prompt within 0.2 s";
      if (answer == 'o') {
        EXPECT_LT(r.backend.clock().NowNs() - asked, 4 * kSecond) << "the reader ends at once";
        continue;
      }
      ASSERT_FALSE(shot.rows.empty());
      EXPECT_EQ(shot.At(5, 5, 7), "attente");
      EXPECT_EQ(shot.At(6, 5, 3), "fin") << "the PAUSE waited: the 'a' went with the prompt";
      EXPECT_TRUE(shot.Blank(13)) << "the prompt's box is gone";
      // The delays' 37 + 200 x 501 ticks, less those before the prompt.
      const double ticks = 37 + 200 * 501 - (asked - started) * 1193182.0 / 65536 / kSecond;
      // A tick is 65536 / 1193182 s, about 55 ms, and TEMPO n takes n + 1 ticks. Ticks used before
      // the prompt are taken off the total of 100237. Had the prompt's 2 s or so been counted as
      // delay, the result would miss by far more than 0.3 s.
      EXPECT_NEAR(static_cast<double>(ended - answered) / kSecond, ticks * 65536 / 1193182, 0.3);
    }
  }
}

TEST(ScriptCommands, AScriptResumesAfterTheChapterItCalled) {
  // The '|' is no script syntax: it parts two script lines, and the test splits them before the
  // script is built.
  for (std::string call : {"BOUTON Cible", "CHARGE Cible", "ECRAN ON|CHARGE Cible"}) {
    SCOPED_TRACE(call);
    std::vector<std::string> lines = {"CLS 7", "ECRIT 1 1 7 un"};
    const bool screen_on = call.starts_with("ECRAN");
    if (screen_on) {
      lines.push_back("ECRAN ON");
      // From here on call holds only the chapter command, so the test for BOUTON below looks at
      // the right word.
      call = call.substr(call.find('|') + 1);
    }
    lines.insert(lines.end(), {call, "ECRIT 2 1 7 deux", "PAUSE"});
    ReaderFixture r(ScriptDocument(lines));
    Shot target, resumed;
    // Only BOUTON stops at the page of the chapter. CHARGE goes straight on to the next line, so
    // an extra look and Escape would put the queue out of step.
    const bool shown = call.starts_with("BOUTON");
    if (shown) {
      Capture(r, target);  // the page view of Cible
      r.backend.Char(27);  // back to the script
    }
    Capture(r, resumed);
    r.backend.Char(' ');
    r.Quit();
    EXPECT_EQ(r.Run({"Script"}), 0);
    ASSERT_FALSE(resumed.rows.empty());
    EXPECT_EQ(resumed.At(2, 1, 4), "deux");
    if (shown) {
      EXPECT_EQ(target.At(3, 2, 8), "la cible");
      EXPECT_EQ(resumed.At(3, 2, 8), "la cible") << "the CLS before the call does not run again";
    } else if (screen_on) {
      EXPECT_EQ(resumed.At(3, 2, 8), "la cible") << "ECRAN ON: the loaded chapter is drawn";
    } else {
      // Still there from before the call: the script went on at the next line, over an untouched
      // screen.
      EXPECT_EQ(resumed.At(1, 1, 2), "un");
      EXPECT_EQ(resumed.Row(3).find("la cible"), std::string::npos)
          << "a silent load draws nothing";
    }
  }
}

// A pop-up keeps the script's resume point in the page saved under it.
TEST(ScriptCommands, AScriptResumesAfterAPopUpItOpened) {
  ReaderFixture r(
      ScriptDocument({"CLS 7", "ECRIT 1 1 7 un", "BOUTON Note", "ECRIT 2 1 7 deux", "PAUSE"}));
  Shot note, resumed;
  Capture(r, note);
  r.backend.Char(27);
  Capture(r, resumed);
  r.backend.Char(' ');
  r.Quit();
  EXPECT_EQ(r.Run({"Script"}), 0);
  ASSERT_FALSE(resumed.rows.empty());
  EXPECT_EQ(note.At(3, 2, 7), "la note");
  EXPECT_EQ(resumed.At(1, 1, 2), "un") << "the CLS before the call does not run again";
  EXPECT_EQ(resumed.At(2, 1, 4), "deux");
  // Row 2 is excused because "deux" stands there. The other rows must be blank, which also shows
  // that nothing of the pop-up in row 3 is left.
  for (int row = 2; row <= 25; ++row)
    EXPECT_TRUE(row == 2 || resumed.Blank(row))
        << "the script's screen, no line of it as text: " << resumed.Row(row);
}

TEST(ScriptCommands, ACallOnTheLastLineEndsTheScriptWhenResumed) {
  ReaderFixture r(ScriptDocument({"BOUTON Cible"}));
  std::string target, back;
  r.Keep(target, 3, 2, 8);
  r.backend.Char(27);
  r.Keep(back, 3, 2, 11);
  r.Quit();
  EXPECT_EQ(r.Run({"Script"}), 0);
  EXPECT_EQ(target, "la cible");
  EXPECT_EQ(back, "le sommaire");
}

TEST(ScriptCommands, AMissingChapterIsReportedAndTheScriptGoesOn) {
  ReaderFixture r(ScriptDocument({"CLS 7", "BOUTON Absent", "ECRIT 1 1 7 suite", "PAUSE"}));
  std::string message;
  Shot after;
  r.Keep(message, 12, 1, 80);
  // This key closes the message; the one after the capture ends the PAUSE.
  r.backend.Char(' ');
  Capture(r, after);
  r.backend.Char(' ');
  r.Quit();
  EXPECT_EQ(r.Run({"Script"}), 0);
  // The name is filled up with blanks, so the text goes on 21 characters after its start.
  // Searching the whole row keeps the test independent of where the box begins.
  EXPECT_NE(message.find("Absent               n'est pas un chapitre défini"), std::string::npos)
      << message;
  ASSERT_FALSE(after.rows.empty());
  EXPECT_EQ(after.At(1, 1, 5), "suite");
}

}  // namespace
}  // namespace startup

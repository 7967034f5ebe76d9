// The search in the whole reader: the field, the list of matches across
// chapters, opening a match, accents, no match, Esc, "/", the next match,
// and pop-ups.
#include <gtest/gtest.h>

#include <array>

#include "platform/pc/codepage.h"
#include "tests/startup/reader_fixture.h"

namespace search {
namespace {

using startup::Page;
using startup::ReaderFixture;

// Screen rows and columns count from 1 here: row 3, column 2 holds the first character of a page's
// first line.
constexpr int kTop = 3, kLeft = 2;  // the window in the writer's default frame
// Ctrl with a letter gives a control character, its place in the alphabet (F is 6, N is 14), and
// is sent with Char. The Alt keys and Ctrl-PgUp have no character, so their codes go through
// Extended; sent with Char they would be other keys.
constexpr uint8_t kCtrlF = 6, kCtrlN = 14, kAltR = 0x13, kAltN = 0x31, kCtrlPgUp = 0x84;
// Text-mode attributes, background in the high half: 0x1E is yellow on blue, 0x70 black on light
// grey.
constexpr uint8_t kTextAttr = 0x1E, kSelectedAttr = 0x70;

// Code page 850 bytes, as pages store them and as the tests type them. The screen is read back in
// UTF-8, so expected texts are plain literals without Cp.
std::string Cp(std::string_view utf8) {
  const std::basic_string<uint8_t> b = platform::Cp850(utf8);
  return std::string(b.begin(), b.end());
}

// Lines count from 1, so `at` 0 replaces none and every line reads "ligne N".
std::vector<std::string> Numbered(int count, int at, const std::string& text) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back(i == at ? text : "ligne " + std::to_string(i));
  return lines;
}

using Screen = std::array<uint8_t, 2 * platform::kCells>;
// Keeps characters and attributes alike. Like the other Keep calls it only joins the queue of keys
// and is filled in while Run plays it, so `out` must live until Run returns and is checked after
// it.
void KeepScreen(ReaderFixture& r, Screen& out) {
  r.backend.Inspect([&out](const platform::Machine& m) { out = m.video.TextMemory(); });
}

// The prompt, centred over the field of the file name dialog's box.
void KeepPrompt(ReaderFixture& r, std::string& out) { r.Keep(out, 17, 35, 12); }
// A row of the list: the entry cells, columns 5 to 76.
void KeepRow(ReaderFixture& r, std::string& out, int row) { r.Keep(out, row, 5, 72); }

// The 72 cells of a row, as the screen reads back in UTF-8.
std::string Row(std::string name, const std::string& text) {
  // Resizes by bytes, so the name must be ASCII to take 20 cells; a longer one is cut.
  name.resize(20, ' ');
  std::string row = name + " " + text;
  size_t cells = 0;
  // Counts every byte but UTF-8 continuation bytes: "Élève" is 7 bytes and 5 cells. The text must
  // fit in 72 - 21 = 51 cells, or the subtraction below wraps round.
  for (char c : row) cells += (static_cast<uint8_t>(c) & 0xC0) != 0x80;
  return row + std::string(72 - cells, ' ');
}

// The first Enter runs the search and fills the list from row 6, the second opens the selected
// first entry. Zeta comes before Alpha because the search starts at Sommaire, the page shown, and
// wraps at the directory's end.
TEST(SearchInTheReader, AMatchOpensAtItsLineMarkedUntilTheNextKeyAndEscGoesBack) {
  ReaderFixture r({Page("Alpha", {"un chateau fort"}), Page("Sommaire", {"Bienvenue", "rien"}),
                   Page("Zeta", Numbered(40, 30, Cp("Le Château de l'Élève")))});
  std::string prompt, title, first, second, top, back;
  uint8_t marked = 0, before = 0, after = 0;
  r.backend.Char(kCtrlF);
  KeepPrompt(r, prompt);
  r.backend.Type("CHATEAU").Char('\r');
  r.Keep(title, 5, 4, 74);
  KeepRow(r, first, 6);
  KeepRow(r, second, 7);
  r.backend.Char('\r');
  r.Keep(top, kTop, kLeft, 21);
  // "Le " takes three cells, so the match starts at kLeft + 3; the cell before it must keep the
  // text's own colour.
  r.KeepAttr(marked, kTop, kLeft + 3);
  r.KeepAttr(before, kTop, kLeft + 2);
  r.backend.Char(' ');  // a key that does nothing still ends the marking
  r.KeepAttr(after, kTop, kLeft + 3);
  r.backend.Char(27);
  r.Keep(back, kTop, kLeft, 9);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(prompt, "Rechercher ?");
  // Centred: (74 - 9) / 2 = 32. find gives a byte offset, equal to the cell only while what
  // precedes the title is one byte per cell.
  EXPECT_EQ(title.find("Recherche"), 32u) << title;
  EXPECT_EQ(first, Row("Zeta", "Le Château de l'Élève")) << "the directory's order from here";
  EXPECT_EQ(second, Row("Alpha", "un chateau fort"));
  EXPECT_EQ(top, "Le Château de l'Élève");
  EXPECT_EQ(marked, kSelectedAttr);
  EXPECT_EQ(before, kTextAttr);
  EXPECT_EQ(after, kTextAttr);
  EXPECT_EQ(back, "Bienvenue") << "the match was entered as a button's chapter";
}

// The window covers columns 2 to 79. Image column 104 comes to its last cell when the view moves
// 104 - 78 = 26 columns, which puts column 101 at screen column 76.
TEST(SearchInTheReader, AMatchPastTheWindowsWidthIsScrolledIntoView) {
  ReaderFixture r({Page("Sommaire", {"x", std::string(100, '.') + "loin"})});
  std::string shown;
  uint8_t marked = 0;
  r.backend.Char(kCtrlF).Type("loin").Char('\r').Char('\r');
  r.Keep(shown, kTop, 76, 4);  // image columns 101 to 104 in a 78-cell window
  r.KeepAttr(marked, kTop, 79);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(shown, "loin");
  EXPECT_EQ(marked, kSelectedAttr);
}

// A result line longer than its row ends at a blank, not inside a word.
TEST(SearchInTheReader, AResultLineIsCutBetweenWords) {
  // 7 + 8 * 9 = 79 cells for the 51 a row leaves to its text. Four words after the first make 43;
  // a fifth would make 52, one too many.
  std::string line = "cherche";
  for (int i = 0; i < 8; ++i) line += " abcdefgh";
  ReaderFixture r({Page("Sommaire", {"x", line})});
  std::string row;
  r.backend.Char(kCtrlF).Type("cherche").Char('\r');
  KeepRow(r, row, 6);
  r.backend.Char(27);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(row, Row("Sommaire", "cherche abcdefgh abcdefgh abcdefgh abcdefgh"));
}

// Rows show the line as stored, not the folded form compared. "ELEVES" is found too, since a match
// may end inside a word.
TEST(SearchInTheReader, AccentsTypedOrNotFindEachOther) {
  ReaderFixture r(
      {Page("Sommaire", {"x"}), Page("Un", {Cp("Un élève")}), Page("Deux", {"ELEVES"})});
  std::string typed_plain[2], typed_accented[2];
  r.backend.Char(kCtrlF).Type("eleve").Char('\r');
  KeepRow(r, typed_plain[0], 6);
  KeepRow(r, typed_plain[1], 7);
  r.backend.Char(27);
  r.backend.Char(kCtrlF).Type(Cp("ÉLÈVE")).Char('\r');
  KeepRow(r, typed_accented[0], 6);
  KeepRow(r, typed_accented[1], 7);
  r.backend.Char(27);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  // From Sommaire on, in the directory's order: Un, then Deux.
  for (const std::string* rows : {typed_plain, typed_accented}) {
    EXPECT_EQ(rows[0], Row("Un", "Un élève"));
    EXPECT_EQ(rows[1], Row("Deux", "ELEVES"));
  }
}

// Three ways out of a search are tried: the message dismissed, the field left, the list left.
// After each, the whole screen must equal the one kept before the first search.
TEST(SearchInTheReader, NoMatchSaysSoAndEscLeavesThePageExactlyAsItWas) {
  ReaderFixture r({Page("Sommaire", Numbered(60, 0, "")), Page("Autre", {"texte"})});
  Screen start, after_message, after_field, after_list;
  std::string message, list_title;
  r.backend.Extended(0x51).Char(9);  // PgDn, and the view is no longer the first one
  KeepScreen(r, start);
  r.backend.Char(kCtrlF).Type("zzz").Char('\r');
  r.Keep(message, 12);
  r.backend.Char(' ');
  KeepScreen(r, after_message);
  r.backend.Char(kCtrlF).Type("ligne").Char(27);
  KeepScreen(r, after_field);
  r.backend.Char(kCtrlF).Type("ligne").Char('\r');
  r.Keep(list_title, 5, 4, 74);
  // Down moves the selection first, so Esc is tested away from the entry the list opens on.
  r.backend.Extended(0x50).Char(27);
  KeepScreen(r, after_list);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_NE(message.find("Texte introuvable : zzz<┘"), std::string::npos) << message;
  EXPECT_NE(list_title.find("Recherche"), std::string::npos);
  // Compared as a bool, so a failure doesn't print two whole screens.
  EXPECT_TRUE(after_message == start);
  EXPECT_TRUE(after_field == start);
  EXPECT_TRUE(after_list == start);
}

TEST(SearchInTheReader, TheFieldsBoxLeavesBothSidesOfTheFrameAsTheListDoes) {
  std::string field_row, list_row;
  ReaderFixture r({Page("Sommaire", {"un mot"})});
  r.backend.Char(kCtrlF);
  // Row 16 is the top edge of the field's box, just above its prompt; row 4 is that of the list,
  // above its title.
  r.Keep(field_row, 16, 1, 80);
  r.backend.Type("mot").Char('\r');
  r.Keep(list_row, 4, 1, 80);
  r.backend.Char(27);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  // The frame's sides in columns 1 and 80, the box's corners in 3 and 78.
  for (const std::string* row : {&field_row, &list_row}) {
    EXPECT_TRUE(row->starts_with("│ ┌")) << *row;
    EXPECT_TRUE(row->ends_with("┐ │")) << *row;
  }
}

TEST(SearchInTheReader, SlashAndAltRSearchUnlessAChapterIsNamedSlash) {
  std::string slash, alt_r, page;
  ReaderFixture r({Page("Sommaire", {"x"})});
  r.backend.Char('/');
  KeepPrompt(r, slash);
  // Esc has to close the field first, or the second prompt could be the first one still standing.
  r.backend.Char(27).Extended(kAltR);
  KeepPrompt(r, alt_r);
  r.backend.Char(27);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(slash, "Rechercher ?");
  EXPECT_EQ(alt_r, "Rechercher ?");

  // The same key in a document that has a chapter named "/": the chapter wins over the search.
  ReaderFixture named({Page("Sommaire", {"x"}), Page("/", {"la page barre"})});
  named.backend.Char('/');
  named.Keep(page, kTop, kLeft, 13);
  named.Quit();
  EXPECT_EQ(named.Run(), 0);
  EXPECT_EQ(page, "la page barre");
}

TEST(SearchInTheReader, NextMatchGoesOnAcrossChaptersAndWraps) {
  ReaderFixture r({Page("Alpha", {"mot premier"}), Page("Beta", Numbered(30, 25, "mot second")),
                   Page("Sommaire", {"x", "mot dernier"})});
  std::string prompt, tops[4];
  r.backend.Char(kCtrlN);  // no search yet: the field is asked for
  KeepPrompt(r, prompt);
  // Leaving the list by Esc opens nothing but keeps the text, so the next Ctrl-N goes to a match
  // without asking.
  r.backend.Type("mot").Char('\r').Char(27);  // the list, left
  r.backend.Char(kCtrlN);
  r.Keep(tops[0], kTop, kLeft, 11);
  // Alt-N is the same command as Ctrl-N and goes on from where that one stopped.
  r.backend.Extended(kAltN);
  r.Keep(tops[1], kTop, kLeft, 11);
  r.backend.Char(kCtrlN);
  r.Keep(tops[2], kTop, kLeft, 11);
  r.backend.Char(kCtrlN);
  r.Keep(tops[3], kTop, kLeft, 11);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(prompt, "Rechercher ?");
  EXPECT_EQ(tops[0], "mot dernier");
  EXPECT_EQ(tops[1], "mot premier");
  EXPECT_EQ(tops[2], "mot second ");
  EXPECT_EQ(tops[3], "mot dernier");
}

TEST(SearchInTheReader, NotOfferedInAPopupAndAPopupMatchOpensOverThePage) {
  tools::Chapter note = Page("Note", {"dans la note"}, state::kKindPopup);
  // The frame's own cells are row 8 and column 20, so the text begins at row 9, column 21, where
  // it is read below.
  note.record.FrameTop = 8, note.record.FrameBottom = 12, note.record.FrameLeft = 20,
  note.record.FrameRight = 50;
  ReaderFixture r({Page("Sommaire", {"le [Note] du sommaire"}), note});
  std::string in_popup, popup_line, page_line, history;
  r.backend.Char(kCtrlF).Type("note").Char('\r').Char('\r');  // opens the pop-up
  r.Keep(popup_line, 9, 21, 12);
  r.Keep(page_line, kTop, kLeft, 21);
  r.backend.Char(kCtrlF);
  KeepPrompt(r, in_popup);
  r.backend.Char(27);  // back from the pop-up
  // Asks for the previous page once the pop-up is closed; the message on row 12 shows that there
  // is none. The blank after it dismisses the message so that Quit reaches the page.
  r.backend.Extended(kCtrlPgUp);
  r.Keep(history, 12, 1, 80);
  r.backend.Char(' ');
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(popup_line, "dans la note");
  EXPECT_EQ(page_line, "le [Note] du sommaire") << "the page stays under the pop-up";
  EXPECT_NE(in_popup, "Rechercher ?");
  EXPECT_NE(history.find("L'historique est vide"), std::string::npos)
      << "a pop-up leaves no history: " << history;
}

}  // namespace
}  // namespace search

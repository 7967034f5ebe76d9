/*
 * Shows the tags of the current chapter in a frame over the page and waits for a key, a click or
 * an answer. The labels go first because their step also draws the box, and the values are then
 * written into the gaps between them. One test, whether the chapter names a further chapter,
 * decides both if the question is drawn and which wait follows. The page is saved before the
 * drawing and put back after the wait.
 */
#include "lists/chapter_info.h"

#include "platform/pc/codepage.h"

namespace lists {

namespace {

constexpr uint8_t kLabelAttr = 0x70, kValueAttr = 0x7F;
constexpr int kTitleRow = 11, kAuthorRow = 12, kCountRow = 13;
// The columns of the letters O and N in the question.
constexpr int kYesColumn = 68, kNoColumn = 72;

}  // namespace

void ChapterInfo::DrawLabels(bool ask) {
  screen::Boxes& g = d_.boxes;
  g.DrawBox({.top = 10, .left = 3, .height = 5, .width = 74}, screen::kListWindow);
  g.WriteAt("Titre  :", {.row = kTitleRow, .column = 5}, kLabelAttr);
  g.WriteAt("Auteur :", {.row = kAuthorRow, .column = 5}, kLabelAttr);
  g.WriteAt("Date :", {.row = kAuthorRow, .column = 55}, kLabelAttr);
  g.WriteAt("Nombre de lignes", {.row = kCountRow, .column = 5}, kLabelAttr);
  g.WriteAt("Imprimable", {.row = kCountRow, .column = 29}, kLabelAttr);
  if (ask) {
    static const std::basic_string<uint8_t> question =
        platform::Cp850("Infos supplémentaires [O]/[N]");
    // In code page 850 the é is one byte, so the O, 24th character, falls at column 45 + 23 = 68
    // and the N, 28th, at 72. Moving or rewording the question means changing kYesColumn and
    // kNoColumn too.
    g.WriteAt(state::Bytes(question), {.row = kCountRow, .column = 45}, kLabelAttr);
  }
}

void ChapterInfo::DrawValues() {
  screen::Boxes& g = d_.boxes;
  const state::ChapterDescriptor& c = page_.CurrentChapter;
  g.WriteAt(c.Title, {.row = kTitleRow, .column = 14}, kValueAttr);
  g.WriteAt(c.Author, {.row = kAuthorRow, .column = 14}, kValueAttr);
  g.WriteAt(c.ChapterDate, {.row = kAuthorRow, .column = 64}, kValueAttr);
  // The next label starts at column 29, which leaves the number seven cells, 22 to 28.
  g.WriteAt(state::AsBytes(view::RightAligned(page_.View.LineCount)),
            {.row = kCountRow, .column = 22}, kValueAttr);
  g.WriteAt(c.Printable != 0 ? "Oui" : "Non", {.row = kCountRow, .column = 40}, kValueAttr);
}

bool ChapterInfo::ChapterInfoBox() {
  furniture_.SaveScreen();
  const bool ask = !page_.CurrentChapter.NoteChapter.Empty();
  DrawLabels(ask);
  DrawValues();

  bool chosen = false;
  if (ask) {
    const uint8_t answer = d_.waits.ChooseOneOfTwo({.row = kCountRow, .column = kYesColumn},
                                                   {.row = kCountRow, .column = kNoColumn},
                                                   kValueAttr, kLabelAttr, 'O', 'N');
    chosen = screen::Waits::UpperCase(answer) == 'O';
    d_.waits.FlushKeyboard();
  } else {
    d_.waits.WaitKeyOrClick();
  }

  furniture_.RestoreScreen();
  return chosen;
}

}  // namespace lists

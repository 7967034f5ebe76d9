#include "lists/chapter_info.h"

#include "platform/codepage.h"

namespace lists {

namespace {

constexpr uint8_t kLabelAttr = 0x70, kValueAttr = 0x7F;
constexpr int kTitleRow = 11, kAuthorRow = 12, kCountRow = 13;
// The columns of the letters O and N in the question.
constexpr int kYesColumn = 68, kNoColumn = 72;

}  // namespace

void ChapterInfo::DrawLabels(bool ask) {
  screen::Boxes& g = d_.boxes;
  g.DrawBox(10, 3, 5, 74, 0x7F, 0x7F, 0x70, 1, 1);
  g.WriteAt("Titre  :", kTitleRow, 5, kLabelAttr);
  g.WriteAt("Auteur :", kAuthorRow, 5, kLabelAttr);
  g.WriteAt("Date :", kAuthorRow, 55, kLabelAttr);
  g.WriteAt("Nombre de lignes", kCountRow, 5, kLabelAttr);
  g.WriteAt("Imprimable", kCountRow, 29, kLabelAttr);
  if (ask) {
    static const std::basic_string<uint8_t> question =
        platform::Cp850("Infos supplémentaires [O]/[N]");
    g.WriteAt(state::Bytes(question), kCountRow, 45, kLabelAttr);
  }
}

void ChapterInfo::DrawValues() {
  screen::Boxes& g = d_.boxes;
  const state::ChapterDescriptor& c = vars_.CurrentChapter;
  g.WriteAt(c.Title, kTitleRow, 14, kValueAttr);
  g.WriteAt(c.Author, kAuthorRow, 14, kValueAttr);
  g.WriteAt(c.ChapterDate, kAuthorRow, 64, kValueAttr);
  g.WriteAt(state::AsBytes(view::RightAligned(vars_.View.LineCount)), kCountRow, 22, kValueAttr);
  g.WriteAt(c.Printable != 0 ? "Oui" : "Non", kCountRow, 40, kValueAttr);
}

bool ChapterInfo::ChapterInfoBox() {
  furniture_.SaveScreen();
  const bool ask = !vars_.CurrentChapter.NoteChapter.Empty();
  DrawLabels(ask);
  DrawValues();

  bool chosen = false;
  if (ask) {
    const uint8_t answer = d_.waits.ChooseOneOfTwo(kCountRow, kYesColumn, kCountRow, kNoColumn,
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

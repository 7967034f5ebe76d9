#include "view/chapter_show.h"

#include "document/line_store.h"

namespace view {

namespace {
// Pauses, in timer ticks, after a background and after a chapter is drawn.
constexpr uint16_t kBackgroundPause = 4;
constexpr uint16_t kChapterPause = 5;
}  // namespace

void ChapterShow::EraseTitle(const state::ChapterDescriptor& chapter) {
  if (chapter.TitleRow == 0) return;
  // Written again in its background colour, without blinking.
  uint8_t attr = static_cast<uint8_t>(chapter.TitleAttr);
  if (attr > 127) attr -= 128;
  attr = static_cast<uint8_t>((attr >> 4) * 16 + (attr >> 4));
  d_.boxes.WriteAt(chapter.Title, {.row = chapter.TitleRow, .column = chapter.TitleColumn}, attr);
}

// A title on the row the next chapter writes its own is erased first.
void ChapterShow::EraseReplacedTitle() {
  const state::ChapterDescriptor& old = page_.CurrentChapter;
  if (request_.Displaying() && old.TitleRow == page_.FoundRecord.TitleRow) EraseTitle(old);
}

void ChapterShow::LoadChapter(uint32_t position) {
  EraseReplacedTitle();
  lookup_.LoadChapter(position);
  const state::ViewState& v = page_.View;
  d_.text_screen.SetCursor({.row = v.CursorRow, .column = v.CursorColumn});
  image_.ClearImage(static_cast<uint8_t>(page_.CurrentChapter.TextAttr));
  if (page_.Window.BarShown) furniture_.DrawBar();
}

void ChapterShow::ShowBackground(uint8_t n) {
  state::ViewState& v = page_.View;
  const uint32_t start = v.StartLine;
  const int row = v.SelectedRow, column = v.SelectedColumn, offset = v.HorizontalOffset;
  v.ToTop();
  state::FixedText<9> number_text;
  state::NameText name = document::BackgroundName(n, number_text);
  uint32_t at = 0;
  if (lookup_.FindChapter(name.View(), true, at)) {
    LoadChapter(at);
    image_.RedrawWindow();
    if (page_.Window.BarShown) furniture_.DrawBar();
    d_.waits.Delay(kBackgroundPause);
    document::ReleaseLines(page_);
  }
  v.StartLine = start;
  v.SelectedRow = row;
  v.SelectedColumn = column;
  v.HorizontalOffset = offset;
}

void ChapterShow::ShowChapter(uint32_t position, const std::function<void()>& complete) {
  image_.ClearImage(static_cast<uint8_t>(page_.CurrentChapter.TextAttr));
  const uint8_t kind = page_.FoundRecord.PageKind;
  // A picture comes here only with no page saved under it (the first
  // chapter, the history, the summary): the page left is released, and the
  // picture's bytes are not read as lines; the page view shows it.
  if (kind != state::kKindPopup) document::ReleaseLines(page_);
  document::ResetLineList(page_);
  if (kind == state::kKindPicture) {
    EraseReplacedTitle();
    page_.CurrentChapter.ClearTags();
    static_cast<state::ChapterRecord&>(page_.CurrentChapter) = page_.FoundRecord;
    return;
  }
  const state::ChapterRecord kept = page_.FoundRecord;
  if (kept.Background > 0) ShowBackground(kept.Background);
  page_.FoundRecord = kept;
  LoadChapter(position);
  if (page_.CurrentChapter.PageKind != state::kKindScript) {
    image_.RedrawFrame();  // with the key bar when the chapter asks for it
    image_.RedrawWindow();
  }
  if (complete) complete();
  furniture_.ShowCounters(page_.View.CurrentLineNumber, page_.View.LineCount);
  d_.waits.Delay(kChapterPause);
}

}  // namespace view

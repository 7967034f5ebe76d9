#include "view/chapter_show.h"

#include <cstdint>

#include "document/line_store.h"

namespace view {

namespace {
// Pauses, in timer ticks, after a background and after a chapter is drawn.
constexpr uint16_t kBackgroundPause = 4;
constexpr uint16_t kChapterPause = 5;
// Lines read before a chapter is first drawn, past its start line: more
// than any window shows.
constexpr uint32_t kFirstScreenLines = state::kImageRows + 1;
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

bool ChapterShow::LoadChapter(uint32_t position, bool first_screen) {
  EraseReplacedTitle();
  bool more = false;
  if (first_screen) {
    // Enough lines for any window from the start line on, and the line
    // after them, so that the window is drawn as the whole chapter draws it.
    const uint32_t start = page_.View.StartLine;
    const uint32_t lines =
        start > UINT32_MAX - kFirstScreenLines ? UINT32_MAX : start + kFirstScreenLines;
    more = lookup_.LoadChapterStart(position, lines);
  } else {
    lookup_.LoadChapter(position);
  }
  const state::ViewState& v = page_.View;
  d_.text_screen.SetCursor({.row = v.CursorRow, .column = v.CursorColumn});
  image_.ClearImage(static_cast<uint8_t>(page_.CurrentChapter.TextAttr));
  if (page_.Window.BarShown) furniture_.DrawBar();
  return more;
}

// The rest is read during the pause, input taken between blocks; the
// running line count reaches the terminal once a tick. When the pause ends
// first, its end is marked in the keyboard: what the flush after a chapter
// change throws away is what was typed during the pause, as after a
// chapter read within it, and what is typed later is the page's.
bool ChapterShow::ReadDuringPause() {
  d_.pc.Flush();
  shown_at_ = d_.ticker.TickCount();
  while (lookup_.ReadMore()) {
    d_.pc.Poll();
    if (d_.ticker.TickCount() > kChapterPause) {
      d_.waits.MarkPauseEnd();
      return true;
    }
    PresentOnTick();
  }
  EmptyWindowIfOutOfMemory();
  return false;
}

void ChapterShow::PresentOnTick() {
  if (d_.ticker.TickCount() == shown_at_) return;
  shown_at_ = d_.ticker.TickCount();
  d_.pc.Flush();
}

// A chapter that ran out of memory is an empty list now: its window is
// drawn again, empty, as the chapter read whole draws it.
void ChapterShow::EmptyWindowIfOutOfMemory() {
  if (!page_.View.FirstLine && page_.CurrentChapter.PageKind != state::kKindScript) {
    image_.RedrawFrame();
    image_.RedrawWindow();
  }
}

bool ChapterShow::ReadStep() {
  if (!rest_) return false;
  if (lookup_.ReadMore()) {
    PresentOnTick();
    return true;
  }
  EndRead();
  return false;
}

void ChapterShow::ReadTo(uint32_t lines) {
  while (page_.View.LineCount < lines && ReadStep()) {
  }
}

void ChapterShow::StopRead() {
  rest_ = false;
  furniture_.SetCountComing(false);
}

void ChapterShow::EndRead() {
  StopRead();
  state::ViewState& v = page_.View;
  if (!v.FirstLine) {
    // Keys moved the view over lines now gone: it is put back where the
    // chapter opened, with no button, as when memory runs out in the pause.
    v.StartLine = start_line_;
    v.CurrentLineNumber = start_number_;
    v.SelectedRow = v.SelectedColumn = 0;
    v.TargetName.Clear();
    d_.text_screen.SetCursor({.row = page_.Window.Top, .column = page_.Window.Left});
    EmptyWindowIfOutOfMemory();
  }
  furniture_.ShowCounters(v.CurrentLineNumber, v.LineCount);
  d_.pc.Flush();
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
  StopRead();
  d_.waits.ForgetPauseEnd();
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
  // A chapter on screen shows its first lines before the rest is read; a
  // script's lines are its commands, and one printed or loaded silently is
  // not drawn: those are read whole.
  const bool first_screen = request_.Displaying() && kept.PageKind != state::kKindScript;
  const bool more = LoadChapter(position, first_screen);
  if (request_.Displaying()) d_.boxes.PageOpened();
  if (page_.CurrentChapter.PageKind != state::kKindScript) {
    image_.RedrawFrame();  // with the key bar when the chapter asks for it
    image_.RedrawWindow();
  }
  // The pause after a chapter runs from its first screen: the rest is read
  // meanwhile, and what needs the whole chapter follows it, or, when the
  // pause ends first, follows the rest read by the page.
  d_.waits.Delay(kChapterPause, [&] {
    if (more && ReadDuringPause()) {
      rest_ = true;
      furniture_.SetCountComing(true);
      start_line_ = page_.View.StartLine;
      start_number_ = page_.View.CurrentLineNumber;
    }
    if (complete) complete();
    furniture_.ShowCounters(page_.View.CurrentLineNumber, page_.View.LineCount);
  });
}

}  // namespace view

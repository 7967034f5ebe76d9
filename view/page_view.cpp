#include "view/page_view.h"

#include "platform/pc/codepage.h"

namespace view {

namespace {

// Requests answered on the lines of a chapter read so far: the moves and
// the buttons over them, and what leaves the page or asks to quit. The
// others (End, the search, printing, bookmarks, the lists and boxes over
// the page) wait for the whole chapter.
bool AnsweredWhileRead(const Command& command) {
  switch (command.request) {
    case Request::kScrollDown:
    case Request::kScrollUp:
    case Request::kPageDown:
    case Request::kPageUp:
    case Request::kTop:
    case Request::kScrollLeft:
    case Request::kScrollRight:
    case Request::kNextButton:
    case Request::kPreviousButton:
    case Request::kErase:
    case Request::kFollowButton:
    case Request::kBack:
    case Request::kQuit:
    case Request::kHelp:
    case Request::kFunctionChapter:
    case Request::kPreviousChapter:
    case Request::kNextChapter:
    case Request::kSummary:
      return true;
    case Request::kCharacter:
      return command.key.code != kSearchLetter;
    default:
      return false;
  }
}

// Lines read ahead of the window's top for a move: a page down and the
// window under it, and the line after them, which a window is drawn with.
constexpr uint32_t kReadAhead = 2 * state::kImageRows + 1;

bool IsSummary(const state::ChapterRecord& chapter) {
  state::NameText summary;
  state::SetPaddedName(summary, state::AsBytes(state::kSummaryName));
  return chapter.ChapterName.View() == summary.View();
}

}  // namespace

PageView::PageView(screen::Devices& devices, const Parts& parts, Furniture& furniture,
                   WindowImage& image, Buttons& buttons, Scrolling& scrolling, ViewerInput& input,
                   document::ChapterLookup& lookup, ChapterShow& show, PageServices& services)
    : d_(devices),
      state_(parts),
      furniture_(furniture),
      image_(image),
      buttons_(buttons),
      scrolling_(scrolling),
      input_(input),
      lookup_(lookup),
      show_(show),
      services_(services),
      read_step_([this] { return show_.ReadStep(); }) {
  buttons_.SetJump([this](state::Bytes name, bool report) { Jump(name, report); });
  // The first key or click after a match was marked shows the window as
  // it is, whether the key does anything or not.
  unmark_ = [this] {
    if (!marked_) return;
    marked_ = false;
    image_.ShowImage();
  };
}

void PageView::Jump(state::Bytes name, bool report) {
  if (name.empty() || name[0] == 0) return;
  uint32_t position = 0;
  if (lookup_.FindChapter(name, report, position)) {
    state_.page.View.TargetChapter = position;
    pending_ = kOpenFound;
  } else {
    pending_ = 0;
    image_.RedrawWindow();
  }
}

int PageView::ShowPage() {
  if (state_.request.HiddenLoad || state_.request.PrintRequest) {
    if (state_.page.CurrentChapter.PageKind != state::kKindScript && state_.request.ScreenOn) {
      furniture_.PushCursor();
      image_.ShowImage();
      furniture_.PopCursor();
    }
    // A picture chapter loads no lines: those in the list are still the
    // script's, which are not the chapter asked for. It prints nothing.
    const bool has_lines = state_.page.CurrentChapter.PageKind != state::kKindPicture;
    if (!state_.request.HiddenLoad && has_lines)
      services_.PrintChapter(state_.request.PrintWithoutLayout);
    return kGoBack;
  }
  pending_ = 0;
  summary_page_ = false;
  while (pending_ == 0) {
    switch (state_.page.CurrentChapter.PageKind) {
      case state::kKindText:
        TextPass();
        break;
      case state::kKindPopup:
        PopupPass();
        break;
      case state::kKindScript:
        return ScriptPass();
      case state::kKindPicture:
        if (summary_page_)
          TextPass();
        else
          PicturePass();
        break;
      default:
        return kGoBack;
    }
    d_.text_screen.HideCursor();
  }
  return pending_;
}

// The script's outcome as a request: a chapter to open, print, load or
// extract, or back to where the script chapter was entered from.
int PageView::ScriptPass() {
  pending_ = 0;
  switch (services_.RunPageScript()) {
    case ScriptOutcome::kOpen:
      return kOpenFound;
    case ScriptOutcome::kPrint:
      return kScriptPrint;
    case ScriptOutcome::kLoad:
      return kScriptLoad;
    case ScriptOutcome::kExtract:
      return kScriptExtract;
    case ScriptOutcome::kEnded:
      break;
  }
  return kGoBack;
}

void PageView::ShowWindow() {
  furniture_.PushCursor();
  image_.ShowImage();
  if (mark_.cells > 0) {
    const state::ChapterDescriptor& c = state_.page.CurrentChapter;
    image_.ShowMarked(
        1, mark_.column, mark_.cells,
        state_.settings.MonoDisplay ? kMonoSelected : static_cast<uint8_t>(c.SelectedButtonAttr));
    mark_.cells = 0;
    marked_ = true;
  }
  furniture_.PopCursor();
}

void PageView::OpenMatchIf(bool found) {
  if (found) pending_ = kOpenMatch;
}

// Printing is the chapter's own choice: a chapter that is not printable
// prints nothing.
void PageView::Print(bool without_layout) {
  if ((state_.page.CurrentChapter.Printable & 0xFF) != 1) return;
  state_.print.OutputDevice.Clear();
  services_.PrintChapter(without_layout);
  image_.ShowImage();
}

// The requests of a note window, which a page takes too: back, printing
// and the moves.
void PageView::NoteCommand(Request request) {
  switch (request) {
    case Request::kBack:
      pending_ = kGoBack;
      return;
    case Request::kPrint:
      Print(false);
      return;
    case Request::kExtract:
      Print(true);
      return;
    default:
      scrolling_.ScrollCommand(request);
  }
}

// A note window reads Shift with the arrows as the arrows alone: only a
// page moves between chapters by them.
void PageView::PopupPass() {
  ShowWindow();
  pending_ = 0;
  Command command = ReadCommand();
  command.request = screen::RequestOf(command.key);
  ReadFor(command);
  NoteCommand(command.request);
  LeaveRead();
}

// The picture covers the whole screen, which comes back as it was. The
// picture's position is the one the lookup found before the page under it
// was saved; a picture with no page saved under it (the first chapter, the
// summary gone back to) was entered by its own record.
void PageView::PicturePass() {
  std::span<uint8_t> save(picture_save_);
  d_.text_screen.CopyScreen(save, false);
  const bool page_under = !state_.saves.empty();
  const uint32_t position = page_under ? state_.saves.back().View.TargetChapter
                                       : state_.page.CurrentChapter.ChapterPosition;
  const bool shown = services_.ShowPicture(position, state_.page.CurrentChapter.PictureLength);
  if (!shown && page_under) {
    const state::PopupSave& saved = state_.saves.back();
    state_.page.View = saved.View;
    state_.page.Window = saved.Window;
    state_.page.CurrentChapter = saved.Chapter;
    state_.saves.pop_back();
  }
  d_.text_screen.CopyScreen(save, true);
  pending_ = shown ? kGoBack : 0;
  // A refused picture opens the error page, unless the error page is that
  // very picture (by its name or an alias of it): refused again, it would
  // open itself for ever without a key read.
  uint32_t error_page = 0;
  const bool error_page_refused =
      !shown && lookup_.FindChapter(kPictureErrorName, false, error_page) && error_page == position;
  if (!shown && !error_page_refused) Jump(kPictureErrorName, false);
  // A box says why, unless the document's error page has opened.
  const std::string_view fault = services_.PictureFault();
  if (!fault.empty() && (shown || (!error_page_refused && pending_ != kOpenFound))) {
    std::string text(shown ? "Image incomplète : " : "Image impossible à afficher : ");
    text += fault;
    furniture_.MessageBox('E', state::Bytes(platform::Cp850(text)));
  }
  // What is now on screen is a picture when there was no page under it, or
  // when the refused error page had been opened over another picture.
  const bool on_picture =
      !page_under ||
      (error_page_refused && state_.page.CurrentChapter.PageKind == state::kKindPicture);
  // Going back from the summary shown as a picture would show it again,
  // with no key left to leave by: the empty page under it takes commands,
  // until one of them leaves it.
  if (on_picture && pending_ != kOpenFound && state_.history.Count == 0 &&
      IsSummary(state_.page.CurrentChapter)) {
    summary_page_ = true;
    TextPass();
  } else if (on_picture && pending_ == 0) {
    pending_ = kGoBack;
  }
}

void PageView::TextPass() {
  ShowWindow();
  pending_ = 0;
  const Command command = ReadCommand();
  ReadFor(command);
  Dispatch(command);
  LeaveRead();
}

Command PageView::ReadCommand() {
  static const std::function<bool()> kNoWork;
  return input_.GetCommand(state_.page.View.CursorRow, unmark_,
                           show_.Reading() ? read_step_ : kNoWork);
}

void PageView::ReadFor(const Command& command) {
  if (!show_.Reading()) return;
  if (!AnsweredWhileRead(command)) return show_.FinishRead();
  const uint32_t start = state_.page.View.StartLine;
  show_.ReadTo(start > UINT32_MAX - kReadAhead ? UINT32_MAX : start + kReadAhead);
}

// A chapter left before it is whole: a page that stays saved under the
// chapter opened (a pop-up or a picture) is shown again when that one is
// left, so it is read whole first; any other goes with the chapter change,
// and the rest of it is not read. The quit prompt comes back to the page,
// whose read goes on.
void PageView::LeaveRead() {
  if (!show_.Reading() || pending_ == 0 || pending_ == kQuit) return;
  const uint8_t kind = state_.page.FoundRecord.PageKind;
  const bool opens_over = (pending_ == kOpenFound || pending_ == kOpenSummary) &&
                          (kind == state::kKindPopup || kind == state::kKindPicture);
  if (opens_over)
    show_.FinishRead();
  else
    show_.StopRead();
}

void PageView::Dispatch(const Command& command) {
  const state::ChapterDescriptor& c = state_.page.CurrentChapter;
  switch (command.request) {
    case Request::kQuit:
      pending_ = kQuit;
      return;
    case Request::kFollowButton:
      buttons_.ActivateButton();
      return;
    case Request::kNextButton:
      buttons_.SelectButton(false, true);
      return;
    case Request::kPreviousButton:
    case Request::kErase:
      buttons_.SelectButton(true, true);
      return;
    case Request::kHelp:
      Jump(kHelpName, true);
      return;
    case Request::kFunctionChapter:
      FunctionChapter(command.key);
      return;
    case Request::kCharacter:
      LetterChapter(static_cast<uint8_t>(command.key.code));
      return;
    case Request::kPreviousChapter:
      Jump(c.PrevChapter.View(), true);
      return;
    case Request::kNextChapter:
      Jump(c.NextChapter.View(), true);
      return;
    case Request::kSummary:
      Jump(state::kSummaryName, true);
      if (pending_ == kOpenFound) pending_ = kOpenSummary;
      return;
    case Request::kKeywordIndex:
      if (services_.KeywordIndex()) pending_ = kOpenFound;
      image_.RedrawWindow();
      return;
    case Request::kHistory:
      // An empty history is said to be empty, in the list's place.
      if (services_.HistoryList()) pending_ = kGoBack;
      image_.RedrawWindow();
      return;
    case Request::kBookmark:
      services_.AddBookmark();
      return;
    case Request::kBookmarkList:
      if (services_.BookmarkList()) pending_ = kOpenPlace;
      image_.RedrawWindow();
      return;
    case Request::kChapterInfo:
      if (services_.ChapterInfoBox()) Jump(c.NoteChapter.View(), false);
      return;
    case Request::kSearch:
      OpenMatchIf(services_.Search());
      return;
    case Request::kNextMatch:
      OpenMatchIf(services_.NextMatch());
      return;
    default:
      NoteCommand(command.request);
  }
}

// F2 to F10 open the chapters of their names.
void PageView::FunctionChapter(Key key) {
  static constexpr std::string_view kNames[] = {"F2", "F3", "F4", "F5", "F6",
                                                "F7", "F8", "F9", "F10"};
  const auto f = platform::scan::FunctionKeyOf(static_cast<uint8_t>(key.code));
  if (f && f->number >= 2 && f->number <= 10) Jump(kNames[f->number - 2], false);
}

// A character opens the chapter of that one-letter name; "/" searches
// when there is none, and "q" leaves, as in other readers.
void PageView::LetterChapter(uint8_t letter) {
  const uint8_t name[1] = {letter};
  Jump(state::Bytes(name, 1), false);
  if (pending_ == 0 && letter == kQuitLetter) pending_ = kQuit;
  if (letter == kSearchLetter && pending_ == 0) OpenMatchIf(services_.Search());
}

}  // namespace view

#include "startup/viewer.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "document/container.h"
#include "document/key_guess.h"
#include "document/line_store.h"
#include "document/scramble.h"
#include "platform/pc/codepage.h"
#include "platform/pc/program_exit.h"
#include "script/file_search.h"

namespace startup {

namespace {

constexpr std::string_view kDosFileName = "LISEZMOI.EXE";
constexpr std::string_view kSummaryUnshowable = "Le chapitre Sommaire ne peut pas être affiché.";

struct FatalText {
  int row;
  std::string_view text;
};

constexpr FatalText kOldDosText[] = {
    {12, "Version de DOS inférieure à la 3.00."},
    {13, "Pour faire fonctionner correctement"},
    {14, "ce programme avec ce DOS, veuillez"},
    {15, "le renommer en LISEZMOI.EXE."},
};

constexpr FatalText kAlteredText[] = {
    {8, "Attention !!!  Ce fichier a été altéré, il ne peut s'exécuter"},
    {9, "correctement.  Une  compression  du  fichier  à  l'aide  d'un"},
    {10, "compacteur  d'exécutables  peut en  être  la cause. Dans tous"},
    {11, "les cas remplacer le présent fichier par sa version originale"},
    {12, "de distribution."},
};

// For a file that is plainly no document: the box names what it is.
constexpr FatalText kEmptyText[] = {
    {9, "Ce fichier est vide : il ne contient pas de document."},
};
constexpr FatalText kSourceText[] = {
    {9, "Ce fichier est la source d'un document, pas un document."},
    {11, "Construisez-le avec lisezmoi-build :"},
    {12, "   lisezmoi-build FICHIER.lzm -o document"},
};
constexpr FatalText kNoDocumentText[] = {
    {9, "Ce fichier ne contient pas de document lisezmoi."},
};

}  // namespace

std::string MissingFileLine(const std::string& path) {
  std::error_code ec;
  const std::string shown = platform::EscapedText(path);
  if (std::filesystem::is_directory(path, ec))
    return "lisezmoi : " + shown + " est un répertoire, pas un document";
  return "lisezmoi : fichier introuvable ou illisible : " + shown;
}

Viewer::Viewer(screen::Devices& devices, state::MemvVars& vars, graphics::VideoModes& modes)
    : d_(devices),
      vars_(vars),
      modes_(modes),
      furniture_(devices, vars.Page, vars.Request),
      image_(devices, vars.Page, vars.Request, vars.Options, furniture_),
      ui_(furniture_),
      lookup_(devices.pc.dos, vars.Document, vars.Page, ui_),
      buttons_(vars.Page, vars.Request, image_),
      scrolling_(devices, vars.Page, furniture_, image_, buttons_),
      input_(devices, vars.Page, vars.Options, vars.Input, furniture_, image_, buttons_),
      show_(devices, vars.Page, vars.Request, furniture_, image_, lookup_),
      history_(vars.Page, vars.History, devices, furniture_, buttons_, show_, lookup_),
      list_window_(devices, vars.Input, input_),
      keyword_list_(furniture_, list_window_, lookup_),
      history_list_(vars.History, furniture_, list_window_),
      chapter_info_(devices, vars.Page, furniture_),
      field_editor_(devices),
      device_dialog_(devices, vars.Print, furniture_, field_editor_),
      printer_(devices, vars.Page, vars.Print, furniture_, device_dialog_),
      interpreter_(devices, vars.Page, vars.Request, vars.Print, furniture_, lookup_),
      picture_(devices.pc, modes, devices.waits),
      wide_list_(devices, vars.Input, input_, lists::kWideList),
      bookmarks_(devices.pc.dos, vars.Document),
      bookmark_list_(devices, vars.Page, vars.Saves, furniture_, wide_list_, lookup_, bookmarks_),
      search_(devices, vars.Page, vars.Document, furniture_, wide_list_, device_dialog_, lookup_),
      services_(vars.Document, vars.Page,
                {.keyword_list = keyword_list_,
                 .history_list = history_list_,
                 .chapter_info = chapter_info_,
                 .bookmark_list = bookmark_list_,
                 .search = search_,
                 .printer = printer_,
                 .interpreter = interpreter_,
                 .picture = picture_}),
      page_(devices,
            {.page = vars.Page,
             .request = vars.Request,
             .settings = vars.Options,
             .print = vars.Print,
             .saves = vars.Saves,
             .history = vars.History},
            furniture_, image_, buttons_, scrolling_, input_, lookup_, show_, services_) {
  interpreter_.AskQuit = [this] { return AskQuit(); };
}

// Under tmux (TMUX) or GNU screen (STY), Alt-X arrives from xterm as "ø" or
// "Ø": those letters of the screen's code page (850 has them, 437 does not)
// quit as Alt-X does, unless a chapter (or an alias of the page's) is named
// by one. The lookup's record is left as it was.
void Viewer::ReadAltXLetters() {
  const platform::Dos& dos = d_.pc.dos;
  if (!dos.GetEnv("TMUX") && !dos.GetEnv("STY")) return;
  const std::optional<std::string> setting = dos.GetEnv("LISEZMOI_CODEPAGE");
  const platform::CodePage page =
      platform::CodePageFromSetting(setting ? setting->c_str() : nullptr);
  std::array<uint8_t, 2> letters{};
  int n = 0;
  for (char32_t c : {U'\u00F8', U'\u00D8'})
    if (std::optional<uint8_t> byte = platform::FromUnicode(page, c)) letters[n++] = *byte;
  input_.SetAltXLetters(letters, [this](uint8_t letter) {
    const state::ChapterRecord found = vars_.Page.FoundRecord;
    const uint8_t name[1] = {letter};
    uint32_t position = 0;
    const bool named = lookup_.FindChapter(state::Bytes(name, 1), false, position);
    vars_.Page.FoundRecord = found;
    return named;
  });
}

Viewer::~Viewer() {
  ReleaseSavedPages();
  document::ReleaseLines(vars_.Page);
}

void Viewer::StartMouse() {
  if (!d_.mouse.MouseReset()) return;
  d_.mouse.SetPointerColumns(0, 639);
  d_.mouse.SetPointerRows(0, 199);
  d_.mouse.SetTextPointer(0, 0xFFFF, 0x7000);
}

void Viewer::ReadProgramPath(state::FixedText<state::kProgramPathCapacity>& path) {
  path.Clear();
  path.Assign(d_.pc.dos.ProgramPath());
}

void Viewer::RunViewer() {
  vars_.Print.PrintFailed = false;
  StartMouse();
  ReadAltXLetters();

  vars_.Document.ProgramPath.Clear();
  if (d_.pc.dos.Version() < 300) {
    if (!script::FileExists(d_.pc.dos, kDosFileName)) FatalError(kOldDos);
    vars_.Document.ProgramPath.Assign(kDosFileName);
  } else {
    ReadProgramPath(vars_.Document.ProgramPath);
  }
  // Only a regular file is opened as the document: a FIFO would hold the
  // reader in open() for ever, and a device or a directory holds none.
  if (!d_.pc.dos.IsRegularFile(vars_.Document.ProgramPath.Str()) ||
      !script::FileExists(d_.pc.dos, vars_.Document.ProgramPath.Str()))
    FatalError(kProgramNotFound);

  d_.text_screen.InstallBiosReadKey();
  vars_.Page.Window = state::TextWindow{};
  document::ResetLineList(vars_.Page);
  if (!document::OpenDocument(d_.pc.dos, vars_.Document.ProgramPath.Str(), vars_.Document)) {
    refused_ = document::WhyNoDocument(d_.pc.dos, vars_.Document);
    FatalError(kDocumentAltered);
  }
  // The program's entry refuses a bad key before the screen is taken; a
  // machine set up otherwise (a test) is told in a box.
  const document::KeyChoice key = document::ScrambleKeyFrom(d_.pc.dos);
  if (!key.ok) furniture_.MessageBox('E', platform::Cp850(key.error));
  vars_.Document.ScrambleKey = key.key;
  const bool readable = key.ok && ChooseKey();

  if (d_.mouse.MousePresent) {
    d_.mouse.SetPointerPosition(640, 184);
    d_.mouse.ShowPointer();
  }
  vars_.History.Count = 0;
  d_.text_screen.SetCursor(
      {.row = vars_.Page.View.CursorRow, .column = vars_.Page.View.CursorColumn});
  if (readable && ShowFirstChapter()) {
    try {
      MainLoop();
    } catch (const platform::ProgramExit&) {
      // The run ends outside the quit prompt (the terminal hung up): the
      // place is kept all the same.
      bookmark_list_.SaveLastPlace();
      throw;
    }
  }

  d_.text_screen.SetCursorShape(6, 7);
  d_.mouse.SetPointerVisible(false);
}

// Without a key set, a document scrambled with another key than the
// default is read with the key its first chapters show; one that no key
// reads is said in a box rather than shown as a screen of garbage.
bool Viewer::ChooseKey() {
  if (d_.pc.dos.GetEnv(document::kScrambleKeySetting)) return true;
  const std::vector<document::StoredChapter> chapters =
      document::FirstChapters(d_.pc.dos, vars_.Document);
  // The default key reading one chapter to its end keeps it, whatever the
  // other keys read: they are judged only when it reads none.
  for (const document::StoredChapter& c : chapters)
    if (document::ReadsToItsEnd(c, state::kDefaultScrambleKey)) return true;
  const document::KeyDecision decision = document::DecideKey(document::JudgeKeys(chapters));
  if (decision.outcome == document::KeyOutcome::kUnreadable) {
    furniture_.MessageBox(
        'E',
        platform::Cp850("Aucune clé ne donne un texte lisible : réglez LISEZMOI_SCRAMBLE_KEY"));
    return false;
  }
  vars_.Document.ScrambleKey = decision.key;
  return true;
}

bool Viewer::ShowFirstChapter() {
  vars_.Page.Window.BarShown = false;
  if (!lookup_.FindChapter(state::kSummaryName, true, SummaryPosition)) {
    d_.mouse.SetPointerVisible(false);
    return false;
  }
  vars_.Page.View.ToTop();
  const auto complete = [this] {
    d_.text_screen.SetCursor(
        {.row = vars_.Page.View.CursorRow, .column = vars_.Page.View.CursorColumn});
    buttons_.SelectButton(false);
  };
  if (lookup_.FindChapter(vars_.Options.StartChapterName.View(), false, StartPosition)) {
    vars_.Page.FoundRecord.Background = static_cast<uint8_t>(vars_.Options.StartBackground & 0xFF);
    show_.ShowChapter(StartPosition, complete);
  } else if (lookup_.FindChapter("Introduction", false, IntroPosition)) {
    show_.ShowChapter(IntroPosition, complete);
  } else {
    lookup_.FindChapter(state::kSummaryName, false, SummaryPosition);
    show_.ShowChapter(SummaryPosition, complete);
  }
  vars_.Request.HiddenLoad = vars_.Request.PrintRequest = vars_.Request.ScreenOn = false;
  return true;
}

void Viewer::MainLoop() {
  for (;;) {
    furniture_.ShowCounters(vars_.Page.View.CurrentLineNumber, vars_.Page.View.LineCount);
    // Only a chapter shown in this round may have marked its pause's end.
    d_.waits.ForgetPauseEnd();
    const int code = page_.ShowPage();
    // Alt-X then O while a script ran: the script has stopped, the reader
    // ends as from its quit prompt.
    if (interpreter_.TakeQuitChosen()) return Leave();
    switch (code) {
      case view::kOpenFound:
        GoToChapter();
        break;
      case view::kOpenSummary:
        GoToChapter();
        vars_.History.Count = 0;
        break;
      case view::kScriptPrint:
        vars_.Request.PrintRequest = true;
        vars_.Request.PrintWithoutLayout = false;
        GoToChapter();
        break;
      case view::kScriptLoad:
        vars_.Request.HiddenLoad = true;
        GoToChapter();
        break;
      case view::kScriptExtract:
        vars_.Request.PrintRequest = true;
        vars_.Request.PrintWithoutLayout = true;
        GoToChapter();
        break;
      case view::kOpenPlace:
        OpenPlace();
        break;
      case view::kOpenMatch:
        OpenMatch();
        break;
      case view::kGoBack:
        GoBack();
        if (leave_) return;  // ends as when there is no summary, or as asked
        break;
      case view::kQuit:
        if (ConfirmQuit()) return;
        break;
      default:
        break;
    }
    // The keys typed during a chapter's pause are thrown away; those typed
    // after it, while a long chapter was still being read, are answered.
    d_.waits.FlushAfterChapter();
    // An Alt-X the chapter change threw away still asks: chapters that open
    // each other without reading a key would otherwise never be left.
    if (d_.waits.TakeQuitAsked() && ConfirmQuit()) return;
  }
}

void Viewer::SavePage() {
  state::PopupSave& saved = vars_.Saves.emplace_back(
      state::PopupSave{vars_.Page.View, vars_.Page.Window, vars_.Page.CurrentChapter, {}});
  if (vars_.Page.CurrentChapter.PageKind == state::kKindScript) {
    saved.Screen.resize(platform::kCells * 2);
    d_.text_screen.CopyScreen(saved.Screen, false);
  }
}

void Viewer::RestorePage() {
  state::PopupSave& saved = vars_.Saves.back();
  vars_.Page.View = saved.View;
  vars_.Page.Window = saved.Window;
  vars_.Page.CurrentChapter = saved.Chapter;
  std::vector<uint8_t> screen = std::move(saved.Screen);
  vars_.Saves.pop_back();
  // The page under the pop-up or picture comes back: a text page drawn
  // again from its lines, a script's screen as it was.
  if (!screen.empty()) {
    d_.text_screen.CopyScreen(screen, true);
  } else {
    image_.RedrawWindow();
  }
}

// Pages saved under pop-ups that will not be gone back to: their lines go.
void Viewer::ReleaseSavedPages() {
  const state::ViewState current = vars_.Page.View;
  for (const state::PopupSave& saved : vars_.Saves) {
    if (saved.Chapter.PageKind == state::kKindPicture) continue;  // nothing was loaded
    vars_.Page.View = saved.View;
    document::ReleaseLines(vars_.Page);
  }
  vars_.Saves.clear();
  vars_.Page.View = current;
}

void Viewer::GoToChapter(uint32_t start_line) {
  const uint32_t target = vars_.Page.View.TargetChapter;
  switch (vars_.Page.FoundRecord.PageKind) {
    case state::kKindPopup:
      SavePage();
      vars_.Page.View.ToTop();
      vars_.Page.View.StartLine = start_line;
      show_.ShowChapter(target);
      break;
    case state::kKindPicture:
      SavePage();
      vars_.Page.CurrentChapter.ClearTags();
      static_cast<state::ChapterRecord&>(vars_.Page.CurrentChapter) = vars_.Page.FoundRecord;
      break;
    default: {
      // The page under a pop-up left for another chapter is not returned to.
      const bool from_popup = !vars_.Saves.empty();
      // A picture left here (refused, with no page under it) is not gone
      // back to: it would be refused again and reopen the same chapter.
      if (vars_.Page.CurrentChapter.PageKind != state::kKindPicture) history_.PushHistory();
      vars_.Page.View.StartLine = start_line;
      show_.ShowChapter(target, [this] {
        if (vars_.Page.CurrentChapter.PageKind == state::kKindScript) return;
        d_.text_screen.SetCursor({.row = vars_.Page.Window.Top, .column = vars_.Page.Window.Left});
        furniture_.ShowCounters(vars_.Page.View.CurrentLineNumber, vars_.Page.View.LineCount);
        image_.RedrawWindow();
        buttons_.SelectButton(false);
      });
      if (from_popup) ReleaseSavedPages();
      break;
    }
  }
}

// A bookmark opens as a button to its chapter would, at its place exactly.
void Viewer::OpenPlace() {
  if (vars_.Page.FoundRecord.PageKind != state::kKindText) {
    GoToChapter();
    return;
  }
  const lists::Place& p = bookmark_list_.Chosen();
  const bool from_popup = !vars_.Saves.empty();
  const uint32_t target = vars_.Page.View.TargetChapter;
  history_.PushHistory();
  history_.ShowAt({.StartLine = p.StartLine,
                   .SelectedColumn = p.SelectedColumn,
                   .SelectedRow = p.SelectedRow,
                   .HorizontalOffset = p.HorizontalOffset,
                   .Name = p.Chapter},
                  target);
  if (from_popup) ReleaseSavedPages();
}

// A search result opens as a button to its chapter would, with the
// matching line at the window's top, scrolled sideways when the match lies
// past the window's width, and the match marked until the next key.
void Viewer::OpenMatch() {
  const view::MatchPlace& m = search_.Chosen();
  GoToChapter(m.line);
  state::ViewState& v = vars_.Page.View;
  if (v.LineCount < m.line || m.cells <= 0) return;
  const int width = image_.VisibleWidth();
  if (m.column + m.cells - 1 > v.HorizontalOffset + width)
    v.HorizontalOffset = std::clamp(m.column + m.cells - 1 - width, 0, state::kImageCells - width);
  page_.MarkMatch(m.column, m.cells);
}

void Viewer::GoBack() {
  const state::ChapterDescriptor& c = vars_.Page.CurrentChapter;
  if (c.PageKind == state::kKindPopup && !vars_.Saves.empty()) {
    show_.EraseTitle(c);
    document::ReleaseLines(vars_.Page);
    RestorePage();
  } else if (c.PageKind == state::kKindPicture && !vars_.Saves.empty()) {
    document::ResetLineList(vars_.Page);
    RestorePage();
  } else if (vars_.History.Count > 0) {
    history_.PopHistory();
  } else {
    // A summary the page view cannot show (a script that hands nothing
    // over, a kind the reader does not know) sends the viewer back to
    // itself: twice in a row with nothing read in between, and no key could
    // ever reach the quit prompt.
    const uint64_t reads = d_.pc.InputReads();
    if (summary_reentered_ && reads == reads_at_summary_) {
      furniture_.MessageBox('E', platform::Cp850(kSummaryUnshowable));
      leave_ = true;
      return;
    }
    // Keys read there are no way out either when the summary takes no
    // commands (a pop-up, a script that stops on its errors' boxes): gone
    // back from again, it asks whether to quit, as Alt-X would.
    const uint8_t kind = c.PageKind;
    if (summary_reentered_ && kind != state::kKindText && kind != state::kKindPicture &&
        ConfirmQuit()) {
      leave_ = true;
      return;
    }
    summary_reentered_ = true;
    reads_at_summary_ = d_.pc.InputReads();
    vars_.Page.View.ToTop();
    vars_.History.Count = 0;
    uint32_t position = 0;
    const auto complete = [this] {
      image_.RedrawWindow();
      buttons_.SelectButton(false);
    };
    if (lookup_.FindChapter(state::kSummaryName, true, position))
      show_.ShowChapter(position, complete);
    else
      complete();
  }
  vars_.Request.HiddenLoad = false;
  vars_.Request.PrintRequest = false;
}

bool Viewer::ConfirmQuit() {
  const bool leave = AskQuit();
  if (leave) Leave();
  return leave;
}

void Viewer::Leave() {
  bookmark_list_.SaveLastPlace();
  d_.waits.FlushKeyboard();
  d_.boxes.WriteAt("     Un instant S.V.P.....     ", {.row = 13, .column = 24}, 0x7F);
  const std::basic_string<uint8_t> cleaning = platform::Cp850(" Je fais le ménage en mémoire. ");
  d_.boxes.WriteAt(state::Bytes(cleaning), {.row = 14, .column = 24}, 0x7F);
  ReleaseSavedPages();
  document::ReleaseLines(vars_.Page);
}

bool Viewer::AskQuit() {
  d_.boxes.DrawBox({.top = 12, .left = 20, .height = 4, .width = 41}, screen::kDialogBox);
  d_.boxes.WriteAt("     Voulez-vous quitter ?     ", {.row = 13, .column = 24}, 0x7F);
  d_.boxes.WriteAt("[O]ui       [N]on", {.row = 14, .column = 31}, 0x70);
  d_.boxes.WriteAt("N", {.row = 14, .column = 44}, 0x7F);
  if (d_.mouse.MousePresent) {
    d_.mouse.SetPointerColumns(160, 464);
    d_.mouse.SetPointerRows(96, 104);
  }
  // The prompt empties the keyboard itself as it starts. Emptying it here
  // as well would only widen the moment in which an answer typed as soon
  // as the prompt shows is thrown away.
  const uint8_t answer = d_.waits.ChooseOneOfTwo({.row = 14, .column = 32},
                                                 {.row = 14, .column = 44}, 0x7F, 0x70, 'O', 'N');
  const bool leave = answer == 'O';
  d_.waits.TakeQuitAsked();  // an Alt-X the prompt threw away is answered by it
  if (d_.mouse.MousePresent) {
    d_.mouse.SetPointerColumns(0, 639);
    d_.mouse.SetPointerRows(0, 199);
  }
  return leave;
}

void Viewer::ShowFatalMessage(int code) {
  auto lines = [&](std::span<const FatalText> texts, int column) {
    for (const FatalText& t : texts)
      d_.boxes.WriteAt(state::Bytes(platform::Cp850(t.text)), {.row = t.row, .column = column},
                       0x70);
  };
  switch (code) {
    case kOldDos:
      d_.boxes.DrawBox({.top = 10, .left = 20, .height = 8, .width = 40}, screen::kDialogBox);
      lines(kOldDosText, 24);
      break;
    case kProgramNotFound: {
      std::error_code ec;
      if (std::filesystem::is_directory(vars_.Document.ProgramPath.Str(), ec)) {
        state::FixedText<65> text(platform::Cp850(" "));
        text.Append(platform::Cp850(vars_.Document.ProgramPath.Str()));
        text.Append(platform::Cp850(" : un répertoire, pas un document "));
        furniture_.MessageBox('H', text.View(), 65);
        break;
      }
      state::FixedText<65> text(platform::Cp850(" Fichier :"));
      // The system's name, in UTF-8, as the screen's code page shows it.
      text.Append(platform::Cp850(vars_.Document.ProgramPath.Str()));
      text.Append(platform::Cp850(" Non-Trouvé!!!"));
      furniture_.MessageBox('H', text.View(), 65);
      break;
    }
    case kDocumentAltered:
      d_.boxes.DrawBox({.top = 6, .left = 8, .height = 9, .width = 64}, screen::kDialogBox);
      switch (refused_) {
        case document::NotADocument::kDamaged:
          lines(kAlteredText, 9);
          break;
        case document::NotADocument::kEmpty:
          lines(kEmptyText, 10);
          break;
        case document::NotADocument::kSource:
          lines(kSourceText, 10);
          break;
        case document::NotADocument::kNoBanner:
          lines(kNoDocumentText, 10);
          break;
      }
      break;
  }
}

// The error in one line for standard error, with the whole file name (the
// box cuts it to 65 characters).
std::string Viewer::FatalErrorLine(int code) const {
  const std::string raw = vars_.Document.ProgramPath.Str();
  const std::string path = platform::EscapedText(raw);
  switch (code) {
    case kOldDos:
      return "lisezmoi : version de DOS inférieure à la 3.00 et pas de fichier LISEZMOI.EXE ici";
    case kProgramNotFound:
      return MissingFileLine(raw);
    case kDocumentAltered:
      switch (refused_) {
        case document::NotADocument::kDamaged:
          break;
        case document::NotADocument::kEmpty:
          return "lisezmoi : " + path + " : ce fichier est vide, il ne contient pas de document";
        case document::NotADocument::kSource:
          return "lisezmoi : " + path +
                 " : ce fichier est la source d'un document, pas un document : construisez-le "
                 "avec lisezmoi-build";
        case document::NotADocument::kNoBanner:
          return "lisezmoi : " + path + " : ce fichier ne contient pas de document lisezmoi";
      }
      return "lisezmoi : " + path +
             " : ce fichier a été altéré, il ne contient pas de document lisible";
  }
  return {};
}

void Viewer::FatalError(int code) {
  ShowFatalMessage(code);
  d_.waits.WaitKeyOrClick();
  if (vars_.Document.IsOpen()) {
    d_.pc.dos.Close(vars_.Document.handle);
    vars_.Document.handle = -1;
  }
  d_.text_screen.SetCursorShape(6, 7);
  d_.mouse.SetPointerVisible(false);
  modes_.SetVideoMode(static_cast<uint8_t>(vars_.Options.SavedVideoMode));
  d_.text_screen.ClearScreen(0);
  d_.pc.breaks.Restore();
  d_.waits.FlushKeyboard();
  d_.text_screen.SetCursor({.row = 25, .column = 1});
  throw platform::ProgramExit{code, FatalErrorLine(code)};
}

}  // namespace startup

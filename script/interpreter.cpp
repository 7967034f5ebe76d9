/*
 * Runs a page script line by line and tells the caller how it ended. RunPageScript upper-cases a
 * copy of each line for RunCommand, which matches a keyword at its front or hands the stored line
 * to the external programs. Commands take what they need off the front of the copy, and StoredRest
 * finds the same place in the stored text when case matters. A chapter command records the target
 * and the line to resume at, then leaves the loop with its outcome.
 */
#include "script/interpreter.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/pc/codepage.h"
#include "text/lexer.h"

namespace script {

namespace {

enum class Keyword : uint8_t {
  kPause,
  kCls,
  kEcrit,
  kCadre,
  kTempo,
  kScroll,
  kSouris,
  kBreak,
  kImprime,
  kExtrait,
  kBouton,
  kCharge,
  kDestprn,
  kEcran,
};

struct KeywordEntry {
  std::string_view word;
  Keyword keyword;
};

// In the order they are tested; none is a prefix of another.
constexpr std::array<KeywordEntry, 14> kKeywords = {{
    {"PAUSE", Keyword::kPause},
    {"CLS", Keyword::kCls},
    {"ECRIT", Keyword::kEcrit},
    {"CADRE", Keyword::kCadre},
    {"TEMPO", Keyword::kTempo},
    {"SCROLL", Keyword::kScroll},
    {"SOURIS", Keyword::kSouris},
    {"BREAK", Keyword::kBreak},
    {"IMPRIME", Keyword::kImprime},
    {"EXTRAIT", Keyword::kExtrait},
    {"BOUTON", Keyword::kBouton},
    {"CHARGE", Keyword::kCharge},
    {"DESTPRN", Keyword::kDestprn},
    {"ECRAN", Keyword::kEcran},
}};

constexpr uint16_t kMaxTempo = 500;
constexpr size_t kLineCut = ScriptText::kCapacity - 1;  // 255 characters
constexpr size_t kWriteCut = 80;
constexpr size_t kStoredCut = 58;

// Messages of the error box, by code.
constexpr std::string_view kMessages[] = {
    "",
    "Valeur(s) Hors-Limites autorisées",
    "Nombre de Paramètres incorrect",
    "Programme Externe non-trouvé !",
    "Erreur de syntaxe",
    "Chapitre à appeler non précisé !",
};

// Assigning from a view of the same buffer would read bytes already overwritten, hence the copy. A
// count past the end empties the line.
void DeleteFront(ScriptText& line, size_t n) {
  const ScriptText copy = line;
  const state::Bytes text = copy.View();
  line.Assign(text.substr(std::min(n, text.size())));
}

// The rest begins with "ON" (the line is upper-cased: «on» counts).
bool SaysOn(ScriptText& line) {
  // Two letters decide: "ONCE" is on as well, and anything else, nothing included, is off.
  SkipBlanks(line);
  return line[0] == 'O' && line[1] == 'N';
}

}  // namespace

// The declaration order of the members matters here: consent_ is built before programs_, which
// keeps a reference to it. Program lines and print destinations thus share one set of answers.
Interpreter::Interpreter(screen::Devices& devices, state::PageState& page,
                         state::ScriptRequest& request, state::PrintState& print,
                         view::Furniture& furniture, document::ChapterLookup& lookup)
    : d_(devices),
      page_(page),
      request_(request),
      print_(print),
      furniture_(furniture),
      lookup_(lookup),
      consent_(devices, furniture),
      programs_(devices, consent_) {}

view::ScriptOutcome Interpreter::RunPageScript() {
  using view::ScriptOutcome;
  ScriptOutcome result = ScriptOutcome::kEnded;
  BreakEnabled = false;
  d_.waits.FlushKeyboard();
  // No script runs while PrintFailed is set.
  if (print_.PrintFailed) return ScriptOutcome::kEnded;
  const state::ViewState& v = page_.View;
  if (v.FirstLine == nullptr) return ScriptOutcome::kEnded;

  // Lines count from 1: a StartLine of 3 takes two steps to the third line, and 0 or 1 starts at
  // the first.
  LineCounter = 1;
  current_ = v.FirstLine;
  while (LineCounter < v.StartLine) {
    ++LineCounter;
    current_ = current_->NextLine();
    // A resume point past the end runs nothing.
    if (current_ == nullptr) return ScriptOutcome::kEnded;
  }

  // The returns above come before the cursor is pushed, and the loop is left by break alone, so
  // that the pop below always matches. A return inside the loop would leave the cursor pushed.
  furniture_.PushCursor();
  for (;;) {
    if (current_ == nullptr || current_ == v.LastLine) break;
    d_.pc.Poll();
    if (OfferQuit()) break;
    ScriptText line(current_->Text().substr(0, kLineCut));
    // StoredRest measures from the end of the stored text, so it needs the length that was copied,
    // not the length of the whole line.
    copied_length_ = line.Length();
    screen::Waits::UpperCase(line);
    ++LineCounter;

    Step step = Step::kNext;
    if (SkipBlanks(line) > 0) step = RunCommand(line);
    if (step == Step::kLeave) {
      // A chapter command hands over.
      result = pending_outcome_;
      break;
    }
    // Tested after the command, so a BREAK ON already applies to its own line. The key that stops
    // the script is flushed and reaches no later reader.
    if (BreakEnabled && d_.waits.KeyPressed()) {
      d_.waits.FlushKeyboard();
      result = ScriptOutcome::kEnded;
      break;
    }
    // LastLine is a bound and is not run itself.
    if (current_->NextLine() == nullptr || current_->NextLine() == v.LastLine) break;
    current_ = current_->NextLine();
  }
  furniture_.PopCursor();
  return result;
}

state::Bytes Interpreter::StoredRest(const ScriptText& rest) const {
  const state::Bytes stored = current_->Text().substr(0, copied_length_);
  // What is left of the copy is a tail of the line: for "destprn notes.txt" (17 characters) with
  // "NOTES.TXT" left (9), the stored text is taken from 17 - 9 = 8. This holds only while commands
  // remove text from the front and nothing else changes the length.
  const size_t k = std::min(rest.Length(), stored.size());
  return stored.substr(stored.size() - k);
}

Interpreter::Step Interpreter::RunCommand(ScriptText& line) {
  // This view looks into line, which DeleteFront rewrites after a match; it must not be read past
  // that point.
  const state::Bytes text = line.View();
  for (const KeywordEntry& entry : kKeywords) {
    const state::Bytes word = state::AsBytes(entry.word);
    // Only the front is compared, with no check for a word end: "clsx" runs CLS and is not looked
    // up as a program.
    if (text.substr(0, word.size()) != word) continue;
    DeleteFront(line, word.size());
    switch (entry.keyword) {
      case Keyword::kPause:
        d_.waits.WaitKeyOrClick();
        d_.waits.FlushKeyboard();
        break;
      case Keyword::kCls:
        Cls(line);
        break;
      case Keyword::kEcrit:
        Ecrit(line);
        break;
      case Keyword::kCadre:
        Cadre(line);
        break;
      case Keyword::kTempo:
        Tempo(line);
        break;
      case Keyword::kScroll:
        Scroll(line);
        break;
      case Keyword::kSouris:
        Souris(line);
        break;
      case Keyword::kBreak:
        BreakEnabled = SaysOn(line);
        break;
      case Keyword::kImprime:
        return ChapterCommand(word.size(), view::ScriptOutcome::kPrint);
      case Keyword::kExtrait:
        return ChapterCommand(word.size(), view::ScriptOutcome::kExtract);
      case Keyword::kBouton:
        return ChapterCommand(word.size(), view::ScriptOutcome::kOpen);
      case Keyword::kCharge:
        return ChapterCommand(word.size(), view::ScriptOutcome::kLoad);
      case Keyword::kDestprn:
        Destprn(line);
        break;
      case Keyword::kEcran:
        request_.ScreenOn = SaysOn(line);
        break;
    }
    return Step::kNext;
  }
  // The stored text is passed on because program names and arguments keep their case.
  programs_.RunExternal(current_->Text().substr(0, copied_length_), LineCounter,
                        [this](int code) { ScriptErrorBox(code); });
  return Step::kNext;
}

void Interpreter::Cls(ScriptText& line) {
  if (ReadNumbers(line, 1, page_.ScriptNumbers) == kNumbersMissing)
    return ScriptErrorBox(kSyntaxError);
  const uint16_t a = page_.ScriptNumbers[1];
  // A larger value leaves the screen as it is, without an error box.
  if (a < 256) d_.text_screen.ClearScreen(a);
}

void Interpreter::Ecrit(ScriptText& line) {
  if (ReadNumbers(line, 3, page_.ScriptNumbers) == kNumbersMissing)
    return ScriptErrorBox(kSyntaxError);
  const auto& n = page_.ScriptNumbers;
  const uint16_t row = n[1], column = n[2], attr = n[3];
  if (row < 1 || row > 25 || column < 1 || column > 80 || attr > 256)
    return ScriptErrorBox(kOutOfRange);
  if (line.Empty()) return ScriptErrorBox(kWrongParameterCount);
  // The numbers are off the line by now, so the rest is the text to write. Its runs are expanded
  // before the cut, which then counts 80 characters as written.
  ScriptText text(StoredRest(line));
  ExpandRuns(text);
  d_.boxes.WriteAt(text.View().substr(0, kWriteCut), {.row = row, .column = column}, attr & 0xFF);
}

void Interpreter::Cadre(ScriptText& line) {
  if (ReadNumbers(line, 9, page_.ScriptNumbers) == kNumbersMissing)
    return ScriptErrorBox(kSyntaxError);
  const auto& n = page_.ScriptNumbers;
  // Each number is checked by itself: row 20 with height 10 passes, although together they reach
  // past row 25.
  const bool in_range = n[1] >= 1 && n[1] <= 25 && n[2] >= 1 && n[2] <= 80 && n[3] >= 1 &&
                        n[3] <= 25 && n[4] >= 1 && n[4] <= 80 && n[5] <= 255 && n[6] <= 255 &&
                        n[7] <= 255;
  if (!in_range) return ScriptErrorBox(kOutOfRange);
  // The box itself refuses to leave the screen.
  const screen::BoxStyle style{
      .top_left = n[5], .fill = n[6], .bottom_right = n[7], .frame = n[8], .shadow = n[9] == 1};
  d_.boxes.DrawBox({.top = n[1], .left = n[2], .height = n[3], .width = n[4]}, style);
}

void Interpreter::Tempo(ScriptText& line) {
  if (ReadNumbers(line, 1, page_.ScriptNumbers) == kNumbersMissing)
    return ScriptErrorBox(kSyntaxError);
  const uint16_t ticks = page_.ScriptNumbers[1];
  if (ticks > kMaxTempo) return ScriptErrorBox(kOutOfRange);
  // Interruptible, the script reads a key typed meanwhile; otherwise keys
  // wait for whoever reads them next. Either way the wait is one sleep to
  // the tick that ends it, woken early only by input.
  // Each key that arrives wakes the wait, so that an Alt-X opens the quit
  // prompt at once; the time at the prompt is not counted.
  d_.ticker.SetTickCount(0);
  // The loop ends once the count exceeds ticks, so the wake-up is set for ticks + 1: with 18, the
  // wait ends at 19.
  int64_t end = d_.pc.timer.CountReachedNs(ticks + 1);
  while (d_.ticker.TickCount() <= ticks) {
    d_.pc.IdleUntil(end, d_.pc.keyboard.Empty());
    // Read before the prompt opens. If it opens at 10, the count is put back to 10 afterwards and
    // the end is worked out again from there.
    const uint16_t elapsed = d_.ticker.TickCount();
    if (!d_.waits.QuitKeyWaiting()) continue;
    if (OfferQuit()) return;
    d_.ticker.SetTickCount(elapsed);
    end = d_.pc.timer.CountReachedNs(ticks + 1);
  }
}

bool Interpreter::OfferQuit() {
  // A yes stays until TakeQuitChosen collects it. One given during a TEMPO thus stops the main
  // loop at its next turn without a second prompt.
  if (quit_chosen_) return true;
  if (!AskQuit || !d_.waits.QuitKeyWaiting()) return false;
  std::array<uint8_t, 2 * platform::kCells> screen{};
  d_.text_screen.CopyScreen(screen, false);
  furniture_.PushCursor();
  quit_chosen_ = AskQuit();
  if (!quit_chosen_) d_.text_screen.CopyScreen(screen, true);
  furniture_.PopCursor();
  return quit_chosen_;
}

void Interpreter::Scroll(ScriptText& line) {
  if (ReadNumbers(line, 6, page_.ScriptNumbers) == kNumbersMissing)
    return ScriptErrorBox(kSyntaxError);
  const auto& n = page_.ScriptNumbers;
  const uint16_t row = n[1], column = n[2], height = n[3], width = n[4];
  uint16_t lines = n[5];
  const uint16_t direction = n[6];
  if (row < 1 || row > 25 || column < 1 || column > 80 || height > 25 || width > 80 || lines > 25)
    return ScriptErrorBox(kOutOfRange);
  // An area of no rows or no columns holds nothing to move.
  if (height == 0 || width == 0) return;
  // A count of the whole height or more is passed as 0: in a height of 5, 7 becomes 0 and 4 stays
  // 4.
  if (lines >= height) lines = 0;
  const screen::Rect area{.top = row, .left = column, .height = height, .width = width};
  // Only 0 scrolls up; any other direction scrolls down.
  if (direction == 0)
    d_.text_screen.ScrollUp(lines, area);
  else
    d_.text_screen.ScrollDown(lines, area);
}

void Interpreter::Souris(ScriptText& line) {
  const bool on = SaysOn(line);
  if (!d_.mouse.MousePresent) return;
  if (on) {
    // The pointer is moved to a fixed place first, so it does not appear where it was last hidden.
    d_.mouse.SetPointerPosition(80, 200);
    d_.mouse.ShowPointer();
  } else {
    d_.mouse.HidePointer();
  }
}

// The destination keeps its case: file names tell upper from lower case.
void Interpreter::Destprn(ScriptText& line) {
  print_.OutputDevice.Clear();
  // Blanks must go before StoredRest measures what is left, or they would become part of the name.
  // Without a name the destination stays empty, and printing then needs no consent.
  SkipBlanks(line);
  print_.OutputDevice.Assign(StoredRest(line));
}

Interpreter::Step Interpreter::ChapterCommand(size_t keyword_length, view::ScriptOutcome outcome) {
  // The chapter is looked up before consent is asked, so a missing one raises no question. After a
  // refusal the script goes on with its next line.
  if (!CallChapter(keyword_length)) return Step::kNext;
  const bool prints =
      outcome == view::ScriptOutcome::kPrint || outcome == view::ScriptOutcome::kExtract;
  // A print to a destination the reader did not choose writes outside the
  // screen: the reader says whether the document may.
  if (prints && !print_.OutputDevice.Empty() &&
      !consent_.Allowed(Consent::Kind::kDestination, print_.OutputDevice.View()))
    return Step::kNext;
  if (prints) print_.PrintFailed = false;
  pending_outcome_ = outcome;
  return Step::kLeave;
}

bool Interpreter::CallChapter(size_t keyword_length) {
  page_.View.StartLine = LineCounter;
  // The keyword is taken off the stored text where the upper-cased copy had
  // it: after the line's leading blanks.
  ScriptText rest(current_->Text().substr(0, copied_length_));
  SkipBlanks(rest);
  DeleteFront(rest, keyword_length);
  const uint16_t n = SkipBlanks(rest);
  ExpandRuns(rest);
  if (n == 0) {
    ScriptErrorBox(kNoChapterNamed);
    return false;
  }
  state::NameText& name = page_.View.TargetName;
  name.Assign(rest.View().substr(0, std::min<size_t>(rest.Length(), state::kChapterNameLength)));
  uint32_t position = 0;
  // On a failed lookup TargetChapter keeps its value, but TargetName already holds the new name.
  if (!lookup_.FindChapter(name.View(), true, position)) return false;
  page_.View.TargetChapter = position;
  return true;
}

// The code indexes kMessages directly, so it must be one of the constants in the header, and
// current_ must point to the failing line.
void Interpreter::ScriptErrorBox(int code) {
  const state::FixedText<9> number(view::RightAligned(LineCounter).substr(0, 6));
  screen::Boxes& b = d_.boxes;
  b.DrawBox({.top = 11, .left = 10, .height = 4, .width = 60}, screen::kDialogBox);
  b.WriteAt("Erreur de syntaxe en ligne ...... du script de cet page.", {.row = 12, .column = 12},
            0x7C);
  b.WriteAt(number.View().substr(0, 6), {.row = 12, .column = 39}, 0x7F);
  const std::basic_string<uint8_t> message = platform::Cp850(kMessages[code]);
  b.WriteAt(state::Bytes(message), {.row = 13, .column = 12}, 0x7F);
  b.DrawBox({.top = 16, .left = 10, .height = 3, .width = 60}, screen::kDialogBox);
  b.WriteAt(current_->Text().substr(0, kStoredCut), {.row = 17, .column = 12}, 0x7F);
  d_.waits.WaitKeyOrClick();
}

}  // namespace script

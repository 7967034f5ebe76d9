#pragma once
// The page script interpreter: runs the lines of a script chapter from its
// StartLine to the line before its end line, and tells the page view what
// to do next. Every line that is not a command names a program to run.
#include <cstdint>
#include <functional>
#include <utility>

#include "document/chapter_lookup.h"
#include "screen/devices.h"
#include "script/consent.h"
#include "script/external_program.h"
#include "state/shared_state.h"
#include "view/furniture.h"
#include "view/page_services.h"

namespace script {

// Messages of ScriptErrorBox.
inline constexpr int kOutOfRange = 1;
inline constexpr int kWrongParameterCount = 2;
inline constexpr int kProgramNotFound = 3;
inline constexpr int kSyntaxError = 4;
inline constexpr int kNoChapterNamed = 5;

// A script line as the interpreter works on it: 255 characters and a NUL.
using ScriptText = state::FixedText<256>;

class Interpreter {
 public:
  Interpreter(screen::Devices& devices, state::PageState& page, state::ScriptRequest& request,
              state::PrintState& print, view::Furniture& furniture,
              document::ChapterLookup& lookup);

  // Runs the script of the current chapter (its lines loaded) and says how
  // it ended.
  view::ScriptOutcome RunPageScript();

  // The box of a failing line: its number as LineCounter holds it (the
  // line's own number plus one), the message and the line as stored.
  void ScriptErrorBox(int code);

  // The reader's answer to a document that wants to run programs or write
  // files, shared by every script of this run.
  Consent& consent() { return consent_; }

  // The quit prompt, TRUE on O: while a script runs and reads no key (a
  // TEMPO, or between two orders), an Alt-X opens it at once. On N the
  // screen is put back as the script left it and the script goes on; on O
  // it stops, and TakeQuitChosen says so once.
  std::function<bool()> AskQuit;
  bool TakeQuitChosen() { return std::exchange(quit_chosen_, false); }

 private:
  enum class Step { kNext, kLeave };
  // An Alt-X waiting: the quit prompt over the script's screen. TRUE when
  // the user chose to leave.
  bool OfferQuit();
  Step RunCommand(ScriptText& line);
  Step ChapterCommand(size_t keyword_length, view::ScriptOutcome outcome);
  bool CallChapter(size_t keyword_length);
  // The stored text from where `rest` (what is left of the upper-cased
  // copy) starts: its case kept, its runs not expanded.
  state::Bytes StoredRest(const ScriptText& rest) const;

  void Cls(ScriptText& line);
  void Ecrit(ScriptText& line);
  void Cadre(ScriptText& line);
  void Tempo(ScriptText& line);
  void Scroll(ScriptText& line);
  void Souris(ScriptText& line);
  void Destprn(ScriptText& line);

  screen::Devices& d_;
  state::PageState& page_;
  state::ScriptRequest& request_;
  state::PrintState& print_;
  view::Furniture& furniture_;
  document::ChapterLookup& lookup_;
  Consent consent_;
  ExternalPrograms programs_;

  // One run.
  uint32_t LineCounter = 1;
  bool BreakEnabled = false;
  const state::LineNode* current_ = nullptr;
  size_t copied_length_ = 0;  // bytes of the stored text in the working copy
  // How the chapter command that hands over ends the script.
  view::ScriptOutcome pending_outcome_ = view::ScriptOutcome::kEnded;
  bool quit_chosen_ = false;
};

}  // namespace script

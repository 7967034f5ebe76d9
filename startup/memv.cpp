/*
 * Takes the viewer from finding its file to an opened document, and ends the run when a step
 * fails. RunViewer settles the path in the shared variables, checks that the file exists and opens
 * it; each failure goes to FatalError, which shows the message, puts the machine back and throws.
 * Code after a FatalError call can therefore count on the check having passed.
 */
#include "startup/memv.h"

#include "document/container.h"
#include "platform/codepage.h"
#include "platform/program_exit.h"
#include "script/fndisque.h"

namespace startup {

namespace {

constexpr std::string_view kDosFileName = "LISEZMOI.EXE";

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

// The literals are UTF-8 while the screen takes code page 850, so accented text has to pass
// through here before it is drawn.
std::basic_string<uint8_t> Cp850(std::string_view utf8) {
  return platform::ToCodePage(platform::CodePage::k850, utf8);
}

}  // namespace

void Memv::StartMouse() {
  // Without a mouse none of the settings below are made.
  if (!d_.souris.MouseReset()) return;
  d_.souris.SetPointerColumns(0, 639);
  d_.souris.SetPointerRows(0, 199);
  d_.souris.SetTextPointer(0, 0xFFFF, 0x7000);
}

void Memv::ReadProgramPath(state::FixedText<state::kProgramPathCapacity>& path) {
  // WorkLine is emptied as a side effect, so nothing in it survives this call.
  vars_.WorkLine.Clear();
  path.Clear();
  path.Assign(d_.pc.dos.ProgramPath());
}

void Memv::RunViewer() {
  vars_.PrintFailed = false;
  StartMouse();

  vars_.ProgramPath.Clear();
  // Versions compare as major times 100 plus minor, 300 being 3.00. Below that, DOS does not tell
  // a program its own path, so a fixed name in the current directory is tried instead.
  if (d_.pc.dos.Version() < 300) {
    if (!script::FileExists(d_.pc.dos, kDosFileName)) FatalError(kOldDos);
    vars_.ProgramPath.Assign(kDosFileName);
  } else {
    ReadProgramPath(vars_.ProgramPath);
  }
  // Both branches come through this test, as a path that was reported may still name no file.
  if (!script::FileExists(d_.pc.dos, vars_.ProgramPath.Str())) FatalError(kProgramNotFound);

  d_.qvideo.InstallBiosReadKey();
  vars_.Window = state::TextWindow{};
  if (!document::OpenDocument(d_.pc.dos, vars_.ProgramPath.Str(), vars_))
    FatalError(kDocumentAltered);

  if (d_.souris.MousePresent) {
    d_.souris.SetPointerPosition(640, 184);
    d_.souris.ShowPointer();
  }
  // The chapters, the page view and its main loop take over from here.

  d_.qvideo.SetCursorShape(6, 7);
  d_.souris.SetPointerVisible(false);
}

void Memv::ShowFatalMessage(int code) {
  auto lines = [&](std::span<const FatalText> texts, int column) {
    // The rows come from the table and are screen rows, not offsets in the box: moving a box means
    // changing its table as well.
    for (const FatalText& t : texts) d_.grafik.WriteAt(state::Bytes(Cp850(t.text)), t.row, column, 0x70);
  };
  switch (code) {
    case kOldDos:
      d_.grafik.DrawBox(10, 20, 8, 40, 0x7F, 0x70, 0x70, 1, 1);
      lines(kOldDosText, 24);
      break;
    case kProgramNotFound: {
      // The two fixed parts take 10 and 14 of the 65 characters, which leaves 41 for the path.
      state::FixedText<65> text(Cp850(" Fichier :"));
      text.Append(vars_.ProgramPath.View());
      text.Append(Cp850(" Non-Trouvé!!!"));
      more_.MessageBox('H', text.View(), 65);
      break;
    }
    case kDocumentAltered:
      d_.grafik.DrawBox(6, 8, 9, 64, 0x7F, 0x70, 0x70, 1, 1);
      lines(kAlteredText, 9);
      break;
  }
}

// The message comes first, while the viewer's own text mode is still set; the saved mode returns
// only after the key or click. The exception, rather than a direct exit, lets the callers' objects
// be destroyed on the way out.
void Memv::FatalError(int code) {
  ShowFatalMessage(code);
  d_.fonction.WaitKeyOrClick();
  if (vars_.Document.IsOpen()) {
    d_.pc.dos.Close(vars_.Document.handle);
    // Resetting the handle keeps the closed one from being used again.
    vars_.Document.handle = -1;
  }
  d_.qvideo.SetCursorShape(6, 7);
  d_.souris.SetPointerVisible(false);
  modes_.SetVideoMode(static_cast<uint8_t>(vars_.SavedVideoMode));
  d_.qvideo.ClearScreen(0);
  d_.pc.breaks.Restore();
  d_.fonction.FlushKeyboard();
  d_.qvideo.SetCursor(1, 25);
  throw platform::ProgramExit{code};
}

}  // namespace startup

/*
 * Carries one run from the bare machine to the closing banner. RunProgram builds a Program on the
 * given machine and calls StartUp, Run and NormalExit in that order; the saved video mode and the
 * settings they share live in one state::MemvVars. A fatal error leaves this path as a
 * platform::ProgramExit, which RunProgram turns into an exit code and a message.
 */
#include "startup/program.h"

#include <memory>

#include "graphics/video_modes.h"
#include "platform/pc/codepage.h"
#include "platform/pc/program_exit.h"
#include "screen/devices.h"
#include "startup/command_line.h"
#include "startup/viewer.h"
#include "state/shared_state.h"

namespace startup {

namespace {

// The logo, eight pixel rows that pack two by two into half-block cells.
constexpr std::string_view kLogo[8] = {
    "#      ###   ####  #####  #####  #   #   ###   ###",
    "#       #   #      #          #  ## ##  #   #   # ",
    "#       #   #      #         #   # # #  #   #   # ",
    "#       #    ###   ####     #    # # #  #   #   # ",
    "#       #       #  #       #     #   #  #   #   # ",
    "#       #       #  #      #      #   #  #   #   # ",
    "#####  ###  ####   #####  #####  #   #   ###   ###",
    "",
};

// Joins pixel rows 2 * row and 2 * row + 1 into one row of cells, the shorter one counting as
// blank past its end. LogoRow(3) pairs the seventh pixel row with the empty eighth, so its marks
// all become upper halves.
std::basic_string<uint8_t> LogoRow(int row) {
  std::string_view top = kLogo[2 * row], bottom = kLogo[2 * row + 1];
  std::basic_string<uint8_t> out;
  for (size_t i = 0; i < std::max(top.size(), bottom.size()); ++i) {
    bool t = i < top.size() && top[i] == '#';
    bool b = i < bottom.size() && bottom[i] == '#';
    out += t && b ? 0xDB : t ? 0xDF : b ? 0xDC : ' ';  // full, upper, lower half
  }
  return out;
}

class Program {
 public:
  explicit Program(platform::Machine& pc)
      : pc_(pc),
        d_(pc),
        modes_(pc, d_.mouse),
        vars_(std::make_unique<state::MemvVars>()),
        memv_(d_, *vars_, modes_) {}

  void StartUp(std::span<const std::string> arguments) {
    d_.waits.FlushKeyboard();
    pc_.breaks.Install();
    if (auto limit = pc_.dos.MemoryLimit()) vars_->Page.Heap.Limit = *limit;
    vars_->Options.SavedVideoMode = modes_.GetVideoMode();
    // Modes 7 and 2 are kept as found; any other is replaced by mode 3, and NormalExit sets the
    // saved one again.
    if (vars_->Options.SavedVideoMode != 7 && vars_->Options.SavedVideoMode != 2)
      modes_.SetVideoMode(3);
    // Set before the arguments are read, since ReadCommandLine leaves it alone when there is no /F
    // word.
    vars_->Options.StartBackground = 0;
    ReadCommandLine(SplitArguments(arguments), vars_->Options);
    d_.text_screen.ClearScreen(0x0F);
    d_.text_screen.SetCursor({.row = 1, .column = 1});
  }

  void Run() { memv_.RunViewer(); }
  std::string ExitNote() { return memv_.ExitNote(); }

  void NormalExit() {
    modes_.SetVideoMode(static_cast<uint8_t>(vars_->Options.SavedVideoMode));
    d_.text_screen.ClearScreen(0x0F);
    DrawClosingBanner();
    pc_.breaks.Restore();
    d_.waits.FlushKeyboard();
    d_.text_screen.SetCursorShape(6, 7);
    d_.text_screen.SetCursor({.row = 25, .column = 1});
  }

 private:
  void DrawClosingBanner() {
    const auto text = platform::Cp850;
    screen::Boxes& g = d_.boxes;
    g.DrawBox({.top = 2, .left = 10, .height = 3, .width = 60}, screen::kBannerBox);
    g.WriteAt(state::Bytes(text("Merci d'avoir consulté ce document. À bientôt !")),
              {.row = 3, .column = 15}, 0x10);
    g.DrawBox({.top = 6, .left = 10, .height = 10, .width = 60}, screen::kBannerBox);
    g.RepeatAt('_', {.row = 7, .column = 14}, 0x10, 50);
    for (int r = 0; r < 4; ++r)
      g.WriteAt(state::Bytes(LogoRow(r)), {.row = 8 + r, .column = 14}, 0x70);
    g.RepeatAt(0xCD, {.row = 12, .column = 14}, 0x1F, 50);
    g.WriteAt(state::Bytes(text("   lecteur de documents hypertextes, version 2.48")),
              {.row = 13, .column = 14}, 0x10);
  }

  // Declaration order is construction order, and it matters here: modes_ takes d_.mouse, and memv_
  // takes d_, *vars_ and modes_.
  platform::Machine& pc_;
  screen::Devices d_;
  graphics::VideoModes modes_;
  std::unique_ptr<state::MemvVars> vars_;
  Viewer memv_;
};

}  // namespace

int RunProgram(platform::Machine& pc, std::span<const std::string> arguments,
               std::string* message) {
  try {
    Program program(pc);
    program.StartUp(arguments);
    program.Run();
    program.NormalExit();
    pc.Flush();
    if (message) *message = program.ExitNote();
    return 0;
  } catch (const platform::ProgramExit& exit) {
    // The throw can skip NormalExit, so the break handling is put back here as well.
    pc.breaks.Restore();
    pc.Flush();
    if (message) *message = exit.message;
    return exit.code;
  }
}

}  // namespace startup

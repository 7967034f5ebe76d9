#pragma once
// The viewer: finds its own file, opens and checks the document, ends the
// program with a framed message when either fails, and runs.
#include <cstdint>

#include "graphics/video_modes.h"
#include "state/memv_vars.h"
#include "view/devices.h"
#include "view/memv_more.h"

namespace startup {

// Exit codes of the fatal start-up errors.
inline constexpr int kOldDos = 100;
inline constexpr int kProgramNotFound = 101;
inline constexpr int kDocumentAltered = 102;

class Memv {
 public:
  Memv(view::Devices& devices, state::MemvVars& vars, graphics::VideoModes& modes)
      : d_(devices), vars_(vars), modes_(modes), more_(devices, vars) {}

  // Returns when the user has confirmed leaving, or when there is nothing to
  // show.
  void RunViewer();
  // Shows the error's message, waits for a key or a click, restores the
  // machine and ends the program with the code; never returns.
  [[noreturn]] void FatalError(int code);
  // The full path of the running program (or the document named by
  // LISEZMOI_DOCUMENT).
  void ReadProgramPath(state::FixedText<state::kProgramPathCapacity>& path);

 private:
  void StartMouse();
  void ShowFatalMessage(int code);

  view::Devices& d_;
  state::MemvVars& vars_;
  graphics::VideoModes& modes_;
  view::MemvMore more_;
};

}  // namespace startup

#pragma once
// The reader's consent before a document acts outside its screen: running a
// program, or printing to a destination the reader did not choose. Each
// command line and each destination is asked for once, the first time a
// script wants it (the box names what is asked, and only that: a yes to
// one file is no yes to another, nor to a program); the answer holds for
// the rest of this run of the reader, every later script and resume
// included. A destination is judged by the name it is opened by: the
// printer, a serial port, or a file's absolute path, so that "notes.txt"
// and "./notes.txt" are one destination and "/home/x/notes.txt" another.
// The setting LISEZMOI_TRUST decides every case instead of asking: "allow"
// or "deny" ("ask", the default, asks).
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "screen/devices.h"
#include "state/shared_state.h"
#include "view/furniture.h"

namespace script {

enum class Trust : uint8_t { kAsk, kAllow, kDeny };

// The value of LISEZMOI_TRUST: "allow" and "deny" as written; anything
// else, or nothing, asks.
Trust TrustFromSetting(const std::optional<std::string>& value);

class Consent {
 public:
  enum class Kind : uint8_t { kProgram, kDestination };

  Consent(screen::Devices& devices, view::Furniture& furniture)
      : d_(devices), furniture_(furniture) {}

  // TRUE when the document may run the command line `what`, or print to
  // the destination the name `what` stands for (code page bytes). A box
  // asks when neither LISEZMOI_TRUST nor an earlier answer decides; it is
  // gone, the screen under it back and the answer key flushed when this
  // returns.
  bool Allowed(Kind kind, state::Bytes what);

 private:
  bool Ask(Kind kind, state::Bytes what);

  screen::Devices& d_;
  view::Furniture& furniture_;
  // By kind and command line or destination name.
  std::map<std::pair<Kind, std::string>, bool> answers_;
};

}  // namespace script

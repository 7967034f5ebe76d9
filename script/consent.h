#pragma once
// The reader's consent before a document acts outside its screen: running a
// program, or printing to a destination the reader did not choose. Each is
// asked once, the first time a script wants to (the box names only what is
// asked: a yes to a print is no yes to a program); the answer holds for the
// rest of this run of the reader, every later script and resume included.
// The setting LISEZMOI_TRUST decides both instead of asking: "allow" or
// "deny" ("ask", the default, asks).
#include <optional>
#include <string>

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

  // TRUE when the document may run the command line or print to the
  // destination `what` (code page bytes, shown in the box). The box is
  // gone, the screen under it back and the answer key flushed when this
  // returns.
  bool Allowed(Kind kind, state::Bytes what);

 private:
  bool Ask(Kind kind, state::Bytes what);

  screen::Devices& d_;
  view::Furniture& furniture_;
  std::optional<bool> answers_[2];  // by Kind
};

}  // namespace script

#include "platform/terminal/terminal_backend.h"

#include <poll.h>
#include <stdlib.h>

#include <algorithm>

#include "platform/pc/machine.h"
#include "platform/pc/program_exit.h"
#include "platform/pc/scan_codes.h"
#include "platform/terminal/startup_queries.h"
#include "platform/terminal/terminfo.h"

namespace platform {

namespace {

using terminal::MouseReport;
using terminal::ParsedInput;
using terminal::ParseResult;

constexpr int64_t kMs = 1'000'000;
// Frames are capped at about 60 a second.
constexpr int64_t kFrameIntervalNs = 16 * kMs;
// How long the exit waits for the terminal to answer its position query.
constexpr int kLateInputMs = 200;
// Alt with an arrow moves a partial view by hand: by a row, or by this many
// columns; the wheel with Alt or Ctrl by some rows (with Shift too, columns).
constexpr int kHandColumns = 8, kWheelRows = 3;
constexpr uint8_t kDecLrmm = 69;

struct HandMove {
  uint8_t scan;
  int rows, columns;
};
constexpr HandMove kHandMoves[] = {{scan::kAltUp, -1, 0},
                                   {scan::kAltDown, 1, 0},
                                   {scan::kAltLeft, 0, -kHandColumns},
                                   {scan::kAltRight, 0, kHandColumns}};

// Alternate screen; Alt sends ESC (xterm's metaSendsEscape, saved first so
// that the user's own setting comes back); button presses, drags and
// releases in the SGR form.
constexpr char kEnterModes[] = "\x1b[?1049h\x1b[?1036s\x1b[?1036h\x1b[?1000h\x1b[?1002h\x1b[?1006h";

// The scroll region given back the whole screen, the modes undone in
// reverse order, the pen reset, the cursor shown.
std::string ExitModes(bool cursor_shapes, bool multiplexer) {
  std::string s = multiplexer ? "\x1b[r" : "\x1b[?69l\x1b[r";
  s += "\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[?1036l\x1b[?1036r\x1b[0m";
  if (cursor_shapes) s += "\x1b[0 q";
  s += "\x1b[?25h\x1b[?1049l";
  return s;
}

}  // namespace

std::unique_ptr<TerminalBackend> TerminalBackend::Open(std::string* error) {
  std::unique_ptr<terminal::Tty> tty = terminal::Tty::Open(error);
  if (!tty) return nullptr;
  const char* term = getenv("TERM");
  terminal::TerminfoFacts facts = terminal::ReadTerminfo(term, tty->fd());
  if (facts.found && !facts.cup) {
    // A shell inside an editor, a log: frames would be garbage there.
    if (error)
      *error = std::string("le terminal (TERM=") + term +
               ") ne sait pas placer le curseur : réglez TERM";
    return nullptr;
  }
  terminal::TerminalOptions options =
      terminal::ParseOptions(terminal::CurrentEnvironment(facts.colors));
  options.back_color_erase = facts.bce;
  options.scroll_region = facts.csr;
  options.erase_chars = facts.ech;
  options.repeat_char = facts.rep;
  terminal::PictureSetting pictures = terminal::PictureSettingFrom(getenv("LISEZMOI_PICTURES"));
  // A multiplexer answers no picture query itself: symbols, unless a way is named.
  if (options.multiplexer && pictures == terminal::PictureSetting::kAuto)
    pictures = terminal::PictureSetting::kSymbols;
  std::unique_ptr<TerminalBackend> backend(
      new TerminalBackend(std::move(tty), options, std::move(facts.keys), facts.colors, pictures));
  if (!backend->Start(error)) return nullptr;
  return backend;
}

TerminalBackend::TerminalBackend(std::unique_ptr<terminal::Tty> tty,
                                 const terminal::TerminalOptions& options,
                                 std::vector<terminal::ExtraKey> extra_keys, int terminfo_colors,
                                 terminal::PictureSetting pictures)
    : tty_(std::move(tty)),
      options_(options),
      glyphs_(options.utf8 ? Glyphs(options.code_page, false)
                           : Glyphs(options.code_page, options.eight_bit)),
      parser_(glyphs_, options.utf8, std::move(extra_keys)),
      writer_(glyphs_, {.colors = options.colors,
                        .cursor_shapes = options.cursor_shapes,
                        .back_color_erase = options.back_color_erase,
                        .scroll_region = options.scroll_region,
                        .erase_chars = options.erase_chars,
                        .repeat_char = options.repeat_char}),
      pictures_(pictures, glyphs_),
      terminfo_colors_(terminfo_colors) {}

bool TerminalBackend::Start(std::string* error) {
  if (!wake_.Valid()) {
    if (error) *error = "terminal : pas de tube de réveil";
    return false;
  }
  if (!tty_->EnterRaw(error)) return false;
  restore_.tty_fd = tty_->fd();
  restore_.wake_fd = wake_.WriteFd();
  restore_.bytes = ExitModes(options_.cursor_shapes, options_.multiplexer);
  restore_.cooked = tty_->SavedModes();
  signals_.Install(&restore_);
  open_ = true;
  Resize();
  tty_->WriteAll(kEnterModes + terminal::StartupQueries({.pictures_auto = pictures_.AsksTerminal(),
                                                         .multiplexer = options_.multiplexer,
                                                         .gnu_screen = options_.gnu_screen}));
  return true;
}

TerminalBackend::~TerminalBackend() { Close(nullptr); }

std::basic_string<uint8_t> TerminalBackend::UserText(std::string_view text) const {
  if (options_.utf8) return ToCodePage(options_.code_page, text);
  std::basic_string<uint8_t> out;
  for (char byte : text) {
    const char32_t c = glyphs_.Typed(static_cast<uint8_t>(byte));
    out += c > 0 && c < 0x80 ? static_cast<uint8_t>(c)
                             : FromUnicode(options_.code_page, c).value_or('?');
  }
  return out;
}

void TerminalBackend::Shutdown() { Close(last_video_); }

void TerminalBackend::Close(const Video* final_screen) {
  if (!open_) return;
  open_ = false;
  std::string out;
  pictures_.Leave(out);
  out += restore_.bytes;
  out += final_screen
             ? terminal::ClosingScreen(*final_screen, glyphs_, options_.colors, writer_.Columns())
             : std::string();
  if (!hung_up_) {
    out += "\x1b[6n";
    tty_->WriteAll(out);
    DiscardLateInput();
  }
  tty_->LeaveRaw();
  signals_.Uninstall();
  tty_.reset();
}

// Input still on its way (a mouse report, a key) would land in the shell:
// ask for the cursor position and drop everything up to the answer.
void TerminalBackend::DiscardLateInput() {
  std::string late;
  const int64_t end = clock_.NowNs() + kLateInputMs * kMs;
  for (int64_t now = clock_.NowNs(); now < end; now = clock_.NowNs()) {
    if (!tty_->WaitReadable(static_cast<int>((end - now + kMs - 1) / kMs))) return;
    if (tty_->ReadAvailable(late) == terminal::Tty::ReadResult::kHangUp) return;
    if (terminal::ContainsCursorReport(late)) return;
  }
}

void TerminalBackend::Pump(Machine& machine, bool wait, int64_t deadline_ns) {
  last_video_ = &machine.video;
  if (!open_) {
    if (wait) Sleep(deadline_ns);
    return;
  }
  bool delivered = Service(machine);
  if (delivered) ready_marked_ = false;
  if (wait && !delivered) {
    PresentIfDue(machine);
    MarkReady(machine);
    int64_t wake = deadline_ns;
    if (frame_pending_) wake = std::min(wake, last_frame_ns_ + kFrameIntervalNs);
    if (!input_.empty()) wake = std::min(wake, last_input_ns_ + options_.esc_delay_ms * kMs);
    Sleep(wake);
    if (Service(machine)) ready_marked_ = false;
  }
  // A poll that does not wait presents (rate-capped) only once a wait has
  // shown a screen: the program is still drawing the first one, and a frame
  // of it now would be overwritten at once.
  if (wait || shown_) PresentIfDue(machine);
}

// Once per wait: the reader waits for input, holds no key or byte it has
// not taken, and the screen it waits on has been sent.
void TerminalBackend::MarkReady(const Machine& machine) {
  if (!options_.ready_mark || ready_marked_ || hung_up_) return;
  if (!machine.WaitingForInput() || !machine.keyboard.Empty() || !typed_ahead_.empty() ||
      !input_.empty() || frame_pending_)
    return;
  tty_->WriteAll(terminal::kReadyMark);
  ready_marked_ = true;
}

void TerminalBackend::PumpWatching(Machine& machine, int fd, int64_t deadline_ns) {
  watched_fd_ = fd;
  try {
    Pump(machine, true, deadline_ns);
  } catch (...) {
    watched_fd_ = -1;
    throw;
  }
  watched_fd_ = -1;
}

// A focus told after its cells were shown moves the view at the next
// frame, though the screen may not change again.
void TerminalBackend::BoxOpened(const Machine& machine, const ScreenArea& box) {
  focus_.BoxOpened(machine.video, box);
  focus_told_ |= viewport_.Partial();
}

void TerminalBackend::ButtonSelected(const Machine& machine, const ScreenArea* button) {
  focus_.ButtonSelected(machine.video, button);
  focus_told_ |= viewport_.Partial();
}

void TerminalBackend::PageOpened(const Machine&) {
  viewport_.Forget();
  focus_told_ |= viewport_.Partial();
}

void TerminalBackend::Flush(Machine& machine) {
  last_video_ = &machine.video;
  if (!open_) return;
  TakeWakeups();
  Present(machine);
}

bool TerminalBackend::Service(Machine& machine) {
  TakeWakeups();
  if (hang_up_signalled_) {
    // SIGHUP: the run ends as for a hang-up; the terminal, if it is still
    // there, is put back as usual.
    hang_up_signalled_ = false;
    throw ProgramExit{kHangUpExitCode};
  }
  DropFlushedKeys(machine);
  ReadInput();
  const bool delivered = DeliverInput(machine);
  return AnswerQuit(machine) || delivered;
}

// The program flushed its keyboard since the last service: the keys read
// by then and still waiting for room were typed before the flush, and go
// with it. Replies and mouse reports were taken as they were read, and an
// unfinished sequence stays to be completed by what comes next.
void TerminalBackend::DropFlushedKeys(const Machine& machine) {
  if (machine.keyboard.Flushes() == flushes_seen_) return;
  flushes_seen_ = machine.keyboard.Flushes();
  typed_ahead_.clear();
}

void TerminalBackend::TakeWakeups() {
  for (char token : wake_.Take()) {
    if (token == terminal::kWakeHangUp) {
      hang_up_signalled_ = true;
      continue;
    }
    if (token == terminal::kWakeResumed && !tty_->EnterRaw(nullptr)) continue;
    if (token == terminal::kWakeResumed) tty_->WriteAll(kEnterModes);
    Resize();
    repaint_ = true;
  }
}

void TerminalBackend::Resize() {
  size_ = tty_->Size();
  writer_.Resize(size_.columns, size_.rows);
  viewport_.Resize(size_.columns, size_.rows);
}

void TerminalBackend::ReadInput() {
  if (hung_up_) return;
  switch (tty_->ReadAvailable(input_)) {
    case terminal::Tty::ReadResult::kData:
      last_input_ns_ = clock_.NowNs();
      break;
    case terminal::Tty::ReadResult::kNothing:
      break;
    case terminal::Tty::ReadResult::kHangUp:
      hung_up_ = true;
      throw ProgramExit{kHangUpExitCode};
  }
}

// Parses every complete event read. Mouse reports and replies act at once;
// keys queue behind those still waiting, and go into the keyboard buffer as
// it has room, so that a paste loses nothing.
bool TerminalBackend::DeliverInput(Machine& machine) {
  bool delivered = DeliverTypedAhead(machine);
  while (!input_.empty()) {
    const bool expired = clock_.NowNs() - last_input_ns_ >= options_.esc_delay_ms * kMs;
    ParseResult r = parser_.Parse(input_, expired);
    if (r.status != ParseResult::Status::kEvent) break;
    input_.erase(0, r.used);
    // Whatever was taken, a reply to a query included, is input the next
    // ready mark follows.
    ready_marked_ = false;
    if (r.input.kind == ParsedInput::Kind::kIgnored) continue;
    if (r.input.kind == ParsedInput::Kind::kReply) {
      TakeReply(r.input.reply);
      continue;
    }
    Deliver(machine, r.input);
    delivered = true;
  }
  return DeliverTypedAhead(machine) || delivered;
}

bool TerminalBackend::DeliverTypedAhead(Machine& machine) {
  bool delivered = false;
  while (!typed_ahead_.empty() && !machine.keyboard.Full()) {
    machine.keyboard.Push(typed_ahead_.front());
    typed_ahead_.pop_front();
    delivered = true;
  }
  return delivered;
}

// An xterm or tmux that names itself takes the 256-colour palette whatever
// its terminfo entry says: the screen is sent again in the PC's colours.
void TerminalBackend::TakeReply(const terminal::TerminalReply& reply) {
  if (reply.kind == terminal::TerminalReply::Kind::kDecMode && reply.mode == kDecLrmm) {
    // Set, reset or set for good: the terminal has margins to turn on.
    writer_.SetMargins(!options_.multiplexer && reply.state >= 1 && reply.state <= 3);
    return;
  }
  if (reply.kind == terminal::TerminalReply::Kind::kVersion && reply.palette_256) {
    const terminal::ColorMode colors =
        terminal::WithPalette256(options_.colors, options_.colour_setting);
    if (colors != options_.colors) {
      options_.colors = colors;
      writer_.SetColors(colors);
      repaint_ = true;
    }
    return;
  }
  pictures_.TakeReply(reply);
}

bool TerminalBackend::ScreenHidden(const Machine& machine) const {
  return writer_.TooSmall() && machine.video.IsTextMode();
}

// Shows a partial view's other part: the chord of an Alt arrow, unless a
// program runs in the PC screen, which gets the key.
bool TerminalBackend::MovesView(const Machine& machine, const KeyStroke& key) {
  if (key.character != 0 || watched_fd_ >= 0 || !viewport_.Partial() || !machine.video.IsTextMode())
    return false;
  for (const HandMove& m : kHandMoves)
    if (m.scan == key.scan) {
      view_moved_ |= viewport_.MoveBy(m.rows, m.columns);
      return true;
    }
  return false;
}

// While the terminal is too small the reader's screen is not shown: keys
// would act unseen. Only Alt-X gets through, and the quit prompt it opens
// unseen is answered yes: a user stuck in a small window can still leave.
void TerminalBackend::Deliver(Machine& machine, const ParsedInput& input) {
  const bool hidden = ScreenHidden(machine);
  if (input.kind == ParsedInput::Kind::kKey) {
    const KeyStroke key = input.key;
    const bool alt_x = key.character == 0 && key.scan == scan::kX;
    if (hidden && !alt_x) return;
    if (MovesView(machine, key)) return;
    if (hidden) {
      answer_quit_ = true;
      answer_after_flushes_ = machine.keyboard.Flushes();
    }
    typed_ahead_.push_back(key);
  } else if (input.mouse.action == MouseReport::Action::kWheelUp ||
             input.mouse.action == MouseReport::Action::kWheelDown) {
    const int notches = input.mouse.action == MouseReport::Action::kWheelUp ? -1 : 1;
    if (hidden) return;
    if (WheelMovesView(machine, input.mouse, notches)) return;
    machine.mouse.Wheel(notches);
  } else {
    DeliverMouse(machine, input.mouse);
  }
}

// The wheel with Alt or Ctrl held moves a partial view (with Shift as well,
// sideways), where the terminal reports those modifiers.
bool TerminalBackend::WheelMovesView(const Machine& machine, const MouseReport& report,
                                     int notches) {
  if (!(report.flags & (kAlt | kCtrl)) || watched_fd_ >= 0 || !viewport_.Partial() ||
      !machine.video.IsTextMode())
    return false;
  const bool sideways = (report.flags & (kLeftShift | kRightShift)) != 0;
  view_moved_ |=
      viewport_.MoveBy(sideways ? 0 : notches * kWheelRows, sideways ? notches * kHandColumns : 0);
  return true;
}

// The quit prompt opened unseen by an Alt-X has emptied the keyboard and
// waits: its answer is yes.
bool TerminalBackend::AnswerQuit(Machine& machine) {
  if (!answer_quit_) return false;
  if (!ScreenHidden(machine)) {
    answer_quit_ = false;
    return false;
  }
  if (machine.keyboard.Flushes() == answer_after_flushes_ || !machine.WaitingForInput() ||
      !machine.keyboard.Empty() || !typed_ahead_.empty())
    return false;
  answer_quit_ = false;
  machine.keyboard.Push(KeyStroke{'O', scan::kO, kLeftShift});  // the prompt's yes
  return true;
}

// Mouse reports land on the PC cell under them. While the terminal is too
// small, or off the part of the PC screen shown, presses are dropped;
// releases and moves still count (at the nearest cell shown) so that no
// button stays down.
void TerminalBackend::DeliverMouse(Machine& machine, const MouseReport& report) {
  const uint8_t held = terminal::HeldAfter(held_buttons_, report);
  const bool press = (held & ~held_buttons_) != 0;
  if (ScreenHidden(machine) && press) return;
  int column = report.column, row = report.row;
  if (machine.video.IsTextMode() && !ScreenHidden(machine) &&
      !viewport_.ToPc(report.column, report.row, column, row)) {
    if (press) return;
    const terminal::Placement& p = viewport_.Place();
    viewport_.ToPc(std::clamp(report.column, p.left + 1, p.left + p.columns),
                   std::clamp(report.row, p.top + 1, p.top + p.rows), column, row);
  }
  held_buttons_ = held;
  machine.MouseEvent(column, row, held, report.flags);
}

void TerminalBackend::PresentIfDue(Machine& machine) {
  if (!repaint_ && !view_moved_ && !focus_told_ &&
      machine.video.Generation() == presented_generation_) {
    frame_pending_ = false;
    return;
  }
  if (clock_.NowNs() - last_frame_ns_ < kFrameIntervalNs) {
    frame_pending_ = true;
    return;
  }
  Present(machine);
}

void TerminalBackend::Present(Machine& machine) {
  frame_.clear();
  if (!machine.video.IsTextMode()) {
    // A picture may scroll the screen: the whole screen, never a band.
    writer_.ReleaseScrollRegion(frame_);
    PresentPicture(machine);
  } else {
    // Back from a picture: the text screen is written whole over it.
    if (pictures_.Shown()) {
      pictures_.Leave(frame_);
      writer_.Invalidate();
    }
    viewport_.Follow(focus_.Current(machine.video));
    writer_.Place(viewport_.Place(), viewport_.Marks());
    writer_.Frame(machine.video, frame_);
  }
  machine.video.ClearDirty();
  presented_generation_ = machine.video.Generation();
  repaint_ = false;
  view_moved_ = false;
  focus_told_ = false;
  frame_pending_ = false;
  last_frame_ns_ = clock_.NowNs();
  shown_ = true;
  if (!frame_.empty() && !hung_up_) {
    tty_->WriteAll(frame_);
    ready_marked_ = false;  // a new screen: the next wait says it is ready on it
  }
}

void TerminalBackend::PresentPicture(Machine& machine) {
  terminal::PictureTerminal t;
  t.columns = size_.columns;
  t.rows = size_.rows;
  if (size_.pixel_width > 0 && size_.pixel_height > 0) {
    t.cell_width = size_.pixel_width / std::max(1, size_.columns);
    t.cell_height = size_.pixel_height / std::max(1, size_.rows);
  }
  t.colors = options_.colors;
  t.colors_256 = terminfo_colors_ >= 256 || options_.colors == terminal::ColorMode::k256;
  t.utf8 = options_.utf8;
  pictures_.Frame(machine.video, t, repaint_, frame_);
}

// Sleeps until the clock reaches until_ns (never, for kNoDeadline) or input
// or a signal arrives.
void TerminalBackend::Sleep(int64_t until_ns) {
  const int64_t left = until_ns - clock_.NowNs();
  if (left <= 0) return;
  const int timeout_ms = until_ns == kNoDeadline
                             ? -1
                             : static_cast<int>(std::min<int64_t>((left + kMs - 1) / kMs, 60'000));
  pollfd fds[3] = {{wake_.ReadFd(), POLLIN, 0}, {-1, POLLIN, 0}, {watched_fd_, POLLIN, 0}};
  if (open_ && !hung_up_) fds[1].fd = tty_->fd();
  poll(fds, 3, timeout_ms);
}

}  // namespace platform

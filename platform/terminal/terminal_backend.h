#pragma once
// The virtual PC in a real terminal: the screen presented through the ANSI
// writer at up to about 60 frames a second, keys and mouse reports from the
// terminal fed to the keyboard and the mouse driver, and the terminal's
// modes put back however the program ends. Options come from the
// environment: see terminal_options.h (LISEZMOI_CODEPAGE, LISEZMOI_COLOURS,
// COLORTERM, TERM, TMUX and STY, the locale's codeset, LISEZMOI_ESC_DELAY)
// and picture_presenter.h (LISEZMOI_PICTURES).
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/pc/clock.h"
#include "platform/pc/codepage.h"
#include "platform/pc/program_exit.h"
#include "platform/pc/video.h"
#include "platform/terminal/ansi_writer.h"
#include "platform/terminal/input_parser.h"
#include "platform/terminal/picture_presenter.h"
#include "platform/terminal/terminal_options.h"
#include "platform/terminal/tty.h"
#include "platform/terminal/tty_signals.h"
#include "platform/terminal/viewport.h"

namespace platform {

class TerminalBackend final : public Backend {
 public:
  // Exit code of the program when its terminal hangs up under it.
  static constexpr int kHangUpExitCode = platform::kHangUpExitCode;

  // Takes over the process's terminal (/dev/tty): raw mode, the alternate
  // screen, mouse reporting, signal handlers. nullptr, with a message in
  // French, when there is no usable terminal (none, or one whose terminfo
  // entry cannot place the cursor, as TERM=dumb). One at a time per process.
  static std::unique_ptr<TerminalBackend> Open(std::string* error);
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  // Gives the terminal back as it was found and writes the final text
  // screen of the machine last pumped or flushed onto the normal screen, so
  // that the program's closing banner stays in the scrollback. That
  // machine must still exist. Idempotent; the destructor calls it without
  // touching any machine (the last frame presented is then written).
  void Shutdown();

  // Text from the user's side of the terminal (typed, or given on the
  // command line) as the screen's code page bytes, read in the terminal's
  // own encoding.
  std::basic_string<uint8_t> UserText(std::string_view text) const;

  const Clock& GetClock() const override { return clock_; }
  AdapterKind Adapter() const override { return AdapterKind::kVga; }
  uint8_t InitialMode() const override { return 3; }
  // Throws ProgramExit{kHangUpExitCode} when the terminal has hung up.
  void Pump(Machine& machine, bool wait, int64_t deadline_ns) override;
  void Flush(Machine& machine) override;
  void PumpWatching(Machine& machine, int fd, int64_t deadline_ns) override;
  void BoxOpened(const Machine& machine, const ScreenArea& box) override;
  void ButtonSelected(const Machine& machine, const ScreenArea* button) override;
  void PageOpened(const Machine& machine) override;

 private:
  TerminalBackend(std::unique_ptr<terminal::Tty> tty, const terminal::TerminalOptions& options,
                  std::vector<terminal::ExtraKey> extra_keys, int terminfo_colors,
                  terminal::PictureSetting pictures);
  bool Start(std::string* error);
  void Close(const Video* final_screen);

  bool Service(Machine& machine);
  void TakeWakeups();
  void DropFlushedKeys(const Machine& machine);
  void ReadInput();
  bool DeliverInput(Machine& machine);
  bool DeliverTypedAhead(Machine& machine);
  void TakeReply(const terminal::TerminalReply& reply);
  // The terminal is too small for the text screen, which is then not shown
  // (a graphics screen always is, at any size).
  bool ScreenHidden(const Machine& machine) const;
  bool MovesView(const Machine& machine, const KeyStroke& key);
  bool WheelMovesView(const Machine& machine, const terminal::MouseReport& report, int notches);
  bool AnswerQuit(Machine& machine);
  void MarkReady(const Machine& machine);
  void Deliver(Machine& machine, const terminal::ParsedInput& input);
  void DeliverMouse(Machine& machine, const terminal::MouseReport& report);
  void PresentIfDue(Machine& machine);
  void PresentPicture(Machine& machine);
  void Resize();
  void Present(Machine& machine);
  void Sleep(int64_t until_ns);
  void DiscardLateInput();

  MonotonicClock clock_;
  std::unique_ptr<terminal::Tty> tty_;
  terminal::TerminalOptions options_;
  Glyphs glyphs_;
  terminal::InputParser parser_;
  terminal::AnsiWriter writer_;
  terminal::PicturePresenter pictures_;
  terminal::Viewport viewport_;
  ScreenFocus focus_;
  terminal::TerminalSize size_;
  int terminfo_colors_ = -1;
  terminal::WakePipe wake_;
  terminal::EmergencyRestore restore_;
  terminal::TtySignals signals_;
  std::string frame_;
  std::string input_;  // bytes read, not yet parsed: an unfinished sequence
  // Keys read and parsed, waiting for room in the machine's keyboard buffer
  // (which drops what comes when it is full); the machine's flush empties
  // them too (flushes_seen_ follows its count).
  std::deque<KeyStroke> typed_ahead_;
  uint64_t flushes_seen_ = 0;
  int64_t last_input_ns_ = 0;
  uint8_t held_buttons_ = 0;
  // An Alt-X given while the screen is hidden: the prompt it opens after
  // the keyboard's next flush is answered yes.
  bool answer_quit_ = false;
  uint64_t answer_after_flushes_ = 0;
  bool view_moved_ = false;  // moved by hand since the last frame
  bool focus_told_ = false;  // a box or button told since, in a partial view
  uint64_t presented_generation_ = 0;
  bool repaint_ = true;
  bool frame_pending_ = false;
  bool shown_ = false;         // a frame has been presented
  bool ready_marked_ = false;  // the ready mark sent since the last input or frame
  int64_t last_frame_ns_ = 0;
  const Video* last_video_ = nullptr;
  bool open_ = false;
  bool hung_up_ = false;
  bool hang_up_signalled_ = false;  // SIGHUP came: the next service ends the run
  int watched_fd_ = -1;             // a running program's terminal, also waking a sleep
};

}  // namespace platform

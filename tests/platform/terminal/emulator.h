/*
 * Wraps libvterm: Feed runs bytes through its parser, which updates the screen and reports mode
 * changes through callbacks, and the accessors read that screen or the values the callbacks saved.
 * Rows and columns count from 0. libvterm holds pointers to this object, which is why it cannot be
 * copied.
 */
#pragma once
// A terminal emulator for the tests: frames and program output go in, the
// screen, cursor and modes come out. Its answers (cursor position reports)
// go to an output callback when one is set.
#include <vterm.h>

#include <functional>
#include <string>

namespace platform::terminal {

class Emulator {
 public:
  Emulator(int columns, int rows) : vt_(vterm_new(rows, columns)), columns_(columns) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
      auto* self = static_cast<Emulator*>(user);
      if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = value->boolean;
      if (prop == VTERM_PROP_ALTSCREEN) self->alt_screen_ = value->boolean;
      if (prop == VTERM_PROP_MOUSE) self->mouse_ = value->number;
      return 1;
    };
    // libvterm keeps the pointer to the callback table, not a copy, so the table is a member. It
    // is set before the reset so that the modes the reset announces reach the fields.
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
    // Without this second buffer libvterm ignores a switch to the alternate screen.
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_output_set_callback(
        vt_,
        [](const char* s, size_t n, void* user) { static_cast<Emulator*>(user)->Answer(s, n); },
        this);
  }
  ~Emulator() { vterm_free(vt_); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void SetAnswer(std::function<void(const char*, size_t)> answer) { answer_ = std::move(answer); }
  void Feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  void Resize(int columns, int rows) {
    vterm_set_size(vt_, rows, columns);
    // Row needs the current width for its rectangle.
    columns_ = columns;
  }

  VTermScreenCell Cell(int row, int column) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    return cell;
  }
  // Row r (0-based) as UTF-8 text.
  std::string Row(int row) const {
    char buffer[1024];
    size_t n =
        vterm_screen_get_text(screen_, buffer, sizeof buffer, VTermRect{row, row + 1, 0, columns_});
    // The text is not zero-terminated; n gives its length.
    return std::string(buffer, n);
  }
  VTermPos Cursor() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }
  bool CursorVisible() const { return cursor_visible_; }
  bool AltScreen() const { return alt_screen_; }
  int Mouse() const { return mouse_; }

 private:
  void Answer(const char* s, size_t n) {
    // Answers given before SetAnswer are dropped.
    if (answer_) answer_(s, n);
  }

  VTerm* vt_;
  int columns_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
  std::function<void(const char*, size_t)> answer_;
  bool cursor_visible_ = true;
  bool alt_screen_ = false;
  // One of libvterm's mouse mode values; 0 means no reporting.
  int mouse_ = 0;
};

}  // namespace platform::terminal

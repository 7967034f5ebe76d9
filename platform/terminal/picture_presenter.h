#pragma once
// The graphics modes in a terminal: the PC's graphics screen scaled to the
// whole terminal as it looked on a 4:3 monitor, drawn by libchafa as sixels,
// with the kitty graphics protocol, or as coloured symbols, and taken away
// again when the text mode comes back. Setting:
//
//   LISEZMOI_PICTURES   auto (the default): sixels or kitty graphics when
//                       the terminal answers that it has them, symbols
//                       otherwise; sixels, kitty or symbols: that way;
//                       off: a box naming the picture instead.
//
// Pure apart from libchafa: it writes nothing itself.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/codepage.h"
#include "platform/pc/video.h"
#include "platform/terminal/colors.h"
#include "platform/terminal/input_parser.h"

namespace platform::terminal {

enum class PictureSetting : uint8_t { kAuto, kSixels, kKitty, kSymbols, kOff };
PictureSetting PictureSettingFrom(const char* value);

// How a picture is drawn, once the setting and the terminal's answers are
// known.
enum class PictureWay : uint8_t { kSixels, kKitty, kSymbols, kOff };

struct PictureTerminal {
  int columns = 80, rows = 25;
  // The size of one cell in pixels; 0 when the terminal does not say.
  int cell_width = 0, cell_height = 0;
  ColorMode colors = ColorMode::k16;
  bool colors_256 = false;  // the terminal's description states 256 colours
  bool utf8 = true;
};

class PicturePresenter {
 public:
  PicturePresenter(PictureSetting setting, const Glyphs& glyphs);
  ~PicturePresenter();
  PicturePresenter(const PicturePresenter&) = delete;
  PicturePresenter& operator=(const PicturePresenter&) = delete;

  // TRUE when the terminal's answers choose the way (startup_queries.h
  // asks it about kitty graphics, then for its device attributes).
  bool AsksTerminal() const { return setting_ == PictureSetting::kAuto; }
  void TakeReply(const TerminalReply& reply);
  PictureWay Way() const;

  // Appends the bytes that show `video`'s graphics screen on the terminal,
  // unless that very screen is already shown (`force` draws it again, after
  // a resize).
  void Frame(const Video& video, const PictureTerminal& terminal, bool force, std::string& out);
  // TRUE while a picture is on the terminal.
  bool Shown() const { return shown_; }
  // Appends what takes the picture away (kitty images deleted); the text
  // writer then repaints every cell over it.
  void Leave(std::string& out);

  // The bytes of the last picture drawn, for the benchmark's count.
  size_t LastPictureBytes() const { return last_bytes_; }

 private:
  void DrawWithChafa(const Video& video, const PictureTerminal& terminal, PictureWay way,
                     std::string& out);
  void DrawLabel(const Video& video, const PictureTerminal& terminal, std::string& out);

  struct Chafa;
  PictureSetting setting_;
  const Glyphs& glyphs_;
  std::unique_ptr<Chafa> chafa_;
  bool answered_ = false;  // the device attributes came
  bool sixels_ = false, kitty_ = false;
  bool shown_ = false;
  PictureWay shown_way_ = PictureWay::kOff;
  uint64_t shown_generation_ = 0;
  std::vector<uint8_t> rgb_;
  size_t last_bytes_ = 0;
};

}  // namespace platform::terminal

#pragma once
// PCX pictures stored in the document: the header check and the choice of
// a graphics mode, the adapter's limits, the palette, the run-length coded
// lines decoded straight into video memory, the wait for a key or a click
// and the return to the mode found.
#include <array>
#include <cstdint>
#include <string_view>

#include "graphics/video_modes.h"
#include "platform/pc/machine.h"
#include "screen/waits.h"

namespace graphics {

class PcxPicture {
 public:
  static constexpr int kHeaderSize = 128;
  static constexpr int kReadBufferSize = 4096;
  static constexpr int kLineBufferSize = 4001;
  // The longest run (63 bytes) can end 62 bytes past a line's end.
  static constexpr int kRunOverflow = 63;
  // The 256-colour palette behind a version 5 picture: 0Ch and 768 bytes.
  static constexpr int kPaletteTail = 769;

  PcxPicture(platform::Machine& pc, VideoModes& modes, screen::Waits& waits)
      : pc_(pc), modes_(modes), waits_(waits) {}

  // Shows the picture of pictureSize bytes at picturePosition in the open
  // file, waits for a key or a click and puts the video mode back. FALSE,
  // with the mode untouched, when the adapter cannot show it or its header
  // is not one of a picture this module draws.
  // `name` (code page bytes, blanks at its end dropped) labels the picture
  // for a display that does not draw it.
  bool ShowPicture(int file, uint32_t picturePosition, uint32_t pictureSize,
                   std::basic_string_view<uint8_t> name = {});
  // Why the last picture was refused, or, when it was shown, why only in
  // part (its data ends before its last line): in French, in UTF-8; empty
  // for a picture shown whole.
  std::string_view Fault() const { return fault_; }

 private:
  // Reads the header and chooses the mode; FALSE refuses the picture, with
  // the reason in fault_.
  bool CheckHeader();
  bool Refuse(std::string_view why) {
    fault_ = why;
    return false;
  }
  void ProgramPalette();
  // Decodes the next line into line_; FALSE when the picture's data ended
  // before the line was complete (what is missing is left 0).
  bool DecodeLine();
  bool NextByte(uint8_t& byte);
  void DrawLine(int y);
  void DrawLinear(int y);
  void DrawPlanar(int y);
  void DrawCga(int y);

  uint16_t Word(int offset) const { return header_[offset] | header_[offset + 1] << 8; }
  int Width() const { return int{Word(8)} - int{Word(4)} + 1; }

  platform::Machine& pc_;
  VideoModes& modes_;
  screen::Waits& waits_;

  int file_ = -1;
  uint32_t position_ = 0, size_ = 0;
  std::array<uint8_t, kHeaderSize> header_{};
  std::array<uint8_t, 768> palette_{};
  std::array<uint8_t, 17> registers_{};
  std::array<uint8_t, kReadBufferSize> read_buffer_{};
  int read_length_ = 0, read_index_ = 0;
  // Bytes of picture data not yet read from the file: decoding stops at the
  // picture's end, never in the data that follows it.
  uint32_t data_left_ = 0;
  std::array<uint8_t, kLineBufferSize> line_{};
  int line_length_ = 0;
  int carry_ = 0;
  uint8_t last_data_ = 0;
  uint8_t mode_ = 0;
  int last_row_ = 0;
  std::string_view fault_;
};

}  // namespace graphics

#pragma once
// Video modes and the class of the display adapter.
#include <cstdint>

#include "platform/pc/machine.h"
#include "screen/mouse.h"

namespace graphics {

struct VideoAdapter {
  bool mono = false;
  bool cga = false;
  bool ega = false;
  bool vga = false;
};

class VideoModes {
 public:
  VideoModes(platform::Machine& pc, screen::Mouse& mouse) : pc_(pc), mouse_(mouse) {}

  // Setting a mode clears the screen, as the BIOS does.
  void SetVideoMode(uint8_t mode);
  uint16_t GetVideoMode() const { return pc_.video.GetMode(); }
  // Newest class first; stops at the first test that answers.
  void DetectAdapter();
  const VideoAdapter& Adapter() const { return adapter_; }

 private:
  // Writes 66h to the cursor location low register and reads it back,
  // putting the old value back afterwards.
  bool ProbeCrtc(uint16_t index_port);

  platform::Machine& pc_;
  screen::Mouse& mouse_;
  VideoAdapter adapter_;
};

}  // namespace graphics

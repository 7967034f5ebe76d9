/*
 * Sets video modes with the mouse pointer hidden around the change, and sorts the display adapter
 * into at most one of four classes; when no test answers, all four flags stay false.
 */
#include "graphics/video_modes.h"

namespace graphics {

void VideoModes::SetVideoMode(uint8_t mode) {
  mouse_.HidePointerForOutput();
  pc_.video.SetMode(mode);
  mouse_.RestorePointerAfterOutput();
}

void VideoModes::DetectAdapter() {
  adapter_ = VideoAdapter{};
  if (pc_.video.DisplayCombinationSupported()) {
    adapter_.vga = true;
  } else if (pc_.video.EgaInformation() != 0xFF) {
    adapter_.ega = true;
  } else if (ProbeCrtc(0x3D4)) {
    adapter_.cga = true;
  } else if (ProbeCrtc(0x3B4)) {
    adapter_.mono = true;
  }
}

bool VideoModes::ProbeCrtc(uint16_t index_port) {
  constexpr uint8_t kCursorLow = 0x0F, kProbe = 0x66;
  // Selects the register that the data port, one above the index port, reaches in the accesses
  // below.
  pc_.video.PortOut(index_port, kCursorLow);
  uint8_t saved = pc_.video.PortIn(index_port + 1);
  pc_.video.PortOut(index_port + 1, kProbe);
  uint8_t seen = pc_.video.PortIn(index_port + 1);
  pc_.video.PortOut(index_port + 1, saved);
  return seen == kProbe;
}

}  // namespace graphics

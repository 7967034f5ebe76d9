// Video modes: which adapter answers the probe.
#include "graphics/video_modes.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_backend.h"
#include "platform/pc/machine.h"
#include "screen/mouse.h"

namespace graphics {
namespace {

using platform::HeadlessBackend;

TEST(DetectAdapter, OnlyTheNewestAnsweringClassIsSet) {
  using platform::AdapterKind;
  struct Case {
    AdapterKind kind;
    bool mono, cga, ega, vga;
  };
  // The flags follow the order mono, cga, ega, vga: kVga must set vga alone, without ega or cga,
  // and kNone leaves all four clear.
  for (Case c : {Case{AdapterKind::kVga, 0, 0, 0, 1}, Case{AdapterKind::kEga, 0, 0, 1, 0},
                 Case{AdapterKind::kCga, 0, 1, 0, 0}, Case{AdapterKind::kMono, 1, 0, 0, 0},
                 Case{AdapterKind::kNone, 0, 0, 0, 0}}) {
    HeadlessBackend backend(c.kind);
    platform::Machine pc{backend};
    screen::Mouse mouse(pc);
    graphics::VideoModes modes(pc, mouse);
    // Register 0x0F of the CRT controller holds the cursor address's low byte; 0x12 is planted
    // before the probe so a lost value shows afterwards.
    pc.video.PortOut(0x3D4, 0x0F);
    pc.video.PortOut(0x3D5, 0x12);
    modes.DetectAdapter();
    const graphics::VideoAdapter& a = modes.Adapter();
    EXPECT_EQ(a.mono, c.mono) << int(c.kind);
    EXPECT_EQ(a.cga, c.cga) << int(c.kind);
    EXPECT_EQ(a.ega, c.ega) << int(c.kind);
    EXPECT_EQ(a.vga, c.vga) << int(c.kind);
    if (c.kind == AdapterKind::kCga) {
      // Selecting the index again keeps the read independent of whichever register the probe left
      // selected.
      pc.video.PortOut(0x3D4, 0x0F);
      EXPECT_EQ(pc.video.PortIn(0x3D5), 0x12) << "the probe puts the cursor register back";
    }
  }
}

}  // namespace
}  // namespace graphics

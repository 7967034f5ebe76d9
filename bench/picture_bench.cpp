// A 640 x 480 16-colour picture chapter: the time from the key that enters
// it to its graphics screen drawn (header, palette, decoding), then, for
// each way a terminal is given pictures, the time to turn that screen into
// terminal bytes and how many bytes they are. Prints figures; asserts
// nothing.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/pc/codepage.h"
#include "platform/headless/headless_backend.h"
#include "platform/pc/machine.h"
#include "platform/pc/scan_codes.h"
#include "platform/terminal/picture_presenter.h"
#include "startup/program.h"
#include "tests/graphics/pcx_builder.h"
#include "tools/docwriter/docwriter.h"

namespace {

using Clock = std::chrono::steady_clock;
using graphics_test::ByteString;
namespace term = platform::terminal;

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Bands of the 16 colours, crossed by diagonal stripes and a little noise,
// so that the runs are as short and as long as in a drawn picture.
ByteString Picture640x480() {
  graphics_test::PcxHeader h;
  h.bits = 1, h.planes = 4, h.xmax = 639, h.ymax = 479, h.bytes_per_line = 80;
  for (int i = 0; i < 16; ++i) {
    h.palette16[3 * i] = static_cast<uint8_t>(i * 17);
    h.palette16[3 * i + 1] = static_cast<uint8_t>(255 - i * 13);
    h.palette16[3 * i + 2] = static_cast<uint8_t>((i * 97) & 0xFF);
  }
  ByteString raw;
  uint32_t noise = 12345;
  for (int y = 0; y < 480; ++y) {
    uint8_t colours[640];
    for (int x = 0; x < 640; ++x) {
      noise = noise * 1103515245 + 12345;
      int c = (y / 30 + ((x + y) / 64)) % 16;
      if (y > 300 && (noise >> 16) % 8 == 0) c = (c + 5) % 16;
      colours[x] = static_cast<uint8_t>(c);
    }
    for (int p = 0; p < 4; ++p) {
      for (int b = 0; b < 80; ++b) {
        uint8_t byte = 0;
        for (int bit = 0; bit < 8; ++bit)
          byte = static_cast<uint8_t>(byte << 1 | ((colours[b * 8 + bit] >> p) & 1));
        raw.push_back(byte);
      }
    }
  }
  return graphics_test::Pcx(h, graphics_test::RunLengthCode(raw));
}

struct Way {
  const char* name;
  term::PictureSetting setting;
  term::ColorMode colors;
  bool colors_256 = false;  // the text screen's 16 colours, in a terminal of 256
};

}  // namespace

int main() {
  const ByteString pcx = Picture640x480();
  tools::Chapter summary = tools::Chapter::Text("Sommaire");
  summary.Line("l'image : touche P");
  summary.End();
  tools::DocumentPlan plan;
  plan.chapters = {summary, tools::Chapter::Picture("P", pcx)};
  const std::string path = "/tmp/lisezmoi_picture_bench_" + std::to_string(::getpid());
  if (std::string error = tools::SaveDocument(path, plan); !error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }

  const Way ways[] = {
      {"sixels", term::PictureSetting::kSixels, term::ColorMode::kTrueColor},
      {"kitty", term::PictureSetting::kKitty, term::ColorMode::kTrueColor},
      {"symbols, 24-bit colour", term::PictureSetting::kSymbols, term::ColorMode::kTrueColor},
      {"symbols, 256 colours", term::PictureSetting::kSymbols, term::ColorMode::k16, true},
      {"symbols, 16 colours", term::PictureSetting::kSymbols, term::ColorMode::k16},
      {"off (a box)", term::PictureSetting::kOff, term::ColorMode::k16},
  };
  platform::Glyphs glyphs(platform::CodePage::k850, false);
  struct Figure {
    double ms = 0;
    size_t bytes = 0;
  };
  Figure figures[std::size(ways)];
  Clock::time_point entered{}, drawn{};
  uint8_t mode = 0;

  platform::HeadlessBackend backend;
  platform::Machine pc(backend);
  pc.dos.SetProgramPath(path);
  backend.Inspect([&](const platform::Machine&) { entered = Clock::now(); }).Char('P');
  backend.Inspect([&](const platform::Machine& m) {
    drawn = Clock::now();
    mode = m.video.GetMode();
    term::PictureTerminal t;  // 80 x 25 cells of 10 x 20 pixels
    t.cell_width = 10, t.cell_height = 20;
    for (size_t i = 0; i < std::size(ways); ++i) {
      t.colors = ways[i].colors;
      t.colors_256 = ways[i].colors_256;
      term::PicturePresenter presenter(ways[i].setting, glyphs);
      std::string out;
      const Clock::time_point start = Clock::now();
      presenter.Frame(m.video, t, true, out);
      figures[i] = {Ms(start, Clock::now()), out.size()};
    }
  });
  backend.Char(' ').Extended(platform::scan::kX).Char('o');
  const int code = startup::RunProgram(pc, {});
  ::unlink(path.c_str());
  if (code != 0 || mode != 0x12) {
    std::fprintf(stderr, "unexpected run: code %d, mode %02Xh\n", code, mode);
    return 1;
  }
  std::printf("picture chapter of 640 x 480 in 16 colours (%zu bytes of PCX), on 80 x 25\n",
              pcx.size());
  std::printf("  key to graphics screen drawn (mode 12h): %8.2f ms\n", Ms(entered, drawn));
  for (size_t i = 0; i < std::size(ways); ++i)
    std::printf("  %-24s %8.2f ms  %8zu bytes  (%.2f ms from the key)\n", ways[i].name,
                figures[i].ms, figures[i].bytes, Ms(entered, drawn) + figures[i].ms);
  return 0;
}

#pragma once
// The page view's modules over a headless machine, with a chapter's lines
// appended straight to the line list.
#include <string>
#include <string_view>
#include <vector>

#include "document/line_store.h"
#include "platform/headless/headless_backend.h"
#include "platform/pc/machine.h"
#include "screen/devices.h"
#include "view/buttons.h"
#include "view/furniture.h"
#include "view/scrolling.h"
#include "view/window_image.h"

namespace view {

struct ViewFixture {
  platform::HeadlessBackend backend;
  platform::Machine pc{backend};
  screen::Devices d{pc};
  state::MemvVars vars;
  Furniture furniture{d, vars.Page, vars.Request};
  WindowImage image{d, vars.Page, vars.Request, vars.Options, furniture};
  Buttons buttons{vars.Page, vars.Request, image};
  Scrolling scrolling{d, vars.Page, furniture, image, buttons};

  ViewFixture() { Frame(2, 1, 24, 80); }
  ~ViewFixture() { document::ReleaseLines(vars.Page); }

  // A chapter in the frame (top, left, bottom, right), buttons in [ and ].
  void Frame(int top, int left, int bottom, int right) {
    state::ChapterDescriptor& c = vars.Page.CurrentChapter;
    c.PageKind = 'T';
    c.FrameKind = 1;
    c.FrameTop = top, c.FrameLeft = left, c.FrameBottom = bottom, c.FrameRight = right;
    c.FrameAttrTopLeft = 0x1F, c.FrameAttrBottomRight = 0x17;
    c.TextAttr = 0x1E, c.ButtonAttr = 0x1A, c.SelectedButtonAttr = 0x4F;
    c.ButtonOpen = '[', c.ButtonClose = ']';
    c.MarkersShown = 1;
    state::TextWindow& w = vars.Page.Window;
    w.Top = top + 1, w.Bottom = bottom - 1, w.Left = left + 1, w.Right = right - 1;
    w.Lines = w.Bottom - w.Top + 1;
    w.Width = w.Right - w.Left + 1;
  }

  // Lines as stored (bytes of each line), then the end line; the view at
  // line 1 with the cursor on the window's first row.
  void Load(const std::vector<std::string>& lines) {
    document::ReleaseLines(vars.Page);
    for (const std::string& l : lines)
      document::AppendLine(vars.Page, reinterpret_cast<const uint8_t*>(l.c_str()), l.size() + 1);
    const uint8_t end[2] = {0xFE, 0};
    document::AppendLine(vars.Page, end, 2);
    state::ViewState& v = vars.Page.View;
    v.LineCount = static_cast<uint32_t>(lines.size());
    v.CurrentLine = v.StartLineRef = v.FirstLine;
    v.StartLine = v.CurrentLineNumber = 1;
    v.CursorColumn = vars.Page.Window.Left;
    v.CursorRow = vars.Page.Window.Top;
    d.text_screen.SetCursor({.row = v.CursorRow, .column = v.CursorColumn});
    image.ClearImage(static_cast<uint8_t>(vars.Page.CurrentChapter.TextAttr));
    image.RedrawFrame();
    image.RedrawWindow();
  }

  // Image cells of window row r as text (code page bytes kept as they are).
  std::string ImageRow(int r, int from = 1, int count = 132) const {
    std::string out;
    for (int c = from; c < from + count; ++c)
      out += static_cast<char>(image.CharAt(ImageOffset(r, c)));
    return out;
  }
  uint8_t ImageAttr(int r, int c) const {
    return image.Grid()[state::kImageRowBytes + ImageOffset(r, c) + 1];
  }
  std::string Screen(int row, int column, int count) const {
    return platform::ScreenSpan(pc, row, column, count);
  }
  void Press(Request request) { scrolling.ScrollCommand(request); }
};

}  // namespace view

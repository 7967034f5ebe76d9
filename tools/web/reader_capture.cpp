#include "tools/web/reader_capture.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "document/container.h"
#include "document/line_store.h"
#include "graphics/pcx_picture.h"
#include "graphics/video_modes.h"
#include "lists/chapter_info.h"
#include "lists/history_list_box.h"
#include "lists/list_window.h"
#include "platform/headless/headless_backend.h"
#include "platform/pc/machine.h"
#include "screen/devices.h"
#include "startup/program.h"
#include "view/buttons.h"
#include "view/chapter_show.h"
#include "view/furniture.h"
#include "view/screen_reader_ui.h"
#include "view/viewer_input.h"
#include "view/window_image.h"

namespace web {

namespace {

std::vector<std::string> ReaderEnvironment(uint8_t key) {
  char value[8];
  std::snprintf(value, sizeof value, "%u", key);
  // Programs denied, and no bookmark file anywhere: an export only looks.
  return {"LISEZMOI_TRUST=deny", std::string("LISEZMOI_SCRAMBLE_KEY=") + value,
          "XDG_STATE_HOME=/nonexistent", "HOME=/nonexistent"};
}

// Runs the reader with `keys`, then calls `look` at its next wait for input.
template <class Look>
void RunReader(const CaptureSettings& settings, const std::vector<Key>& keys, Look look) {
  platform::HeadlessBackend backend;
  backend.SetStallLimitMs(2'000);
  for (const Key& k : keys) {
    if (k.extended)
      backend.Extended(k.code);
    else
      backend.Char(k.code);
  }
  backend.Inspect(look);
  platform::Machine pc(backend);
  pc.dos.SetProgramPath(settings.document);
  pc.dos.SetEnvironment(ReaderEnvironment(settings.key));
  try {
    startup::RunProgram(pc, {});
  } catch (const platform::ScriptExhausted&) {
    // The reader waits for a key after the look: where it was meant to stop.
  }
}

}  // namespace

ScreenCells ReaderScreen(const CaptureSettings& settings, const std::vector<Key>& keys) {
  ScreenCells cells;
  RunReader(settings, keys, [&cells](const platform::Machine& pc) {
    const auto& text = pc.video.TextMemory();
    cells.assign(text.begin(), text.end());
  });
  return cells;
}

// The viewer's modules for one chapter over a headless machine of their own.
struct DocumentReader::Parts {
  platform::HeadlessBackend backend;
  platform::Machine pc{backend};
  screen::Devices d{pc};
  state::MemvVars vars;
  view::Furniture furniture{d, vars.Page, vars.Request};
  view::WindowImage image{d, vars.Page, vars.Request, vars.Options, furniture};
  view::ScreenReaderUi ui{furniture};
  document::ChapterLookup lookup{pc.dos, vars.Document, vars.Page, ui};
  view::Buttons buttons{vars.Page, vars.Request, image};
  view::ChapterShow show{d, vars.Page, vars.Request, furniture, image, lookup};
  lists::ChapterInfo info{d, vars.Page, furniture};
  graphics::VideoModes modes{pc, d.mouse};
  graphics::PcxPicture picture{pc, modes, d.waits};

  ~Parts() { document::ReleaseLines(vars.Page); }
};

DocumentReader::DocumentReader(const CaptureSettings& settings)
    : settings_(settings), parts_(nullptr) {}

DocumentReader::~DocumentReader() { delete parts_; }

bool DocumentReader::Open() {
  delete parts_;
  parts_ = new Parts;
  Parts& p = *parts_;
  p.backend.SetStallLimitMs(2'000);
  p.pc.dos.SetEnvironment(ReaderEnvironment(settings_.key));
  p.vars.Document.ScrambleKey = settings_.key;
  p.vars.Page.Window = state::TextWindow{};
  document::ResetLineList(p.vars.Page);
  return document::OpenDocument(p.pc.dos, settings_.document, p.vars.Document);
}

std::vector<state::ChapterRecord> DocumentReader::Records() {
  std::vector<state::ChapterRecord> records;
  if (!parts_) return records;
  const uint32_t count = parts_->lookup.RecordCount();
  for (uint32_t k = 1; k <= count; ++k) {
    parts_->lookup.ReadRecord(k);
    records.push_back(parts_->vars.Page.FoundRecord);
  }
  return records;
}

ScreenCells DocumentReader::HistoryWindow() {
  if (!Open()) return {};
  Parts& p = *parts_;
  p.pc.video.SetMode(3);
  p.d.text_screen.ClearScreen(0x00);
  view::ViewerInput input(p.d, p.vars.Page, p.vars.Options, p.vars.Input, p.furniture, p.image,
                          p.buttons);
  lists::ListWindow window(p.d, p.vars.Input, input);
  window.Draw(state::AsBytes(lists::kHistoryTitle));
  const auto& text = p.pc.video.TextMemory();
  return ScreenCells(text.begin(), text.end());
}

ScreenCells DocumentReader::EmptyHistoryMessage() {
  if (!Open()) return {};
  Parts& p = *parts_;
  p.pc.video.SetMode(3);
  p.d.text_screen.ClearScreen(0x00);
  ScreenCells cells;
  // The message waits for a key once drawn: the screen is read then.
  p.backend.Inspect([&cells](const platform::Machine& pc) {
    const auto& shown = pc.video.TextMemory();
    cells.assign(shown.begin(), shown.end());
  });
  try {
    p.furniture.MessageBox('E', platform::Cp850(lists::kEmptyHistory));
  } catch (const platform::ScriptExhausted&) {
  }
  return cells;
}

const state::ChapterRecord& DocumentReader::Shown() const {
  return parts_->vars.Page.CurrentChapter;
}

uint32_t DocumentReader::Resolve(state::Bytes name) {
  uint32_t position = 0;
  if (!parts_ || name.empty()) return 0;
  // The lookup reuses the work line, which may hold the name: a copy.
  const std::basic_string<uint8_t> copy(name);
  return parts_->lookup.FindChapter(state::Bytes(copy), false, position) ? position : 0;
}

bool DocumentReader::Picture(uint32_t k, std::vector<uint8_t>& rgb, int& width, int& height) {
  if (!Open()) return false;
  Parts& p = *parts_;
  p.lookup.ReadRecord(k);
  const state::ChapterRecord record = p.vars.Page.FoundRecord;
  bool shown = false;
  // The picture waits for a key once drawn: the screen is read then.
  p.backend.Inspect([&](const platform::Machine& pc) {
    const platform::GraphicsGeometry g = platform::GeometryOf(pc.video.GetMode());
    if (!g.Valid()) return;
    pc.video.Graphics().ToRgb(rgb);
    width = g.width;
    height = g.height;
    shown = rgb.size() == static_cast<size_t>(width) * height * 3;
  });
  try {
    p.picture.ShowPicture(p.vars.Document.handle, record.ChapterPosition, record.PictureLength,
                          record.ChapterName.View());
  } catch (const platform::ScriptExhausted&) {
  }
  return shown;
}

namespace {

// Puts a screen read before back into video memory.
void ShowCells(platform::Machine& pc, const ScreenCells& cells) {
  for (int k = 0; k < platform::kCells && static_cast<size_t>(2 * k + 1) < cells.size(); ++k)
    pc.video.PokeCell(k, cells[2 * k], cells[2 * k + 1]);
}

// Whether image row 1 holds a button marker: only such a line has cells of
// other attributes than the text's in black and white, and buttons.
bool HasMarkers(const state::PageState& page, const uint8_t* row) {
  const uint8_t open = static_cast<uint8_t>(page.CurrentChapter.ButtonOpen);
  const uint8_t close = static_cast<uint8_t>(page.CurrentChapter.ButtonClose);
  for (int k = 0; k < state::kImageCells; ++k)
    if (row[2 * k] == open || row[2 * k] == close) return true;
  return false;
}

// The buttons of image row 1 and the chapters they open, found and followed
// as the reader finds and follows them.
// `resolved` keeps the chapter each target led to, for the lines after:
// while a chapter is read its aliases do not change, and a long chapter's
// buttons name the same few targets again and again.
std::vector<ChapterImage::Button> RowButtons(
    DocumentReader& reader, view::Buttons& buttons, state::PageState& page, state::LineNode* line,
    std::map<std::basic_string<uint8_t>, uint32_t>& resolved) {
  std::vector<ChapterImage::Button> found;
  state::ViewState& v = page.View;
  std::basic_string<uint8_t> target;
  bool jumped = false;
  buttons.SetJump([&](state::Bytes name, bool) {
    target.assign(name);
    jumped = true;
  });
  int start = 0;
  while (start < state::kImageCells) {
    state::FixedText<78> text;
    const std::optional<int> at =
        buttons.FindButton(start * 2, state::kImageCells - start, false, text);
    if (!at) break;
    const int column = *at / 2 + 1;
    v.StartLineRef = line;
    v.SelectedRow = 1;
    v.SelectedColumn = static_cast<uint16_t>(column);
    v.TargetName.Assign(text.View());
    jumped = false;
    buttons.ActivateButton();
    uint32_t position = 0;
    if (jumped) {
      const auto known = resolved.find(target);
      position = known != resolved.end()
                     ? known->second
                     : resolved.emplace(target, reader.Resolve(state::Bytes(target))).first->second;
    }
    found.push_back({column, position});
    start = column;
  }
  v.SelectedRow = v.SelectedColumn = 0;
  v.TargetName.Clear();
  return found;
}

}  // namespace

std::optional<ChapterImage> DocumentReader::Chapter(uint32_t k, const LineVisitor& visit) {
  if (!Open()) return std::nullopt;
  Parts& p = *parts_;
  state::PageState& page = p.vars.Page;
  bool& mono_display = p.vars.Options.MonoDisplay;
  // The screen the reader starts from.
  p.pc.video.SetMode(3);
  p.d.text_screen.ClearScreen(0x0F);
  p.d.text_screen.SetCursor({.row = 1, .column = 1});
  p.lookup.ReadRecord(k);
  const state::ChapterRecord record = page.FoundRecord;
  ChapterImage c;
  c.record = record;
  if (record.PageKind == state::kKindPicture) return c;
  const auto& text = p.pc.video.TextMemory();
  // As the viewer opens its first chapter and shows its page.
  const auto show = [&] {
    p.lookup.ReadRecord(k);
    page.View.ToTop();
    p.show.ShowChapter(record.ChapterPosition, [&p, &page] {
      p.d.text_screen.SetCursor({.row = page.View.CursorRow, .column = page.View.CursorColumn});
      p.buttons.SelectButton(false);
    });
    // The page is captured whole, however long its read lasts.
    p.show.FinishRead();
    if (page.CurrentChapter.PageKind != state::kKindScript) {
      p.furniture.ShowCounters(page.View.CurrentLineNumber, page.View.LineCount);
      p.image.ShowImage();
    }
  };
  try {
    if (record.Background > 0 && record.PageKind == state::kKindText) {
      mono_display = true;
      show();
      c.mono_open_screen.assign(text.begin(), text.end());
      mono_display = false;
      p.image.RedrawFrame();
      p.image.RedrawWindow();
      p.furniture.ShowCounters(page.View.CurrentLineNumber, page.View.LineCount);
      c.colour_over_mono_screen.assign(text.begin(), text.end());
      p.pc.video.SetMode(3);
      p.d.text_screen.ClearScreen(0x0F);
      p.d.text_screen.SetCursor({.row = 1, .column = 1});
    }
    show();
  } catch (const platform::ScriptExhausted&) {
    mono_display = false;
    return std::nullopt;  // a box that waits: the chapter cannot be read
  }
  ScreenCells screen(text.begin(), text.end());
  c.record = page.CurrentChapter;
  const auto name = [](state::Bytes b) { return std::string(b.begin(), b.end()); };
  c.previous = name(page.CurrentChapter.PrevChapter.View());
  c.next = name(page.CurrentChapter.NextChapter.View());
  c.note = name(page.CurrentChapter.NoteChapter.View());
  c.window_top = page.Window.Top;
  c.window_left = page.Window.Left;
  c.window_lines = p.image.VisibleLines();
  c.window_width = p.image.VisibleWidth();
  c.line_count = page.View.LineCount;
  c.bar = page.Window.BarShown;
  c.first_screen = std::move(screen);
  if (page.CurrentChapter.PageKind == state::kKindScript) return c;

  // Black and white as Alt-F1 shows it: the frame, the window and the
  // counters drawn again.
  mono_display = true;
  p.image.RedrawFrame();
  p.image.RedrawWindow();
  p.furniture.ShowCounters(page.View.CurrentLineNumber, page.View.LineCount);
  c.mono_screen.assign(text.begin(), text.end());
  mono_display = false;
  ShowCells(p.pc, c.first_screen);

  // The information box over the first screen: it waits for an answer once
  // drawn, and the screen is read then.
  if (page.CurrentChapter.PageKind == state::kKindText) {
    p.backend.Inspect([&c](const platform::Machine& pc) {
      const auto& shown = pc.video.TextMemory();
      c.info_screen.assign(shown.begin(), shown.end());
    });
    try {
      p.info.ChapterInfoBox();
    } catch (const platform::ScriptExhausted&) {
    }
    ShowCells(p.pc, c.first_screen);
  }

  // Every line rendered into image row 1 in turn, as scrolling renders it.
  state::ViewState& v = page.View;
  state::LineNode* const saved = v.CurrentLine;
  const int row_bytes = state::kImageRowBytes;
  const uint8_t* const row = p.image.Grid().data() + row_bytes;
  std::vector<uint8_t> colour(row_bytes), mono(row_bytes);
  static const std::vector<ChapterImage::Button> kNone;
  std::map<std::basic_string<uint8_t>, uint32_t> resolved;
  for (state::LineNode* line = v.FirstLine; line && line != v.LastLine; line = line->NextLine()) {
    v.CurrentLine = line;
    p.image.RenderLine(1, false);
    if (!HasMarkers(page, row)) {
      visit(row, kNone, nullptr);
      continue;
    }
    std::copy(row, row + row_bytes, colour.begin());
    mono_display = true;
    p.image.RenderLine(1, false);
    std::copy(row, row + row_bytes, mono.begin());
    mono_display = false;
    visit(colour.data(), RowButtons(*this, p.buttons, page, line, resolved), mono.data());
  }
  v.CurrentLine = saved;
  return c;
}

}  // namespace web

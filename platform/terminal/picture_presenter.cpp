/*
 * Turns the PC's graphics screen into terminal bytes appended to a string the caller owns. Frame
 * decides whether anything needs drawing, clears the screen, then draws through libchafa or, when
 * pictures are off or the library does not open, as a text box. The way comes from a fixed setting
 * or, in automatic mode, from the terminal replies given beforehand. What is on the terminal is
 * remembered between calls, so an unchanged screen costs no bytes and Leave knows what to remove.
 */
#include "platform/terminal/picture_presenter.h"

#include <algorithm>

#include "platform/terminal/chafa_library.h"

namespace platform::terminal {

namespace {

// The ratio of a PC monitor's picture: every mode filled it, whatever the
// shape of its pixels.
constexpr int kMonitorWidth = 4, kMonitorHeight = 3;
// A cell's size in pixels when the terminal does not say.
constexpr int kDefaultCellWidth = 10, kDefaultCellHeight = 20;

// A terminal description as libchafa's database has it for this TERM: only
// its sequences are taken, to supplement what the environment gave.
ChafaTermInfo* InfoForTerm(const ChafaLibrary& chafa, ChafaTermDb* db, const char* term) {
  // An environment of this one variable keeps the user's own settings out of the match. The caller
  // owns the description returned and must unref it.
  gchar* envp[] = {const_cast<gchar*>(term), nullptr};
  return chafa.chafa_term_db_detect(db, envp);
}

// Rows and columns count from 1, as the escape sequence has them.
void AppendCursorTo(std::string& out, int row, int column) {
  out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace

// The match is exact, case included; null, empty and unknown values all give kAuto.
PictureSetting PictureSettingFrom(const char* value) {
  const std::string_view v = value ? value : "";
  if (v == "sixels" || v == "sixel") return PictureSetting::kSixels;
  if (v == "kitty") return PictureSetting::kKitty;
  if (v == "symbols") return PictureSetting::kSymbols;
  if (v == "off") return PictureSetting::kOff;
  return PictureSetting::kAuto;
}

// libchafa's terminal descriptions: the environment's, and that same one
// completed with the sequences of each pixel protocol.
struct PicturePresenter::Chafa {
  // The destructor calls through this reference, so the library must outlive the descriptions.
  const ChafaLibrary& chafa;
  ChafaTermInfo* symbols = nullptr;
  ChafaTermInfo* sixels = nullptr;
  ChafaTermInfo* kitty = nullptr;

  explicit Chafa(const ChafaLibrary& library) : chafa(library) {
    ChafaTermDb* db = chafa.chafa_term_db_get_default();
    gchar** envp = chafa.g_get_environ();
    symbols = chafa.chafa_term_db_detect(db, envp);
    chafa.g_strfreev(envp);
    ChafaTermInfo* basic = InfoForTerm(chafa, db, "TERM=xterm-256color");
    // Supplementing adds only sequences that are missing, so what was detected for the real
    // terminal wins. It comes before the copies below, which thus get the basic sequences too.
    chafa.chafa_term_info_supplement(symbols, basic);
    chafa.chafa_term_info_unref(basic);
    sixels = chafa.chafa_term_info_copy(symbols);
    ChafaTermInfo* with_sixels = InfoForTerm(chafa, db, "TERM=foot");
    chafa.chafa_term_info_supplement(sixels, with_sixels);
    chafa.chafa_term_info_unref(with_sixels);
    kitty = chafa.chafa_term_info_copy(symbols);
    ChafaTermInfo* with_kitty = InfoForTerm(chafa, db, "TERM=xterm-kitty");
    chafa.chafa_term_info_supplement(kitty, with_kitty);
    chafa.chafa_term_info_unref(with_kitty);
  }
  ~Chafa() {
    chafa.chafa_term_info_unref(symbols);
    chafa.chafa_term_info_unref(sixels);
    chafa.chafa_term_info_unref(kitty);
  }
};

PicturePresenter::PicturePresenter(PictureSetting setting, const Glyphs& glyphs)
    : setting_(setting), glyphs_(glyphs) {}

// Defined here because Chafa is an incomplete type in the header, and unique_ptr needs the full
// type to delete it.
PicturePresenter::~PicturePresenter() = default;

void PicturePresenter::TakeReply(const TerminalReply& reply) {
  switch (reply.kind) {
    case TerminalReply::Kind::kDeviceAttributes:
      // A kitty answer that has not come before this one will not come.
      answered_ = true;
      sixels_ = reply.sixels;
      break;
    case TerminalReply::Kind::kKittyGraphics:
      // Once the device attributes are in, a late kitty answer is ignored, so the choice no longer
      // moves under a picture already drawn.
      if (!answered_) kitty_ = reply.ok;
      break;
    case TerminalReply::Kind::kNone:
    case TerminalReply::Kind::kDecMode:
    case TerminalReply::Kind::kVersion:
      break;
  }
}

// A fixed setting wins over the terminal's replies. In automatic mode, the answer before any reply
// is kSymbols.
PictureWay PicturePresenter::Way() const {
  switch (setting_) {
    case PictureSetting::kSixels:
      return PictureWay::kSixels;
    case PictureSetting::kKitty:
      return PictureWay::kKitty;
    case PictureSetting::kSymbols:
      return PictureWay::kSymbols;
    case PictureSetting::kOff:
      return PictureWay::kOff;
    case PictureSetting::kAuto:
      break;
  }
  // A terminal that has both protocols gets kitty graphics.
  if (kitty_) return PictureWay::kKitty;
  if (sixels_) return PictureWay::kSixels;
  return PictureWay::kSymbols;
}

void PicturePresenter::Frame(const Video& video, const PictureTerminal& terminal, bool force,
                             std::string& out) {
  if (video.IsTextMode() || !video.Graphics().Geometry().Valid()) return;
  // Only the generation is compared, not the terminal's size: after a resize the caller must pass
  // force.
  if (shown_ && !force && shown_generation_ == video.Generation()) return;
  // The string may already hold other output; only what is added from here counts as the picture's
  // bytes.
  const size_t start = out.size();
  const PictureWay way = Way();
  // The old kitty image is deleted before the next is sent. This must run while shown_way_ still
  // tells how the old one was drawn.
  if (shown_ && shown_way_ == PictureWay::kKitty) Leave(out);
  // The monitor's black around the picture, no cursor.
  out += "\x1b[0m\x1b[?25l\x1b[40m\x1b[2J";
  if (way == PictureWay::kOff)
    DrawLabel(video, terminal, out);
  else
    DrawWithChafa(video, terminal, way, out);
  out += "\x1b[0m";
  shown_ = true;
  shown_way_ = way;
  shown_generation_ = video.Generation();
  last_bytes_ = out.size() - start;
}

void PicturePresenter::Leave(std::string& out) {
  // With no picture shown nothing is appended, so a repeated call is harmless.
  if (!shown_) return;
  if (shown_way_ == PictureWay::kKitty) out += "\x1b_Ga=d\x1b\\";
  out += "\x1b[0m\x1b[2J";
  shown_ = false;
}

void PicturePresenter::DrawWithChafa(const Video& video, const PictureTerminal& terminal,
                                     PictureWay way, std::string& out) {
  // Without the library, the picture is named in a box, as when pictures
  // are off.
  const ChafaLibrary* library = OpenChafa();
  if (!library) return DrawLabel(video, terminal, out);
  const ChafaLibrary& chafa = *library;
  // The descriptions are built at the first picture drawn this way and kept for the later ones.
  if (!chafa_) chafa_ = std::make_unique<Chafa>(chafa);
  const platform::GraphicsGeometry& g = video.Graphics().Geometry();
  video.Graphics().ToRgb(rgb_);

  const bool pixels = way == PictureWay::kSixels || way == PictureWay::kKitty;
  const int cell_w = terminal.cell_width > 0 ? terminal.cell_width : kDefaultCellWidth;
  const int cell_h = terminal.cell_height > 0 ? terminal.cell_height : kDefaultCellHeight;
  // An image that reached the last row could make the terminal scroll.
  int columns = std::max(1, terminal.columns);
  int rows = std::max(1, pixels ? terminal.rows - 1 : terminal.rows);
  const int area_columns = columns, area_rows = rows;
  // Only the 4:3 ratio of the source size matters: enlarging is allowed, stretching is not. With
  // 10 x 20 cells, an area of 80 x 24 cells is 800 x 480 pixels, so the picture takes 640 x 480,
  // about 64 columns by 24 rows.
  chafa.chafa_calc_canvas_geometry(kMonitorWidth * 1000, kMonitorHeight * 1000, &columns, &rows,
                                   static_cast<gfloat>(cell_w) / static_cast<gfloat>(cell_h), TRUE,
                                   FALSE);
  // Rounding must not give an empty canvas or one larger than the area, which would also make the
  // centring below negative.
  columns = std::clamp(columns, 1, area_columns);
  rows = std::clamp(rows, 1, area_rows);

  ChafaCanvasConfig* config = chafa.chafa_canvas_config_new();
  chafa.chafa_canvas_config_set_geometry(config, columns, rows);
  chafa.chafa_canvas_config_set_cell_geometry(config, cell_w, cell_h);
  ChafaTermInfo* info = chafa_->symbols;
  ChafaSymbolMap* symbols = nullptr;
  if (way == PictureWay::kSixels) {
    chafa.chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SIXELS);
    info = chafa_->sixels;
  } else if (way == PictureWay::kKitty) {
    chafa.chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_KITTY);
    info = chafa_->kitty;
  } else {
    chafa.chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SYMBOLS);
    // The richest palette comes first: colors_256 counts even when colors says k16. The 240-colour
    // mode leaves out the first 16 entries, which terminals let users redefine.
    const ChafaCanvasMode mode = terminal.colors == ColorMode::kTrueColor
                                     ? CHAFA_CANVAS_MODE_TRUECOLOR
                                 : terminal.colors_256               ? CHAFA_CANVAS_MODE_INDEXED_240
                                 : terminal.colors == ColorMode::k16 ? CHAFA_CANVAS_MODE_INDEXED_16
                                                                     : CHAFA_CANVAS_MODE_INDEXED_8;
    chafa.chafa_canvas_config_set_canvas_mode(config, mode);
    symbols = chafa.chafa_symbol_map_new();
    chafa.chafa_symbol_map_add_by_tags(
        symbols, terminal.utf8
                     ? static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE)
                     : CHAFA_SYMBOL_TAG_ASCII);
    chafa.chafa_canvas_config_set_symbol_map(config, symbols);
  }
  ChafaCanvas* canvas = chafa.chafa_canvas_new(config);
  // The source is packed RGB, 3 bytes a pixel with no row padding. It fills the whole canvas, so a
  // 320 x 200 screen comes out 4:3 and not 8:5.
  chafa.chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGB8, rgb_.data(), g.width, g.height,
                                     g.width * 3);
  GString* printed = chafa.chafa_canvas_print(canvas, info);

  // Halves the unused cells, plus 1 for the terminal's origin: 64 columns out of 80 start at
  // column 9.
  const int top = (area_rows - rows) / 2 + 1;
  const int left = (area_columns - columns) / 2 + 1;
  const std::string_view text(printed->str, printed->len);
  if (pixels) {
    AppendCursorTo(out, top, left);
    out += text;
  } else {
    // One row at a time, each placed where it belongs: a line feed alone
    // would not go back to the left edge in raw mode.
    size_t at = 0;
    // The last row may lack a line feed: end is then the text's size and at goes one past it,
    // which ends the loop. The limit on rows keeps a trailing line feed from adding a row.
    for (int row = 0; at <= text.size() && row < rows; ++row) {
      size_t end = text.find('\n', at);
      if (end == std::string_view::npos) end = text.size();
      AppendCursorTo(out, top + row, left);
      out += text.substr(at, end - at);
      at = end + 1;
    }
  }
  // The view text points into this buffer, so it is freed only after the copy into out.
  chafa.g_string_free(printed, TRUE);
  chafa.chafa_canvas_unref(canvas);
  chafa.chafa_canvas_config_unref(config);
  if (symbols) chafa.chafa_symbol_map_unref(symbols);
}

void PicturePresenter::DrawLabel(const Video& video, const PictureTerminal& terminal,
                                 std::string& out) {
  const PictureLabel& label = video.Label();
  const std::string rest = " : " + std::to_string(label.width) + " x " +
                           std::to_string(label.height) + ", " + std::to_string(label.colors) +
                           " couleurs";
  std::string text = "Image ";
  // One code page byte can become several UTF-8 bytes, so text.size() would not give the width in
  // cells.
  for (uint8_t b : label.name) text += glyphs_.Utf8(b);
  text += rest;
  // In cells: each byte of the name is one.
  const int inner = static_cast<int>(6 + label.name.size() + rest.size()) + 2;
  // The box is inner + 2 wide and 3 high. An 8-byte name with " : 320 x 200, 256 couleurs" gives
  // inner = 6 + 8 + 26 + 2 = 42, so on 80 columns left is 19. A terminal too small for the box
  // gets it from row or column 1.
  const int left = std::max(1, (terminal.columns - inner - 2) / 2 + 1);
  const int top = std::max(1, (terminal.rows - 3) / 2 + 1);
  std::string bar;
  // The bar is as long as the text with its two blanks, so the corners meet the sides.
  for (int i = 0; i < inner; ++i) bar += glyphs_.Utf8(0xC4);
  out += "\x1b[0;30;47m";
  AppendCursorTo(out, top, left);
  out += std::string(glyphs_.Utf8(0xDA)) + bar + std::string(glyphs_.Utf8(0xBF));
  AppendCursorTo(out, top + 1, left);
  out += std::string(glyphs_.Utf8(0xB3)) + " " + text + " " + std::string(glyphs_.Utf8(0xB3));
  AppendCursorTo(out, top + 2, left);
  out += std::string(glyphs_.Utf8(0xC0)) + bar + std::string(glyphs_.Utf8(0xD9));
}

}  // namespace platform::terminal

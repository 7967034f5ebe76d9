#include "tools/web/site_export.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <unordered_set>
#include <vector>

#include "platform/pc/codepage.h"
#include "platform/pc/scan_codes.h"
#include "platform/pc/video.h"
#include "search/text_fold.h"
#include "state/shared_state.h"
#include "tools/docwriter/export_directory.h"
#include "tools/web/html_text.h"
#include "tools/web/page_names.h"
#include "tools/web/png_file.h"
#include "tools/web/reader_capture.h"
#include "tools/web/site_assets.h"
#include "view/commands.h"
#include "view/page_view.h"

namespace web {

namespace {

constexpr int kCellBytes = 2;
constexpr int kRowBytes = 160;
constexpr size_t kTextPart = 1 << 20;
constexpr const char* kFontFile = "Px_IBM_VGA9.ttf";
constexpr const char* kFontLicence = "Px_IBM_VGA9-licence.txt";
constexpr const char* kFontSource = "/usr/share/fonts/pc/Px_IBM_VGA9.ttf";
constexpr const char* kFontCopyright = "/usr/share/doc/fonts-pc/copyright";

std::string Trimmed(state::Bytes name) {
  size_t n = name.size();
  while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == 0)) --n;
  return std::string(reinterpret_cast<const char*>(name.data()), n);
}

state::Bytes AsBytes(const std::string& s) { return state::AsBytes(s); }

std::string Utf8(state::Bytes text, const platform::Glyphs& glyphs) {
  std::string out;
  for (uint8_t b : text) out += glyphs.Utf8(b);
  return out;
}

std::optional<std::string> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A chapter's kind as one letter for the pages: a kind the reader does
// not know (a damaged record) is "X", so that no byte of a record reaches
// the markup or the script.
char KindLetter(uint8_t kind) {
  switch (kind) {
    case state::kKindText:
    case state::kKindPopup:
    case state::kKindScript:
    case state::kKindPicture:
      return static_cast<char>(kind);
    default:
      return 'X';
  }
}

// One page of the site as it is being made.
struct Page {
  uint32_t record = 0;  // directory record, 1-based
  state::ChapterRecord chapter;
  std::string name;  // as stored, trailing blanks off
  std::string file;
};

// The cells of a line up to its last one that is not a blank in the
// attribute of the cells after it.
int UsedCells(const uint8_t* line) {
  int n = state::kImageCells;
  const uint8_t last_attr = line[2 * n - 1];
  while (n > 0 && line[2 * (n - 1)] == ' ' && line[2 * n - 1] == last_attr) --n;
  return n;
}

void AppendNumber(std::string& out, uint32_t n) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

void AppendRuns(std::string& out, const uint8_t* line) {
  out += '[';
  const int cells = state::kImageCells;
  for (int k = 0; k < cells;) {
    int end = k + 1;
    while (end < cells && line[2 * end + 1] == line[2 * k + 1]) ++end;
    if (k > 0) out += ',';
    AppendNumber(out, line[2 * k + 1]);
    out += ',';
    AppendNumber(out, static_cast<uint32_t>(end - k));
    k = end;
  }
  out += ']';
}

// A line for the page's script: its characters as bytes, its attributes
// as (attribute, count) runs over all its cells, its buttons (0: none),
// and its black-and-white runs when it has button markers.
void AppendLineData(std::string& out, const uint8_t* line,
                    const std::vector<ChapterImage::Button>& buttons, const uint8_t* mono,
                    const std::map<uint32_t, std::string>& pages) {
  const int used = UsedCells(line);
  uint8_t chars[state::kImageCells];
  for (int k = 0; k < used; ++k) chars[k] = line[2 * k];
  out += "[\"";
  AppendByteString(out, chars, static_cast<size_t>(used));
  out += "\",";
  AppendRuns(out, line);
  if (!buttons.empty()) {
    out += ",[";
    for (size_t b = 0; b < buttons.size(); ++b) {
      auto page = pages.find(buttons[b].target);
      out += b ? ",[" : "[";
      AppendNumber(out, static_cast<uint32_t>(buttons[b].column));
      out += ",\"" + (page == pages.end() ? std::string() : page->second) + "\"]";
    }
    out += ']';
  }
  if (mono) {
    if (buttons.empty()) out += ",0";
    out += ',';
    AppendRuns(out, mono);
  }
  out += ']';
}

std::string ScreenData(const ScreenCells& screen) {
  return "\"" + ByteString(screen.data(), screen.size()) + "\"";
}

// Where a cell run of a button ends: its closing marker, or the row's end.
int ButtonEnd(const std::vector<uint8_t>& line, int open_cell, uint8_t close) {
  const int cells = static_cast<int>(line.size() / kCellBytes);
  for (int k = open_cell + 1; k < cells; ++k)
    if (line[2 * k] == close) return k;
  return cells - 1;
}

std::vector<CellLink> LineLinks(const std::vector<uint8_t>& line,
                                const std::vector<ChapterImage::Button>& buttons, uint8_t close,
                                const std::map<uint32_t, std::string>& pages, int first, int last) {
  std::vector<CellLink> links;
  for (const ChapterImage::Button& b : buttons) {
    auto page = pages.find(b.target);
    if (page == pages.end()) continue;
    const int open = b.column - 1;
    const int from = std::max(open, first), to = std::min(ButtonEnd(line, open, close), last);
    if (from > to) continue;
    if (!links.empty() && from <= links.back().last) continue;
    links.push_back({from - first, to - first, page->second});
  }
  return links;
}

// `title` in UTF-8.
std::string HtmlHead(const std::string& title, const std::string& data_script) {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "script-src 'self'; style-src 'self'; img-src 'self'; font-src 'self'; "
      "base-uri 'none'; form-action 'none'\">\n"
      "<title>" +
      EscapeHtml(title) +
      "</title>\n<link rel=\"stylesheet\" href=\"lisezmoi.css\">\n"
      "<script src=\"codepage.js\"></script>\n";
  if (!data_script.empty()) out += "<script src=\"" + data_script + "\"></script>\n";
  return out + "</head>\n";
}

// The page script, run where it stands: after the screen, so that a page
// works as soon as its screen is read, before the text after it is.
constexpr const char* kPageScriptTag = "<script src=\"lisezmoi.js\"></script>\n";

// The 25 rows of a screen, each a line of text, the buttons of the first
// window lines as links, then the page script.
std::string ScreenHtml(const ScreenCells& screen, const platform::Glyphs& glyphs,
                       const std::vector<std::vector<CellLink>>& row_links) {
  std::string out = "<pre id=\"screen\" class=\"screen\">";
  for (int r = 0; r < platform::kRows; ++r) {
    const std::vector<CellLink> none;
    const auto& links = r < static_cast<int>(row_links.size()) ? row_links[r] : none;
    out += "<span class=\"row\">" +
           CellsHtml(screen.data() + r * kRowBytes, platform::kColumns, glyphs, links) +
           "</span>\n";
  }
  return out + "</pre>\n" + kPageScriptTag;
}

// What a click on a field of the key bar does on the page.
std::string BarCommand(screen::Key key) {
  struct Named {
    screen::Key key;
    const char* command;
  };
  static constexpr Named kNamed[] = {
      {screen::kKeyHome, "Home"},      {screen::kKeyEnd, "End"},
      {screen::kKeyPgUp, "PageUp"},    {screen::kKeyPgDn, "PageDown"},
      {screen::kKeyUp, "ArrowUp"},     {screen::kKeyDown, "ArrowDown"},
      {screen::kKeyLeft, "ArrowLeft"}, {screen::kKeyRight, "ArrowRight"},
      {screen::kKeyTab, "Tab"},        {screen::kKeyShiftTab, "ShiftTab"},
      {screen::kKeyEnter, "Enter"},    {screen::kKeyEsc, "Escape"},
      {screen::kKeyCtrlPgDn, "index"}, {screen::kKeyCtrlHome, "summary"},
      {screen::kKeyF1, "help"},
  };
  for (const Named& n : kNamed)
    if (n.key == key) return n.command;
  return "";
}

class SiteWriter {
 public:
  SiteWriter(const std::string& document, uint8_t key, std::ostream& err)
      : settings_{document, key}, reader_(settings_), err_(err) {}

  bool Build();
  // Each file as its name and its parts, written one after the other.
  const std::vector<std::pair<std::string, std::vector<std::string>>>& Files() const {
    return files_;
  }
  size_t PageCount() const { return pages_.size(); }

 private:
  void Add(std::string name, std::string bytes) {
    files_.emplace_back(std::move(name), std::vector<std::string>{});
    files_.back().second.push_back(std::move(bytes));
  }
  std::string KeyMap(const ChapterImage& c);
  bool TextPage(const Page& page);
  void AppendTextLine(std::string& out, const uint8_t* cells,
                      const std::vector<ChapterImage::Button>& buttons);
  void PicturePage(const Page& page);
  void KeywordPage(const std::vector<state::ChapterRecord>& records);
  std::string BoxPage(const std::string& title, const ScreenCells& screen,
                      const std::string& text_html);
  void CodePageScript();
  void SearchScript();
  void Assets();
  std::string PageOf(const std::string& name);

  CaptureSettings settings_;
  DocumentReader reader_;
  std::ostream& err_;
  platform::Glyphs glyphs_{platform::CodePage::k850, false};
  GlyphsHtml plain_text_{glyphs_};
  std::vector<Page> pages_;
  std::map<uint32_t, std::string> by_position_;
  std::vector<std::pair<std::string, std::vector<std::string>>> files_;
  std::string search_;        // the search index: each chapter's page and data files
  std::string chapter_list_;  // every chapter as a link, for the keyword page
};

std::string SiteWriter::PageOf(const std::string& name) {
  const uint32_t at = reader_.Resolve(AsBytes(name));
  auto page = by_position_.find(at);
  return at != 0 && page != by_position_.end() ? page->second : "";
}

// The pages the page view's keys open from this chapter, found as the
// reader finds them (through the chapter's aliases): help, summary, the
// previous and next chapters, the note, F2 to F10 and one-letter names.
std::string SiteWriter::KeyMap(const ChapterImage& c) {
  std::string out = "{";
  auto entry = [&out](const std::string& key, const std::string& file) {
    if (file.empty()) return;
    if (out.size() > 1) out += ',';
    out += "\"" + ByteString(AsBytes(key).data(), key.size()) + "\":\"" + file + "\"";
  };
  entry("help", PageOf(std::string(view::kHelpName)));
  entry("summary", PageOf(std::string(state::kSummaryName)));
  entry("previous", PageOf(c.previous));
  entry("next", PageOf(c.next));
  entry("note", PageOf(c.note));
  for (int f = 2; f <= 10; ++f) entry("F" + std::to_string(f), PageOf("F" + std::to_string(f)));
  for (int c = 33; c <= 166; ++c) {
    const std::string one(1, static_cast<char>(c));
    entry(one, PageOf(one));
  }
  return out + "}";
}

// The page of a text, pop-up or script chapter: the reader's first screen
// with its window's buttons as links, the lines for the page script in
// data files of kLinesPerChunk lines, and the whole text, written as the
// lines come, in a <noscript> for a browser without scripts and for
// printing. With scripts on, the browser keeps that part as one string,
// never as elements, so a long chapter's page opens as fast as a short
// one's.
bool SiteWriter::TextPage(const Page& page) {
  const std::string base = page.file.substr(0, page.file.size() - 5);
  struct Kept {
    std::vector<uint8_t> cells;
    std::vector<ChapterImage::Button> buttons;
  };
  std::vector<Kept> kept;  // the lines of the first window
  std::vector<std::string> chunks(1);
  // The whole text in parts of about kTextPart bytes, so that a long
  // chapter's text is never copied as it grows.
  std::vector<std::string> text_html(1);
  uint32_t lines = 0;
  std::optional<ChapterImage> read = reader_.Chapter(
      page.record, [&](const uint8_t* cells, const std::vector<ChapterImage::Button>& buttons,
                       const uint8_t* mono) {
        // Each data file after the first is made whole here, as it grows.
        if (lines > 0 && lines % kLinesPerChunk == 0) {
          chunks.emplace_back().reserve(kLinesPerChunk * 128);
          chunks.back() +=
              "LZ.chunk(\"" + page.file + "\"," + std::to_string(chunks.size() - 1) + ",[\n";
        } else if (lines > 0) {
          chunks.back() += ",\n";
        }
        std::string& chunk = chunks.back();
        AppendLineData(chunk, cells, buttons, mono, by_position_);
        if (lines < static_cast<uint32_t>(platform::kRows))
          kept.push_back({std::vector<uint8_t>(cells, cells + state::kImageRowBytes), buttons});
        if (text_html.back().size() > kTextPart) text_html.emplace_back().reserve(kTextPart + 4096);
        AppendTextLine(text_html.back(), cells, buttons);
        ++lines;
      });
  if (!read) return false;
  const ChapterImage& c = *read;
  if (c.info_screen.size() == static_cast<size_t>(platform::kCells) * 2)
    Add(base + ".infos.html",
        BoxPage("Informations : " + Utf8(AsBytes(page.name), glyphs_), c.info_screen, ""));
  const state::ChapterRecord& r = c.record;
  const bool script = r.PageKind == state::kKindScript;
  const uint8_t close = static_cast<uint8_t>(r.ButtonClose);

  // The page's data: the reader's first screen, its window, its lines.
  std::string data = "LZ.page({name:\"" + ByteString(AsBytes(page.name).data(), page.name.size()) +
                     "\",file:\"" + page.file + "\",kind:\"" +
                     std::string(1, KindLetter(r.PageKind)) + "\"";
  data += ",top:" + std::to_string(c.window_top) + ",left:" + std::to_string(c.window_left) +
          ",rows:" + std::to_string(c.window_lines) + ",width:" + std::to_string(c.window_width);
  data += ",count:" + std::to_string(c.line_count) + ",lines:" + std::to_string(lines);
  data += ",textAttr:" + std::to_string(r.TextAttr & 0xFF) + ",bar:" + (c.bar ? "true" : "false");
  data += ",open:" + std::to_string(r.ButtonOpen & 0xFF) + ",close:" + std::to_string(close);
  data += ",button:" + std::to_string(r.ButtonAttr & 0xFF) +
          ",selected:" + std::to_string(r.SelectedButtonAttr & 0xFF);
  data += ",counterRow:" + std::to_string(r.CounterRow) +
          ",counterColumn:" + std::to_string(r.CounterColumn) +
          ",counterAttr:" + std::to_string(r.CounterAttr & 0xFF);
  data += ",chunk:" + std::to_string(kLinesPerChunk) + ",chunks:" + std::to_string(chunks.size());
  data += ",keys:" + KeyMap(c);
  data += ",screen:" + ScreenData(c.first_screen);
  if (!c.mono_screen.empty()) data += ",monoScreen:" + ScreenData(c.mono_screen);
  if (!c.mono_open_screen.empty())
    data += ",monoOpenScreen:" + ScreenData(c.mono_open_screen) +
            ",colourOverMonoScreen:" + ScreenData(c.colour_over_mono_screen);
  data += ",text:[\n" + chunks[0] + "]});\n";
  Add(base + ".data.js", std::move(data));
  for (size_t k = 1; k < chunks.size(); ++k) {
    chunks[k] += "]);\n";
    Add(base + "." + std::to_string(k) + ".data.js", std::move(chunks[k]));
  }

  // The first window's buttons as links on the screen.
  std::vector<std::vector<CellLink>> row_links(platform::kRows);
  for (int w = 0; w < c.window_lines && w < static_cast<int>(kept.size()); ++w) {
    const int row = c.window_top + w - 1;
    if (row < 0 || row >= platform::kRows || c.window_left < 1) continue;
    const int last = std::min(c.window_width, platform::kColumns - c.window_left + 1) - 1;
    std::vector<CellLink> links =
        LineLinks(kept[w].cells, kept[w].buttons, close, by_position_, 0, last);
    for (CellLink& l : links) l.first += c.window_left - 1, l.last += c.window_left - 1;
    row_links[row] = std::move(links);
  }

  std::string html = HtmlHead(Utf8(AsBytes(page.name), glyphs_), base + ".data.js");
  html += "<body class=\"kind-" +
          std::string(1, static_cast<char>(std::tolower(KindLetter(r.PageKind)))) + "\">\n<main>\n";
  html += ScreenHtml(c.first_screen, glyphs_, row_links);
  if (script)
    html +=
        "<p class=\"note\">Ce chapitre se joue dans le lecteur lisezmoi : ses lignes sont "
        "des ordres, que cette page n'ex\xc3\xa9"
        "cute pas.</p>\n";
  if (script) {
    html += "</main>\n</body>\n</html>\n";
    Add(page.file, std::move(html));
  } else {
    html += "<noscript id=\"text\"><pre class=\"text\">";
    Add(page.file, std::move(html));
    for (std::string& part : text_html) files_.back().second.push_back(std::move(part));
    files_.back().second.push_back("</pre></noscript>\n</main>\n</body>\n</html>\n");
  }

  // The search reads the data files of text and pop-up chapters.
  if (r.PageKind == state::kKindText || r.PageKind == state::kKindPopup)
    search_ += "[\"" + page.file + "\",\"" +
               ByteString(AsBytes(page.name).data(), page.name.size()) + "\"," +
               std::to_string(chunks.size()) + "],\n";
  return true;
}

// A line of the whole text: its glyphs, and its buttons as links in their
// colours.
void SiteWriter::AppendTextLine(std::string& out, const uint8_t* cells,
                                const std::vector<ChapterImage::Button>& buttons) {
  const int used = UsedCells(cells);
  if (buttons.empty()) {
    plain_text_.Append(out, cells, used);
  } else {
    const std::vector<uint8_t> line(cells, cells + state::kImageRowBytes);
    const uint8_t close = static_cast<uint8_t>(reader_.Shown().ButtonClose);
    out += CellsHtml(cells, used, glyphs_, LineLinks(line, buttons, close, by_position_, 0, used - 1));
  }
  out += '\n';
}

void SiteWriter::PicturePage(const Page& page) {
  std::vector<uint8_t> rgb;
  int width = 0, height = 0;
  const std::string base = page.file.substr(0, page.file.size() - 5);
  std::string html = HtmlHead(Utf8(AsBytes(page.name), glyphs_), "");
  html += "<body class=\"kind-i\">\n<main>\n";
  std::string png;
  if (reader_.Picture(page.record, rgb, width, height)) png = EncodePng(rgb, width, height);
  if (!png.empty()) {
    Add(base + ".png", std::move(png));
    html += "<img id=\"picture\" class=\"picture\" src=\"" + base + ".png\" width=\"" +
            std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" alt=\"" +
            EscapeHtml(Utf8(AsBytes(page.name), glyphs_)) + "\">\n";
  } else {
    err_ << "warning: the picture \"" << Utf8(AsBytes(page.name), glyphs_)
         << "\" cannot be shown by the reader\n";
    html +=
        "<p class=\"note\">Cette image ne peut pas \xc3\xaatre affich\xc3\xa9"
        "e.</p>\n";
  }
  html += kPageScriptTag;
  html += "</main>\n</body>\n</html>\n";
  Add(page.file, std::move(html));
}

// The keyword index as the reader draws it over the summary, with every
// record's name and the page it leads to, for the page script to move over
// and choose as the reader's list does; without scripts, the chapters as
// links.
void SiteWriter::KeywordPage(const std::vector<state::ChapterRecord>& records) {
  const ScreenCells screen = ReaderScreen(
      settings_, {{true, platform::scan::kCtrlHome}, {true, platform::scan::kCtrlPgDn}});
  if (screen.size() != static_cast<size_t>(platform::kCells) * 2) return;
  std::string js = "LZ.keywords={screen:" + ScreenData(screen) + ",entries:[\n";
  for (size_t k = 0; k < records.size(); ++k) {
    const state::Bytes name = records[k].ChapterName.View();
    const auto page = by_position_.find(records[k].ChapterPosition);
    js += (k ? ",[\"" : "[\"") + ByteString(name.data(), name.size()) + "\",\"" +
          (page == by_position_.end() ? std::string() : page->second) + "\"]\n";
  }
  Add("mots-cles.data.js", js + "]};\n");
  Add(kKeywordPage, HtmlHead("Index", "mots-cles.data.js") + "<body class=\"kind-box\">\n<main>\n" +
                        ScreenHtml(screen, glyphs_, {}) + "<noscript><nav class=\"text\">\n" +
                        chapter_list_ + "</nav></noscript>\n</main>\n</body>\n</html>\n");
}

// A page of a box the reader draws over a chapter, which any key closes.
std::string SiteWriter::BoxPage(const std::string& title, const ScreenCells& screen,
                                const std::string& text_html) {
  return HtmlHead(title, "") + "<body class=\"kind-box\">\n<main>\n" +
         ScreenHtml(screen, glyphs_, {}) + text_html + "</main>\n</body>\n</html>\n";
}

void SiteWriter::CodePageScript() {
  std::string folds;
  const search::TextFold& fold = search::Cp850Fold();
  for (int b = 0; b < 256; ++b) {
    const search::Fold& f = fold[static_cast<uint8_t>(b)];
    folds += (b ? ",\"" : "\"") + ByteString(f.bytes, f.length) + "\"";
  }
  // The glyph of each byte, as the reader's screen shows it.
  std::string js = "var LZ=window.LZ||{};window.LZ=LZ;LZ.glyphs=[";
  for (int b = 0; b < 256; ++b) {
    const std::string g(glyphs_.Utf8(static_cast<uint8_t>(b)));
    js += (b ? ",\"" : "\"");
    for (char ch : g) {
      if (ch == '"' || ch == '\\') js += '\\';
      if (ch == '<')
        js += "\\x3c";
      else
        js += ch;
    }
    js += "\"";
  }
  js += "];\nLZ.fold=[" + folds + "];\nLZ.pages={";
  for (size_t p = 0; p < pages_.size(); ++p)
    js += (p ? ",\"" : "\"") + pages_[p].file + "\":\"" +
          std::string(1, KindLetter(pages_[p].chapter.PageKind)) + "\"";
  js += "};\nLZ.bar=[";
  for (size_t f = 0; f < std::size(view::kBottomBar); ++f) {
    const view::BarField& field = view::kBottomBar[f];
    js += (f ? ",[" : "[") + std::to_string(field.glyphs.size()) + ",\"" + BarCommand(field.key) +
          "\"]";
  }
  // The list window's footer, from its column, for clicks; the history's
  // window and its empty message as the reader draws them.
  js += "];\nLZ.listFooter=[" + std::to_string(view::kListFooterAt.column) + ",[";
  for (size_t f = 0; f < std::size(view::kListFooter); ++f) {
    const view::BarField& field = view::kListFooter[f];
    js += (f ? ",[" : "[") + std::to_string(field.glyphs.size()) + ",\"" + BarCommand(field.key) +
          "\"]";
  }
  js += "]];\nLZ.historyScreen=" + ScreenData(reader_.HistoryWindow()) +
        ";\nLZ.emptyHistory=" + ScreenData(reader_.EmptyHistoryMessage());
  // The data files call these as they load.
  js +=
      ";\nLZ.data={};LZ.page=function(d){LZ.data[d.file]=d;};\n"
      "LZ.chunk=function(f,k,l){var w=LZ.waiting&&LZ.waiting[f+\"#\"+k];if(w)w(l);};\n";
  Add("codepage.js", std::move(js));
}

void SiteWriter::SearchScript() { Add("recherche.js", "LZ.searchIndex([\n" + search_ + "]);\n"); }

void SiteWriter::Assets() {
  Add("lisezmoi.css", std::string(kStyleSheet));
  Add("lisezmoi.js", std::string(kPageScript));
  if (std::optional<std::string> font = ReadFile(kFontSource)) {
    Add(kFontFile, std::move(*font));
    if (std::optional<std::string> licence = ReadFile(kFontCopyright))
      Add(kFontLicence, std::move(*licence));
  } else {
    err_ << "warning: " << kFontSource
         << " is missing (Debian's fonts-pc): the pages use the browser's monospace font\n";
  }
}

bool SiteWriter::Build() {
  if (!reader_.Open()) {
    err_ << settings_.document << ": holds no document the reader can open\n";
    return false;
  }
  std::unordered_set<std::string> used;
  const std::vector<state::ChapterRecord> records = reader_.Records();
  for (uint32_t k = 1; k <= records.size(); ++k) {
    const state::ChapterRecord& r = records[k - 1];
    Page p{k, r, Trimmed(r.ChapterName.View()), ""};
    if (p.name.empty() || by_position_.count(r.ChapterPosition)) continue;
    p.file = p.name == state::kSummaryName ? kSummaryPage : PageFileName(AsBytes(p.name), used);
    by_position_[r.ChapterPosition] = p.file;
    pages_.push_back(std::move(p));
  }
  if (!by_position_.empty() && std::none_of(pages_.begin(), pages_.end(),
                                            [](const Page& p) { return p.file == kSummaryPage; }))
    err_ << "warning: the document has no chapter \"Sommaire\": the site has no index.html\n";
  for (const Page& page : pages_) {
    chapter_list_ +=
        "<a href=\"" + page.file + "\">" + EscapeHtml(Utf8(AsBytes(page.name), glyphs_)) + "</a>\n";
    if (page.chapter.PageKind == state::kKindPicture) {
      PicturePage(page);
      continue;
    }
    if (!TextPage(page)) {
      err_ << "warning: the chapter \"" << Utf8(AsBytes(page.name), glyphs_)
           << "\" cannot be read: it has no page\n";
      continue;
    }
  }
  KeywordPage(records);
  CodePageScript();
  SearchScript();
  Assets();
  return true;
}

}  // namespace

int ExportSite(const std::string& document, uint8_t key, const std::string& directory, bool force,
               std::ostream& out, std::ostream& err) {
  SiteWriter site(document, key, err);
  if (!site.Build()) return 1;
  tools::ExportDirectory dir(directory, force);
  if (!dir.Open(err)) return 1;
  std::vector<std::string> names;
  for (const auto& f : site.Files()) names.push_back(f.first);
  if (!dir.CanMake(names, err)) return 1;
  for (const auto& [name, parts] : site.Files()) {
    std::vector<state::Bytes> bytes;
    for (const std::string& part : parts) bytes.push_back(AsBytes(part));
    if (!dir.Write(name, bytes, err)) return 1;
  }
  out << dir.Shown(kSummaryPage) << ": " << site.PageCount() << " pages, " << site.Files().size()
      << " files\n";
  return 0;
}

}  // namespace web

/*
 * Turns the chapter in the page state into plain text and sends it block by block to an output
 * stream, under a progress box. PrintChapter settles the device, opens the stream and hands it to
 * PrintLines, whose loop builds one block a turn: a header, a footer or a text line. These share
 * the buffer line_, so each must be written before the next is built. The saved screen is restored
 * on success and failure alike.
 */
#include "print/chapter_printer.h"

#include <algorithm>
#include <cstring>

#include "platform/pc/codepage.h"
#include "text/lexer.h"

namespace print {

namespace {

constexpr uint8_t kBoxAttr = 0x0F;
constexpr uint8_t kGaugeCell = 0xB0;
constexpr uint8_t kFormFeed = 0x0C;
// The run of 78 horizontal lines under the header and over the footer.
constexpr uint8_t kRule[] = {state::kRunEscape, 0x4E, 0xC4};
constexpr std::string_view kCrLf = "\r\n";

template <size_t N>
void PadTo(state::FixedText<N>& text, size_t from, size_t width) {
  const size_t end = std::min(from + width, N);
  for (size_t at = text.Length(); at < end; ++at) text[at] = ' ';
}

// The scale is 56 characters long. Written from column 12, it has its first dot at column 14,
// where the gauge starts, and 100% at column 64, just after the gauge's 50th cell; a change here
// must keep both.
std::basic_string<uint8_t> Scale() {
  std::basic_string<uint8_t> s = platform::Cp850("0%");
  auto dots = [&s](int n) { s.append(static_cast<size_t>(n), 0xFA); };
  for (std::string_view mark : {"25%", "50%", "75%"}) {
    dots(10);
    s += state::AsBytes(mark);
  }
  dots(11);
  s += state::AsBytes("100%");
  return s;
}

}  // namespace

void PrintedLine(state::FixedText<264>& line, uint8_t button_open, uint8_t button_close) {
  constexpr size_t N = 264;
  script::ExpandRuns(line);
  // A colour code is 0Dh and its attribute, or 0Dh 0Dh and one more byte,
  // as the page display reads it: all of it goes, and nothing after it.
  uint8_t* const text = line.Array().data();
  size_t out = 0;
  const size_t n = line.Length();
  // Compacts in place: out never passes i, so no unread byte is overwritten. The bytes 'A' 0Dh 1Eh
  // 'B' become AB, and a colour code cut short by the end of the line just ends the loop.
  for (size_t i = 0; i < n;) {
    if (text[i] == state::kColourCode) {
      i += i + 1 < n && text[i + 1] == state::kColourCode ? 3 : 2;
      continue;
    }
    text[out++] = text[i++];
  }
  // Clears what the shift left behind, or the old tail would still count as text.
  std::memset(text + out, 0, N - out);
  for (uint8_t* b = text; b < text + out; ++b) {
    // A marker of 0 means no marker. If both markers are the same byte, it is printed as an
    // opening brace.
    if (button_open != 0 && button_open != '{' && *b == button_open)
      *b = '{';
    else if (button_close != 0 && button_close != '}' && *b == button_close)
      *b = '}';
    // Comes after the markers, so a marker below 20h still becomes a brace rather than a blank.
    if (*b < 0x20) *b = ' ';
  }
}

void ChapterPrinter::ShowPrintBox(state::Bytes message) {
  static const std::basic_string<uint8_t> scale = Scale();
  screen::Boxes& g = d_.boxes;
  g.DrawBox({.top = 14, .left = 8, .height = 5, .width = 64}, screen::kDialogBox);
  g.RepeatAt(' ', {.row = 15, .column = 9}, kBoxAttr, 62);
  g.WriteAt(message, {.row = 15, .column = 40 - static_cast<int>(message.size() / 2)}, kBoxAttr);
  g.RepeatAt(' ', {.row = 17, .column = 11}, kBoxAttr, 58);
  g.WriteAt(state::Bytes(scale), {.row = 17, .column = 12}, kBoxAttr);
  gauge_cells_ = 0;
}

void ChapterPrinter::UpdatePrintGauge(uint32_t line, uint32_t count) {
  // A chapter without lines is all printed at once.
  const uint64_t percent = count == 0 ? 100 : uint64_t{line} * 100 / count;
  const int width = static_cast<int>(std::min<uint64_t>(percent / 2, 50));
  // Most lines leave it as it is: only a longer gauge is drawn.
  if (width <= gauge_cells_) return;
  d_.boxes.RepeatAt(kGaugeCell, {.row = 17, .column = 14}, kBoxAttr, width);
  gauge_cells_ = width;
}

void ChapterPrinter::BuildHeader() {
  const state::ChapterDescriptor& c = page_.CurrentChapter;
  state::FixedText<264>& w = line_;
  w.Clear();
  w.Append(" Titre  : ");
  w.Append(c.Title.View());
  PadTo(w, 0, 80);
  w.Append(kCrLf);
  // The author's line is padded from its own start, so the date label follows 59 characters in,
  // unless the name runs past that.
  const size_t author = w.Length();
  w.Append(" Auteur : ");
  w.Append(c.Author.View());
  PadTo(w, author, 59);
  w.Append(" Date : ");
  w.Append(c.ChapterDate.View());
  w.Append(kCrLf);
  w.Append(state::Bytes(kRule, 3));
  w.Append(kCrLf);
  w.Append(kCrLf);
  script::ExpandRuns(w);
}

void ChapterPrinter::BuildFooter(uint16_t page) {
  const state::ChapterDescriptor& c = page_.CurrentChapter;
  state::FixedText<264>& w = line_;
  w.Clear();
  w.Append(kCrLf);
  w.Append(state::Bytes(kRule, 3));
  w.Append(kCrLf);
  if (!c.PrevChapter.Empty()) {
    w.Append("Chp - : ");
    w.Append(c.PrevChapter.View());
  }
  if (!c.NextChapter.Empty()) {
    w.Append(" Chp + : ");
    w.Append(c.NextChapter.View());
  }
  const state::FixedText<9> number(view::RightAligned(page));
  w.Append("      Page : ");
  w.Append(number.View());
  w.Append(kCrLf);
  script::ExpandRuns(w);
  const uint8_t form_feed[1] = {kFormFeed};
  w.Append(state::Bytes(form_feed, 1));
  w.Append(kCrLf);
}

void ChapterPrinter::PrintChapter(state::Bytes device, bool without_layout) {
  print_.OutputDevice.Assign(
      device.substr(0, std::min(device.size(), print_.OutputDevice.kCapacity)));
  PrintChapter(without_layout);
}

void ChapterPrinter::PrintChapter(bool without_layout) {
  static const std::basic_string<uint8_t> not_ready =
      platform::Cp850("Imprimante non prête ou nom de fichier incorrect.");

  // The dialog may leave the device empty; then nothing is printed and PrintFailed stays false, as
  // a cancelled choice is not a failure.
  if (print_.OutputDevice.Empty()) dialog_.ChooseOutputDevice();
  print_.PrintFailed = false;
  furniture_.SaveScreen();
  if (!print_.OutputDevice.Empty()) {
    const state::ChapterDescriptor& c = page_.CurrentChapter;
    // The 3 footer lines are taken off the page length. With 60 lines the limit is 57: 4 header
    // lines, 53 of text, then 3 of footer. A length outside 11 to 254 counts as 66, hence 63.
    const int body_limit = c.PageLength > 10 && c.PageLength < 255 ? c.PageLength - 3 : 63;
    platform::OutputJob job;
    job.title = c.ChapterName.View();
    // A page after the first starts with the blank line that follows the
    // form feed.
    job.page_lines = without_layout ? 0 : body_limit + 4;
    std::unique_ptr<platform::OutputStream> out =
        platform::MachineOutput(d_.pc).Open(print_.OutputDevice.View(), job);
    if (!out) {
      print_.PrintFailed = true;
      const std::string why = platform::MachineOutput(d_.pc).LastFailure();
      furniture_.MessageBox(
          'E', why.empty() ? state::Bytes(not_ready) : state::Bytes(platform::Cp850(why)));
    } else {
      const state::Bytes failure = PrintLines(*out, without_layout, body_limit);
      if (!failure.empty()) {
        print_.PrintFailed = true;
        furniture_.MessageBox('E', failure);
      }
    }
  }
  furniture_.RestoreScreen();
  line_.Clear();
}

state::Bytes ChapterPrinter::PrintLines(platform::OutputStream& out, bool without_layout,
                                        int body_limit) {
  // Static because the failure returned is a view of one of these texts and is shown after this
  // call ends.
  static const std::basic_string<uint8_t> failed =
      platform::Cp850("Problème en impression - abandon.");
  static const std::basic_string<uint8_t> interrupted = platform::Cp850("Abandon Utilisateur.");
  static const std::basic_string<uint8_t> press_key =
      platform::Cp850("Appuyez sur une touche pour interrompre");
  const state::ChapterDescriptor& c = page_.CurrentChapter;
  const state::ViewState& v = page_.View;

  ShowPrintBox(state::Bytes(press_key));
  // Keys typed before the box appeared must not count as an interruption.
  d_.waits.FlushKeyboard();
  // The end line is never printed: an empty chapter has no line to print
  // at all.
  const state::LineNode* node = v.FirstLine == v.LastLine ? nullptr : v.FirstLine;
  uint16_t page = 1;
  int on_page = 0;
  uint32_t line_number = 0;
  state::Bytes failure;
  state::FixedText<264>& w = line_;
  do {
    // Counted ahead for the gauge; the header and footer turns take it back, so just text lines
    // add up.
    ++line_number;
    UpdatePrintGauge(line_number, v.LineCount);
    w.Clear();
    // Zero marks a page not yet begun. Header and footer turns leave node alone, so the pending
    // text line is printed on a later turn.
    if (on_page == 0 && !without_layout) {
      BuildHeader();
      --line_number;
      on_page = 4;
    } else if (on_page == body_limit && !without_layout) {
      BuildFooter(page);
      --line_number;
      on_page = 0;
      ++page;
    } else if (node) {
      w.Assign(node->Text());
      PrintedLine(w, static_cast<uint8_t>(c.ButtonOpen & 0xFF),
                  static_cast<uint8_t>(c.ButtonClose & 0xFF));
      // Room is kept for the CR LF: a line never runs into the next.
      for (size_t i = w.kCapacity - kCrLf.size(); i < w.kCapacity; ++i) w[i] = 0;
      w.Append(kCrLf);
      ++on_page;
      node = node == v.LastLine || node->NextLine() == v.LastLine ? nullptr : node->NextLine();
    }
    const state::Bytes block = w.View();
    if (out.Write(block) < static_cast<int>(block.size())) {
      failure = state::Bytes(failed);
    } else if (d_.waits.KeyPressed()) {
      // The key is thrown away here, or it could answer the message box that reports the
      // interruption.
      d_.waits.FlushKeyboard();
      failure = state::Bytes(interrupted);
    }
  } while (node && failure.empty());
  if (!without_layout) {
    const uint8_t end[3] = {kFormFeed, '\r', '\n'};
    out.Write(state::Bytes(end, 3));
  }
  // The output is ended before the message waits for the user: an
  // abandoned print job is withdrawn at once, never left open on the
  // spooler's connection.
  if (!failure.empty())
    out.Cancel();
  else if (!out.Close())
    failure = state::Bytes(failed);
  return failure;
}

}  // namespace print

#include "script/consent.h"

#include <algorithm>
#include <vector>

#include "platform/output/output_device.h"
#include "platform/pc/codepage.h"

namespace script {

namespace {

constexpr int kLeft = 5, kWidth = 72;
constexpr int kTextColumn = kLeft + 2;
constexpr int kTextWidth = kWidth - 4;
constexpr int kTop = 7;
// A script line of 255 characters fits, cut every kTextWidth characters
// if need be.
constexpr size_t kMaxRows = 8;

// The text in rows of at most kTextWidth, broken at blanks (a word longer
// than a row is cut); when that takes more than kMaxRows rows, cut every
// kTextWidth characters, so that all of it is always shown.
std::vector<state::Bytes> Rows(state::Bytes what) {
  std::vector<state::Bytes> rows;
  for (size_t at = 0; at < what.size();) {
    size_t end = std::min(what.size(), at + kTextWidth);
    if (end < what.size() && what[end] != ' ') {
      const size_t blank = what.substr(at, end - at).rfind(' ');
      if (blank != state::Bytes::npos && blank > 0) end = at + blank;
    }
    rows.push_back(what.substr(at, end - at));
    at = end;
    while (at < what.size() && what[at] == ' ') ++at;  // the blank a row breaks at
  }
  if (rows.size() > kMaxRows) {
    rows.clear();
    for (size_t at = 0; at < what.size(); at += kTextWidth)
      rows.push_back(what.substr(at, kTextWidth));
  }
  if (rows.empty()) rows.emplace_back();
  return rows;
}

void WriteUtf8(screen::Boxes& b, std::string_view text, int row, uint16_t attr) {
  const std::basic_string<uint8_t> bytes = platform::Cp850(text);
  b.WriteAt(state::Bytes(bytes), {.row = row, .column = kTextColumn}, attr);
}

// `text` in `room` bytes at most: its start and its end, with "..." for
// what is left out between them.
std::basic_string<uint8_t> ShortenedInTheMiddle(std::basic_string<uint8_t> text, size_t room) {
  if (text.size() <= room) return text;
  const size_t kept = room - 3, head = kept / 2;
  std::basic_string<uint8_t> out = text.substr(0, head);
  out.append(3, '.');
  return out + text.substr(text.size() - (kept - head));
}

}  // namespace

Trust TrustFromSetting(const std::optional<std::string>& value) {
  // A missing value equals neither word and so asks, as does "ALLOW", since case counts.
  if (value == "allow") return Trust::kAllow;
  if (value == "deny") return Trust::kDeny;
  return Trust::kAsk;
}

bool Consent::Allowed(Kind kind, state::Bytes what) {
  switch (TrustFromSetting(d_.pc.dos.GetEnv("LISEZMOI_TRUST"))) {
    case Trust::kAllow:
      return true;
    case Trust::kDeny:
      return false;
    case Trust::kAsk:
      break;
  }
  // A destination is asked for by the name it is opened by, and shown so.
  std::basic_string<uint8_t> shown(what);
  std::string key(what.begin(), what.end());
  if (kind == Kind::kDestination) {
    const auto setting = d_.pc.dos.GetEnv("LISEZMOI_CODEPAGE");
    const platform::CodePage page =
        platform::CodePageFromSetting(setting ? setting->c_str() : nullptr);
    key = platform::DestinationName(what, page);
    shown = platform::ToCodePage(page, key);
  }
  const auto [it, fresh] = answers_.try_emplace({kind, key}, false);
  if (fresh) it->second = Ask(kind, ShortenedInTheMiddle(shown, kMaxRows * kTextWidth));
  return it->second;
}

bool Consent::Ask(Kind kind, state::Bytes what) {
  furniture_.SaveScreen();
  screen::Boxes& b = d_.boxes;
  const std::vector<state::Bytes> lines = Rows(what);
  const size_t rows = lines.size();
  const int height = static_cast<int>(rows) + 6;
  b.DrawBox({.top = kTop, .left = kLeft, .height = height, .width = kWidth}, screen::kDialogBox);
  WriteUtf8(b,
            kind == Kind::kProgram ? "Ce document demande à lancer un programme :"
                                   : "Ce document demande à imprimer vers :",
            kTop + 1, 0x7F);
  for (size_t r = 0; r < rows; ++r) {
    const int row = kTop + 2 + static_cast<int>(r);
    b.RepeatAt(' ', {.row = row, .column = kTextColumn}, 0x0F, kTextWidth);
    b.WriteAt(lines[r], {.row = row, .column = kTextColumn}, 0x0F);
  }
  const int question = kTop + 3 + static_cast<int>(rows);
  const int answer = question + 1;
  WriteUtf8(b,
            kind == Kind::kProgram
                ? "Le permettre jusqu'à la fin de cette lecture ?  Ctrl-] l'arrête."
                : "Le permettre jusqu'à la fin de cette lecture ?",
            question, 0x7F);
  b.WriteAt("[O]ui       [N]on", {.row = answer, .column = 31}, 0x70);
  b.WriteAt("N", {.row = answer, .column = 44}, 0x7F);
  screen::Mouse& m = d_.mouse;
  if (m.MousePresent) {
    m.SetPointerColumns(160, 464);
    m.SetPointerRows((answer - 1) * 8, (answer - 1) * 8);
  }
  const uint8_t key = d_.waits.ChooseOneOfTwo({.row = answer, .column = 32},
                                              {.row = answer, .column = 44}, 0x7F, 0x70, 'O', 'N');
  if (m.MousePresent) {
    m.SetPointerColumns(0, 639);
    m.SetPointerRows(0, 199);
  }
  furniture_.RestoreScreen();
  // The answer does not count as a key the script sees.
  d_.waits.FlushKeyboard();
  return key == 'O';
}

}  // namespace script

#include "search/search_command.h"

#include <algorithm>
#include <string>

#include "platform/pc/codepage.h"

namespace search {

namespace {

// The field: the file name dialog's box, narrowed and centred so that it
// spans columns 3 to 78 as the list of matches does, leaving both sides of
// the chapter's frame in sight (the file name box's 78 columns from column
// 1 would cover the left side and not the right).
constexpr uint16_t kFieldWidth = 72, kPromptRow = 17, kCentre = 41;
// A row of the list: the chapter's name, a blank, the line around the match.
constexpr int kNameCells = 20, kTextAt = kNameCells + 1;
constexpr int kContext = 16;             // cells kept before a match that would not fit
constexpr uint8_t kMatchAttr = 0x74;     // the match in a row: red on the rows' grey
constexpr size_t kMessageRoom = 76 - 2;  // a message box's widest text, the Enter sign aside

}  // namespace

void SearchCommand::SaveScreen() {
  furniture_.PushCursor();
  d_.text_screen.CopyScreen(screen_, false);
}

void SearchCommand::RestoreScreen() {
  d_.text_screen.CopyScreen(screen_, true);
  furniture_.PopCursor();
}

bool SearchCommand::Ask() {
  static const std::basic_string<uint8_t> prompt = platform::Cp850("Rechercher ?");
  state::FixedText<74> typed;
  int16_t exit_key = 0;
  // Typed as it is: the search tells no case apart anyway.
  dialog_.InputDialog(state::Bytes(prompt), kFieldWidth, kPromptRow, kCentre, typed, exit_key, 'a');
  if (exit_key != 0x0D || typed.Length() == 0) return false;
  text_ = typed;
  return true;
}

std::vector<Match> SearchCommand::FindFromHere(size_t limit) {
  return engine_.Find(text_.View(), page_.CurrentChapter.ChapterPosition,
                      page_.View.CurrentLineNumber, limit);
}

void SearchCommand::NotFound() {
  static const std::basic_string<uint8_t> words = platform::Cp850("Texte introuvable : ");
  std::basic_string<uint8_t> message = words;
  message.append(text_.View().substr(0, kMessageRoom - words.size()));
  furniture_.MessageBox('E', state::Bytes(message));
}

void SearchCommand::ShowRow(const Match& match) {
  const int width = list_.Geometry().entry_width, room = width - kTextAt;
  std::basic_string<uint8_t> row(static_cast<size_t>(width), ' ');
  const state::ChapterRecord record = engine_.Record(match.record);
  const state::Bytes name = record.ChapterName.View();
  std::copy_n(name.begin(), std::min<size_t>(name.size(), kNameCells), row.begin());
  const std::optional<ShownLine> shown = engine_.Show(match, text_.View());
  int painted_at = 0, painted = 0;
  if (shown && room > 0) {
    const std::basic_string<uint8_t>& text = shown->text;
    const int length = static_cast<int>(text.size());
    int start = 0;
    while (start < length && text[start] == ' ') ++start;
    if (shown->match_at + shown->match_length > start + room) {
      // Some words before the match, from the start of a word.
      start = std::max(start, shown->match_at - kContext);
      while (start > 0 && start < shown->match_at && text[start - 1] != ' ') ++start;
    }
    // A line longer than the room ends at a blank, not inside a word,
    // when one stands after the match.
    int end = std::min(length, start + room);
    if (end < length && text[end] != ' ') {
      int blank = end;
      while (blank > shown->match_at + shown->match_length && text[blank - 1] != ' ') --blank;
      if (blank > shown->match_at + shown->match_length) end = blank - 1;
    }
    for (int k = 0; start + k < end; ++k) {
      const uint8_t ch = text[start + k];
      row[kTextAt + k] = ch == 0 ? ' ' : ch;  // a NUL would end the entry
    }
    painted_at = kTextAt + shown->match_at - start;
    painted = std::min(shown->match_length, width - painted_at);
  }
  list_.WriteEntry(state::Bytes(row));
  if (painted > 0) list_.PaintEntry(painted_at, painted, kMatchAttr);
}

uint32_t SearchCommand::Choose(const std::vector<Match>& matches) {
  // "Recherche", centred in the title bar.
  const int pad = std::max((list_.Geometry().width - 2 - 9) / 2 - 1, 0);
  const std::string title = std::string(static_cast<size_t>(pad), ' ') + "Recherche";
  list_.Draw(state::AsBytes(title));
  return list_.Choose(static_cast<uint32_t>(matches.size()),
                      [&](uint32_t i) { ShowRow(matches[i - 1]); });
}

bool SearchCommand::Open(const Match& match) {
  const std::optional<ShownLine> shown = engine_.Show(match, text_.View());
  chosen_ = {match.line, shown ? shown->match_column : 0, shown ? shown->match_cells : 0};
  lookup_.ReadRecord(match.record);
  page_.View.TargetChapter = page_.FoundRecord.ChapterPosition;
  return true;
}

bool SearchCommand::Search() {
  SaveScreen();
  bool chosen = false;
  if (Ask()) {
    d_.text_screen.CopyScreen(screen_, true);  // the field goes before the list comes
    std::vector<Match> matches;
    if (engine_.Open()) matches = FindFromHere(DocumentSearch::kNoLimit);
    if (matches.empty())
      NotFound();
    else if (const uint32_t k = Choose(matches))
      chosen = Open(matches[k - 1]);
    engine_.Close();
  }
  RestoreScreen();
  return chosen;
}

bool SearchCommand::NextMatch() {
  if (text_.Length() == 0) return Search();
  SaveScreen();
  bool chosen = false;
  if (engine_.Open()) {
    const std::vector<Match> next = FindFromHere(1);
    if (!next.empty()) chosen = Open(next.front());
  }
  if (!chosen) NotFound();
  engine_.Close();
  RestoreScreen();
  return chosen;
}

}  // namespace search

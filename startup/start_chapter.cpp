/*
 * Checks the start chapter against the document before the run begins. CheckStartChapter parses
 * the words with the same SplitArguments and ReadCommandLine as the run, then looks for an exact
 * name, a name aside case and last a title. A loose match adds the chapter's exact name to the
 * arguments; a word that matches nothing becomes a message. Names stay in code page 850 and turn
 * into UTF-8 only for that message.
 */
#include "startup/start_chapter.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>

#include "document/chapter_lookup.h"
#include "document/container.h"
#include "document/key_guess.h"
#include "document/line_store.h"
#include "document/reader_ui.h"
#include "document/scramble.h"
#include "platform/pc/codepage.h"
#include "startup/command_line.h"
#include "state/shared_state.h"
#include "text/edit_distance.h"

namespace startup {

namespace {

// The chapter store's boxes have nowhere to go before the screen.
struct SilentUi : document::ReaderUi {
  void ShowLineNumber(uint32_t) override {}
  void MessageBox(char, state::Bytes) override {}
  void SaveScreen() override {}
  void RestoreScreen() override {}
};

// Only a to z change, so accented letters must match byte for byte: é and É stay different.
uint8_t Folded(uint8_t b) { return b >= 'a' && b <= 'z' ? static_cast<uint8_t>(b - 32) : b; }

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

bool SameAsideCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return Folded(static_cast<uint8_t>(x)) == Folded(static_cast<uint8_t>(y));
         });
}

std::string Utf8(std::string_view cp850) {
  const platform::Glyphs& glyphs = platform::DocumentGlyphs();
  std::string out;
  for (char c : cp850) out += glyphs.Utf8(static_cast<uint8_t>(c));
  return out;
}

struct Chapter {
  std::string name, title;  // trimmed, code page 850
};

// Every chapter's name, and the title of those that can have one; nullopt
// when the file holds no document the reader can read.
std::optional<std::vector<Chapter>> ReadChapters(platform::Dos& dos, bool with_titles) {
  state::DocumentFile document;
  if (!document::OpenDocument(dos, dos.ProgramPath(), document)) {
    if (document.IsOpen()) dos.Close(document.handle);
    return std::nullopt;
  }
  document.ScrambleKey = document::ScrambleKeyFrom(dos).key;
  // A key given in the environment is used as it is. Without one, the key is decided from the
  // first chapters, and an unreadable verdict counts as no document.
  if (!dos.GetEnv(document::kScrambleKeySetting)) {
    const document::KeyDecision decision =
        document::DecideKey(document::JudgeKeys(document::FirstChapters(dos, document)));
    if (decision.outcome == document::KeyOutcome::kUnreadable) {
      dos.Close(document.handle);
      return std::nullopt;
    }
    document.ScrambleKey = decision.key;
  }
  auto page = std::make_unique<state::PageState>();
  SilentUi ui;
  document::ChapterLookup lookup(dos, document, *page, ui);
  std::vector<Chapter> chapters;
  for (uint32_t k = 1, count = lookup.RecordCount(); k <= count; ++k) {
    lookup.ReadRecord(k);
    const state::ChapterRecord record = page->FoundRecord;
    Chapter c{std::string(Trimmed(record.ChapterName.Str())), {}};
    if (with_titles && record.PageKind != state::kKindPicture) {
      // The chapter is loaded only for its title and its lines are released before the next one,
      // so a single page serves them all.
      document::ResetLineList(*page);
      page->View.StartLine = 1;
      lookup.LoadChapter(record.ChapterPosition);
      c.title = Trimmed(page->CurrentChapter.Title.Str());
      document::ReleaseLines(*page);
    }
    chapters.push_back(std::move(c));
  }
  dos.Close(document.handle);
  return chapters;
}

// "« Nope » n'est pas un chapitre de ce document ; les plus proches : ..."
std::string NotAChapter(std::string_view word, const std::vector<Chapter>& chapters) {
  // Names that share less than half of the word are no help.
  const size_t limit = word.size() / 2;
  // With a word of 5 bytes the limit is 2, so a name 3 edits away is left out.
  std::vector<std::pair<size_t, std::string>> near;
  for (const Chapter& c : chapters)
    if (const size_t d = text::EditDistanceAtMost(word, c.name, limit); !c.name.empty() && d <= limit)
      near.emplace_back(d, c.name);
  // Names at the same distance stay in the order of the document.
  std::stable_sort(near.begin(), near.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string out = "« " + Utf8(word) + " » n'est pas un chapitre de ce document";
  for (size_t i = 0; i < near.size() && i < 3; ++i)
    out += (i == 0 ? " ; les plus proches : " : ", ") + Utf8(near[i].second);
  if (near.empty()) out += " ; lisezmoi-dump --names FICHIER les liste tous";
  return out;
}

}  // namespace

// An empty result means go on: no chapter was asked for, the document could not be read, or the
// chapter was found.
std::string CheckStartChapter(platform::Dos& dos, std::vector<std::string>& arguments) {
  const std::vector<std::string> split = SplitArguments(arguments);
  state::Settings settings;
  ReadCommandLine(split, settings);
  if (settings.StartChapterName.Empty()) return {};
  // The word itself, whole: the last one before an empty word ends them.
  const auto end = std::find(split.begin(), split.end(), std::string());
  // The name in settings comes from at most 80 bytes of the word, so the comparisons aside case
  // use the uncut one. A name was stored, so at least one word stands before end.
  const std::string word = *std::prev(end);
  const std::string_view wanted = Trimmed(word);

  std::optional<std::vector<Chapter>> chapters = ReadChapters(dos, false);
  if (!chapters) return {};
  // When a chapter has exactly the name the run will look for, the arguments stay as they are.
  const std::string stored(Trimmed(settings.StartChapterName.Str()));
  const auto named = [&](const Chapter& c) { return c.name == stored; };
  if (std::any_of(chapters->begin(), chapters->end(), named)) return {};

  std::optional<std::string> found;
  for (const Chapter& c : *chapters)
    if (SameAsideCase(c.name, wanted)) {
      found = c.name;
      break;
    }
  // Titles mean loading the chapters themselves, so they are read only once no name has matched.
  // The new list replaces the old, and a failed second read ends at the test below.
  if (!found && (chapters = ReadChapters(dos, true)))
    for (const Chapter& c : *chapters)
      if (!c.title.empty() && SameAsideCase(c.title, wanted)) {
        found = c.name;
        break;
      }
  if (!chapters) return {};
  if (!found) return NotAChapter(wanted, *chapters);
  // The chapter is opened by its own name: it is the last word.
  arguments.push_back(*found);
  return {};
}

}  // namespace startup

/*
 * Turns the page on screen into a stored place, and a chosen place back into a chapter to open.
 * Bookmarks owns the book, so each change goes through one of its methods and is followed by Save.
 * Such a change may reread the file, so entry numbers and references into the book hold only until
 * the next one. Faults are told by ShowProblem, before or after the list is shown, not while it is
 * open.
 */
#include "lists/bookmark_list.h"

#include <algorithm>

#include "platform/pc/codepage.h"
#include "state/line_codes.h"

namespace lists {

namespace {

constexpr std::string_view kTitle = "Signets";
constexpr std::string_view kLastPlaceLabel = "Dernière lecture : ";
constexpr uint16_t kAddedTicks = 18;  // about a second

}  // namespace

// The loop stops once 72 bytes are out, but a tab or a run can pass that in one step: a tab met at
// 70 makes 74, which the last resize cuts back.
std::basic_string<uint8_t> BookmarkList::ShownText(state::Bytes t,
                                                   const state::ChapterRecord& chapter) {
  std::basic_string<uint8_t> out;
  bool hidden = false;  // inside a button's hidden target
  const bool markers = chapter.MarkersShown != 0;
  for (size_t i = 0; i < t.size() && out.size() < kPlaceLineLength; ++i) {
    const uint8_t b = t[i];
    if (b == state::kColourCode) {
      // A colour code takes the byte after it along; three codes in a row are one unit, so two
      // more bytes are skipped.
      i += i + 2 < t.size() && t[i + 1] == state::kColourCode && t[i + 2] == state::kColourCode ? 2
                                                                                                : 1;
    } else if (b == state::kTab) {
      out.append(4, ' ');
    } else if (b == state::kRunEscape && i + 2 < t.size()) {
      out.append(std::min<size_t>(t[i + 1], kPlaceLineLength), t[i + 2]);
      i += 2;
    } else if (b == chapter.ButtonClose) {
      hidden = false;
      if (markers) out += b;
    } else if (hidden) {
      continue;
    } else if (b == state::kHiddenTarget) {
      hidden = true;
    } else if (b != chapter.ButtonOpen || markers) {
      out += b;
    }
  }
  if (out.size() > kPlaceLineLength) out.resize(kPlaceLineLength);
  return out;
}

Place BookmarkList::PlaceOf(const state::ViewState& v, const state::ChapterDescriptor& c) {
  Place p;
  p.Chapter = c.ChapterName;
  p.StartLine = v.StartLine;
  p.SelectedColumn = static_cast<uint16_t>(v.SelectedColumn);
  p.SelectedRow = static_cast<uint16_t>(v.SelectedRow);
  p.HorizontalOffset = static_cast<uint16_t>(v.HorizontalOffset);
  if (v.StartLineRef) p.Line = ShownText(v.StartLineRef->Text(), c);
  return p;
}

void BookmarkList::AddBookmark() {
  bookmarks_.Add(PlaceOf(page_.View, page_.CurrentChapter));
  const bool kept = bookmarks_.Save();
  // A fault not yet told replaces both boxes below; the error box there serves a failed Save with
  // nothing new to tell.
  if (ShowProblem()) return;
  furniture_.SaveScreen();
  if (kept) {
    furniture_.MessageBox('H', platform::Cp850(" Signet ajouté "));
    d_.waits.WaitKeyFor(kAddedTicks);
  } else {
    furniture_.MessageBox(
        'E', platform::Cp850("Signet gardé pour cette séance : le fichier ne peut être écrit"));
  }
  furniture_.RestoreScreen();
}

bool BookmarkList::ShowProblem() {
  const std::optional<Bookmarks::Problem> problem = bookmarks_.TakeProblem();
  if (!problem) return false;
  furniture_.SaveScreen();
  furniture_.MessageBox('E', platform::Cp850(problem->box));
  furniture_.RestoreScreen();
  return true;
}

uint32_t BookmarkList::Count() const {
  const PlaceBook& b = bookmarks_.Book();
  return static_cast<uint32_t>(b.Marks.size() + (b.LastPlace ? 1 : 0));
}

// Entries count from 1 to Count(). With a last place and three marks, entry 1 is the last place
// and entry 3 becomes i = 2, so Marks[1].
const Place& BookmarkList::Entry(uint32_t i) const {
  const PlaceBook& b = bookmarks_.Book();
  if (b.LastPlace) {
    if (i == 1) return *b.LastPlace;
    --i;
  }
  return b.Marks[i - 1];
}

// An empty title is replaced by the name before it is kept, so TitleOf runs once for each name.
// Map nodes do not move, so the returned reference survives later insertions.
const std::basic_string<uint8_t>& BookmarkList::Shown(const state::NameText& chapter) {
  auto [it, added] = shown_.try_emplace(std::basic_string<uint8_t>(chapter.View()));
  if (added) {
    it->second = lookup_.TitleOf(chapter.View());
    if (it->second.empty()) {
      state::Bytes name = chapter.View();
      while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
      it->second = name;
    }
  }
  return it->second;
}

// A bookmark: its chapter's title (else its name) in 20 cells and its
// line; the last place: its label, the chapter's title and its line.
void BookmarkList::ShowEntry(uint32_t i) {
  const Place& p = Entry(i);
  std::basic_string<uint8_t> row;
  if (i == 1 && bookmarks_.Book().LastPlace) {
    row = platform::Cp850(kLastPlaceLabel);
    row += Shown(p.Chapter);
    row += ' ';
  } else {
    row = Shown(p.Chapter);
    row.resize(state::kChapterNameLength, ' ');
  }
  row += ' ';
  state::Bytes line(p.Line);
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  row += line;
  window_.WriteEntry(state::Bytes(row));
}

uint32_t BookmarkList::Remove(uint32_t i) {
  if (bookmarks_.Book().LastPlace && i == 1) {
    bookmarks_.ForgetLastPlace();
  } else {
    // A copy, not a reference: Bookmarks::Remove may reread the file, replacing the book Entry
    // points into, before it compares.
    const Place gone = Entry(i);
    bookmarks_.Remove(gone);
  }
  bookmarks_.Save();
  return Count();
}

bool BookmarkList::BookmarkListBox() {
  bookmarks_.Reload();
  ShowProblem();
  furniture_.SaveScreen();
  const int bar = window_.Geometry().width - 2;
  // Centres the title: in a window 60 wide, bar is 58 and (58 - 1 - 7) / 2 gives 25 blanks. The
  // max keeps a narrow window from turning a negative count into a huge size_t.
  std::basic_string<uint8_t> title(
      static_cast<size_t>(std::max(0, (bar - 1 - int(kTitle.size())) / 2)), ' ');
  title += state::AsBytes(kTitle);
  window_.Draw(state::Bytes(title));
  const uint32_t chosen =
      window_.Choose(Count(), [this](uint32_t i) { ShowEntry(i); },
                     {.find = {}, .remove = [this](uint32_t i) { return Remove(i); }});
  // Copied while the entry number still matches the book; it stays set even when the chapter is
  // not found below.
  if (chosen > 0) chosen_ = Entry(chosen);
  furniture_.RestoreScreen();
  ShowProblem();  // a removal that could not be written
  if (chosen == 0) return false;
  uint32_t position = 0;
  if (!lookup_.FindChapter(chosen_.Chapter.View(), true, position)) return false;
  page_.View.TargetChapter = position;
  return true;
}

void BookmarkList::SaveLastPlace() {
  // The page on screen is tried first, then the saves from newest to oldest. If none is a text
  // page, the check after the loop returns with the book untouched.
  const state::ViewState* view = &page_.View;
  const state::ChapterDescriptor* chapter = &page_.CurrentChapter;
  // The text page under the pop-ups and pictures on screen.
  for (auto saved = saves_.rbegin();
       chapter->PageKind != state::kKindText && saved != saves_.rend(); ++saved) {
    view = &saved->View;
    chapter = &saved->Chapter;
  }
  if (chapter->PageKind != state::kKindText || chapter->ChapterName.Empty()) return;
  bookmarks_.SetLastPlace(PlaceOf(*view, *chapter));
  bookmarks_.Save();
}

}  // namespace lists

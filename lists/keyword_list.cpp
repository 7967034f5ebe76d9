/*
 * Lists the names in the document's directory and looks up the one chosen. Rows are drawn by
 * reading their record into entry_, which is shared by the drawing and the final choice, while the
 * search for typed text uses a buffer of its own.
 */
#include "lists/keyword_list.h"

#include <algorithm>
#include <array>

#include "document/container.h"
#include "platform/pc/codepage.h"
#include "screen/waits.h"

namespace lists {

void KeywordList::ReadName(uint32_t i) {
  auto& line = entry_.Array();
  line.fill(0);
  lookup_.ReadRecordBytes(
      i, std::span<uint8_t, document::kRecordLength>(line.data(), document::kRecordLength));
  // The record goes on after the name; clearing the rest keeps it out of a name that fills its
  // whole field.
  std::fill(line.begin() + state::kChapterNameLength, line.end(), 0);
}

uint32_t KeywordList::FindTyped(state::Bytes typed) {
  // A longer text would be compared with the bytes that follow the name in the record.
  if (typed.size() > state::kChapterNameLength) return 0;
  const auto same = [](uint8_t a, uint8_t b) {
    return screen::Waits::UpperCase(a) == screen::Waits::UpperCase(b);
  };
  const uint32_t count = lookup_.RecordCount();
  std::array<uint8_t, document::kRecordLength> record;
  for (uint32_t i = 1; i <= count; ++i) {
    lookup_.ReadRecordBytes(i, record);
    if (std::equal(typed.begin(), typed.end(), record.begin(), same)) return i;
  }
  return 0;
}

bool KeywordList::KeywordIndex(uint32_t& position) {
  static const std::basic_string<uint8_t> title = platform::Cp850(" Mots-Clés répertoriés ");
  furniture_.SaveScreen();
  window_.Draw(state::Bytes(title));

  // Only the records that lie within the file are listed: a damaged
  // directory end cannot make the list read past it.
  const uint32_t count = lookup_.RecordCount();
  const uint32_t chosen = window_.Choose(
      count,
      [this](uint32_t i) {
        ReadName(i);
        window_.WriteEntry(entry_.View());
      },
      {.find = [this](state::Bytes typed) { return FindTyped(typed); }, .remove = {}});
  position = 0;
  found_ = false;
  if (chosen > 0) {
    // entry_ holds whichever row was drawn last, so the chosen record has to be read again.
    ReadName(chosen);
    const state::NameText name(entry_.View());
    found_ = lookup_.FindChapter(name.View(), false, position);
  }

  furniture_.RestoreScreen();
  return chosen > 0;
}

}  // namespace lists

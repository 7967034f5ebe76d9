/*
 * Converts a directory record between its 66 stored bytes and the chapter record in memory. Both
 * directions walk the same list of offsets for the plain numbers; the name and the 4 bytes whose
 * meaning depends on the page kind are handled apart from it.
 */
#include "document/directory_record.h"

#include <algorithm>
#include <type_traits>


namespace document {

namespace {

constexpr size_t kVariantOffset = 43;

// Calls f(offset, field) for every numeric field outside the variant part,
// in file order; each field's width is its type's size.
template <class Record, class F>
void EachNumber(Record& r, F&& f) {
  // The width comes from the field's type, so changing a type in the record also changes the
  // stored layout.
  f(20, r.ChapterPosition);
  f(24, r.PageKind);
  f(25, r.Reserved);
  f(26, r.Background);
  f(27, r.FrameKind);
  f(28, r.FrameShadow);
  f(29, r.FrameTop);
  f(31, r.FrameLeft);
  f(33, r.FrameBottom);
  f(35, r.FrameRight);
  f(37, r.FrameAttrTopLeft);
  f(39, r.FrameAttrBottomRight);
  f(41, r.TextAttr);
  f(47, r.Printable);
  f(49, r.CounterRow);
  f(51, r.CounterColumn);
  f(53, r.CounterAttr);
  f(55, r.TitleRow);
  f(57, r.TitleColumn);
  f(59, r.TitleAttr);
  f(61, r.ButtonOpen);
  f(63, r.ButtonClose);
  f(65, r.MarkersShown);
}

// Every field lies inside the record: no bound to check per byte.
template <class T>
T Load(const RecordBytes& b, size_t at) {
  uint32_t value = 0;
  // Low byte first: 34h 12h in a two-byte field load as 1234h.
  for (size_t i = 0; i < sizeof(T); ++i) value |= uint32_t{b[at + i]} << (8 * i);
  return static_cast<T>(value);
}

template <class T>
void Store(RecordBytes& b, size_t at, T value) {
  for (size_t i = 0; i < sizeof(T); ++i)
    b[at + i] = static_cast<uint8_t>(uint32_t{value} >> (8 * i));
}

}  // namespace

state::ChapterRecord DecodeRecord(const RecordBytes& bytes) {
  state::ChapterRecord r;
  r.ChapterName.Assign(state::Bytes(bytes.data(), state::kChapterNameLength));
  EachNumber(
      r, [&](size_t at, auto& field) { field = Load<std::decay_t<decltype(field)>>(bytes, at); });
  // Both readings are filled whatever the kind: 45h 23h 01h 00h give PictureLength 12345h,
  // SelectedButtonAttr 2345h and ButtonAttr 1.
  r.PictureLength = Load<uint32_t>(bytes, kVariantOffset);
  r.SelectedButtonAttr = Load<uint16_t>(bytes, kVariantOffset);
  r.ButtonAttr = Load<uint16_t>(bytes, kVariantOffset + 2);
  return r;
}

RecordBytes EncodeRecord(const state::ChapterRecord& record) {
  RecordBytes bytes{};
  const auto& name = record.ChapterName.Array();
  std::copy(name.begin(), name.end(), bytes.begin());
  EachNumber(record, [&](size_t at, const auto& field) { Store(bytes, at, field); });
  // Only one reading fits in the bytes; values held in the other are not stored.
  if (record.PageKind == state::kKindPicture) {
    Store(bytes, kVariantOffset, record.PictureLength);
  } else {
    Store(bytes, kVariantOffset, record.SelectedButtonAttr);
    Store(bytes, kVariantOffset + 2, record.ButtonAttr);
  }
  return bytes;
}

}  // namespace document

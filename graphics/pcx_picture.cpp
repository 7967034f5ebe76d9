/*
 * Shows one PCX picture embedded in a larger file full screen, waits for a key or click, then puts
 * the former video mode back. The header is checked first and settles the mode, the last visible
 * row, the line length and how many data bytes may be read; decoding and drawing rely on those
 * values and do not check them again. Each row is then expanded into a shared line buffer and
 * copied to video memory in the layout of the mode. The file position, read buffer and unfinished
 * run carry over from row to row, so rows must be decoded in order.
 */
#include "graphics/pcx_picture.h"

#include <algorithm>
#include <utility>

namespace graphics {

namespace {

constexpr uint8_t kManufacturer = 10;
constexpr uint8_t kRunLengthEncoding = 1;
constexpr uint8_t kPaletteVersion = 5;
constexpr uint8_t kPaletteMarker = 0x0C;
// Sixteen RGB triples start here in the header, 48 bytes in all; only the 16-colour modes use
// them.
constexpr int kPaletteOffset = 16;

// Why a picture is refused or shown in part, as a box says it after "Image
// impossible à afficher : " or "Image incomplète : ", within the screen.
constexpr std::string_view kNotPcx = "ce n'est pas une image PCX";
constexpr std::string_view kCutShort = "elle dépasse la fin du document";
constexpr std::string_view kUnknownDepth = "aucun mode graphique n'a ses couleurs";
constexpr std::string_view kAdapterCannot = "l'écran n'a pas son mode graphique";
constexpr std::string_view kLongLines = "ses lignes sont trop longues";
constexpr std::string_view kSizeLies = "son en-tête annonce une taille impossible";
constexpr std::string_view kNoPalette = "sa palette de 256 couleurs manque";
constexpr std::string_view kDataEnds = "ses données s'arrêtent avant sa dernière ligne";

}  // namespace

// Header refusals come before the mode switch, so the text screen is still up for the caller's
// message. A true result can still leave fault_ set: the data ran out and only part of the picture
// was drawn.
bool PcxPicture::ShowPicture(int file, uint32_t picturePosition, uint32_t pictureSize,
                             std::basic_string_view<uint8_t> name) {
  const uint8_t saved_mode = static_cast<uint8_t>(modes_.GetVideoMode());
  fault_ = {};
  modes_.DetectAdapter();
  if (modes_.Adapter().mono) return Refuse(kAdapterCannot);
  file_ = file;
  position_ = picturePosition;
  size_ = pictureSize;
  if (!CheckHeader()) return false;

  modes_.SetVideoMode(mode_);
  while (!name.empty() && (name.back() == ' ' || name.back() == 0)) name.remove_suffix(1);
  const int height = int{Word(10)} - int{Word(6)} + 1;
  // An empty view may hold no pointer at all, which a string must not copy.
  std::basic_string<uint8_t> label;
  if (!name.empty()) label.assign(name.data(), name.size());
  // The last value is the colour count: 1 bit in 4 planes gives 16, 8 bits in one plane gives 256.
  // The cap at 31 keeps the shift defined.
  pc_.video.SetPictureLabel({std::move(label), std::max(Width(), 0), std::max(height, 0),
                             1u << std::min(header_[3] * header_[65], 31)});
  if (header_[1] == kPaletteVersion) ProgramPalette();
  const int first = Word(6);
  // Bounds the work when the header announces a huge height. With first 100, a bottom of 300 and
  // last_row_ 199, rows 100 to 299 are decoded but only those up to 199 are drawn.
  const int last = std::min<int>(Word(10), first + last_row_);
  for (int y = first; y <= last; ++y) {
    const bool whole = DecodeLine();
    if (y <= last_row_) DrawLine(y);
    if (!whole) {
      fault_ = kDataEnds;  // the rest stays black
      break;
    }
  }
  waits_.WaitKeyOrClick();
  modes_.SetVideoMode(saved_mode);
  return true;
}

// On success the file stands on the first byte of picture data and the decoder's state is reset,
// as DecodeLine expects.
bool PcxPicture::CheckHeader() {
  platform::Dos& dos = pc_.dos;
  if (size_ < kHeaderSize) return Refuse(kNotPcx);
  if (dos.Seek(file_, position_, platform::SeekOrigin::kStart) != position_ ||
      dos.Read(file_, header_.data(), kHeaderSize) != kHeaderSize)
    return Refuse(kCutShort);
  if (header_[0] != kManufacturer || header_[2] != kRunLengthEncoding) return Refuse(kNotPcx);

  const uint8_t bits = header_[3], planes = header_[65];
  if (planes == 4 && bits == 1) {
    // Rows are counted as bottom minus top, so a picture of up to 350 rows takes mode 10h and a
    // taller one the 480 rows of mode 12h.
    const bool short_screen = int{Word(10)} - int{Word(6)} <= 349;
    mode_ = short_screen ? 0x10 : 0x12;
    last_row_ = short_screen ? 349 : 479;
  } else if (planes == 1 && (bits == 1 || bits == 2 || bits == 8)) {
    mode_ = bits == 1 ? 0x06 : bits == 2 ? 0x04 : 0x13;
    last_row_ = 199;
  } else {
    return Refuse(kUnknownDepth);
  }

  const VideoAdapter& a = modes_.Adapter();
  if (a.cga && mode_ != 0x04 && mode_ != 0x06) return Refuse(kAdapterCannot);
  if (!a.cga && a.ega && (mode_ == 0x12 || mode_ == 0x13)) return Refuse(kAdapterCannot);

  // One decoded line and a run's overflow must fit the line buffer.
  line_length_ = planes * int{Word(66)};
  if (line_length_ + kRunOverflow > kLineBufferSize) return Refuse(kLongLines);
  // A picture of no row or no column, or whose first row lies below the
  // screen, would show nothing: its header is wrong.
  const int height = int{Word(10)} - int{Word(6)} + 1;
  if (Width() <= 0 || height <= 0 || Word(6) > last_row_) return Refuse(kSizeLies);

  uint32_t data_end = size_;
  if (mode_ == 0x13 && header_[1] == kPaletteVersion) {
    if (size_ < kHeaderSize + kPaletteTail) return Refuse(kNoPalette);
    // The marker and 768 palette bytes close the picture; leaving them out of data_end keeps them
    // from being decoded as pixels.
    data_end = size_ - kPaletteTail;
    uint8_t marker = 0;
    // Position plus size may pass 32 bits, hence the 64-bit sum.
    const int64_t tail = int64_t{position_} + data_end;
    if (dos.Seek(file_, tail, platform::SeekOrigin::kStart) != tail ||
        dos.Read(file_, &marker, 1) != 1 || marker != kPaletteMarker)
      return Refuse(kNoPalette);
    if (dos.Read(file_, palette_.data(), 768) != 768) return Refuse(kNoPalette);
    // Reading the palette moved the file to the picture's end, so it must return to the data
    // before decoding.
    const int64_t data = int64_t{position_} + kHeaderSize;
    if (dos.Seek(file_, data, platform::SeekOrigin::kStart) != data) return Refuse(kCutShort);
  }
  // Cannot wrap: the size checks above leave data_end at least kHeaderSize.
  data_left_ = data_end - kHeaderSize;
  read_length_ = read_index_ = 0;
  carry_ = 0;
  last_data_ = 0;
  line_.fill(0);
  return true;
}

void PcxPicture::ProgramPalette() {
  platform::Video& video = pc_.video;
  switch (mode_) {
    case 0x13: {
      std::array<uint8_t, 768> dac;
      // The DAC takes 6 bits per component, so 255 becomes 63.
      for (int i = 0; i < 768; ++i) dac[i] = palette_[i] >> 2;
      video.SetDacRegisters(0, 256, dac.data());
      break;
    }
    case 0x12: {
      // An identity mapping makes colour i use DAC entry i, which the header's palette then fills.
      for (int i = 0; i < 16; ++i) registers_[i] = static_cast<uint8_t>(i);
      registers_[16] = 0;
      video.SetPaletteRegisters(registers_);
      std::array<uint8_t, 48> dac;
      for (int i = 0; i < 48; ++i) dac[i] = header_[kPaletteOffset + i] >> 2;
      video.SetDacRegisters(0, 16, dac.data());
      break;
    }
    case 0x10:
      for (int i = 0; i < 16; ++i) {
        const uint8_t* rgb = &header_[kPaletteOffset + 3 * i];
        const int r = rgb[0] >> 6, g = rgb[1] >> 6, b = rgb[2] >> 6;
        // Each component keeps its top two bits: the high one goes to bits 0-2 (blue, green, red),
        // the low one to bits 3-5. AA 55 00 gives r=2, g=1, b=0, hence 14h.
        registers_[i] = static_cast<uint8_t>((b >> 1) | (g >> 1) << 1 | (r >> 1) << 2 |
                                             (b & 1) << 3 | (g & 1) << 4 | (r & 1) << 5);
      }
      registers_[16] = 0;
      video.SetPaletteRegisters(registers_);
      break;
    default:
      video.SelectCgaPalette(1);
      break;
  }
}

bool PcxPicture::NextByte(uint8_t& byte) {
  if (read_index_ >= read_length_) {
    if (data_left_ == 0) return false;
    // Never asks for more than the picture has left, so whatever follows it in the file is not
    // taken for pixels.
    const int want = static_cast<int>(std::min<uint32_t>(kReadBufferSize, data_left_));
    const int got = pc_.dos.Read(file_, read_buffer_.data(), want);
    if (got <= 0) {
      data_left_ = 0;  // the file ends inside the picture
      return false;
    }
    data_left_ -= static_cast<uint32_t>(got);
    read_length_ = got;
    read_index_ = 0;
  }
  byte = read_buffer_[read_index_++];
  return true;
}

bool PcxPicture::DecodeLine() {
  // A run may cross the end of a line. With 80-byte lines, a run of 20 starting at byte 70 leaves
  // carry_ at 10, and the next line opens with 10 copies of last_data_. A carry longer than a
  // whole line is used up over several calls without reading.
  std::fill_n(line_.begin(), std::min(carry_, kLineBufferSize), last_data_);
  int fill = carry_;
  bool whole = true;
  while (fill < line_length_) {
    uint8_t byte = 0;
    if (!NextByte(byte)) {
      whole = false;
      break;
    }
    int count = 1;
    // The two top bits mark a run whose low six bits are the count, 0 to 63, with the value in the
    // next byte. A count of 0 adds nothing but still consumes input, so the loop ends.
    if ((byte & 0xC0) == 0xC0) {
      count = byte & 0x3F;
      if (!NextByte(byte)) {
        whole = false;
        break;
      }
    }
    last_data_ = byte;
    std::fill_n(line_.begin() + fill, std::min(count, kLineBufferSize - fill), byte);
    fill += count;
  }
  if (!whole) {
    // Blanks what the previous row left in the buffer. fill is still below line_length_ here,
    // since only the loop clears whole.
    std::fill(line_.begin() + fill, line_.begin() + line_length_, 0);
    carry_ = 0;
  } else {
    carry_ = fill - line_length_;
  }
  return whole;
}

void PcxPicture::DrawLine(int y) {
  switch (mode_) {
    case 0x13:
      DrawLinear(y);
      break;
    case 0x10:
    case 0x12:
      DrawPlanar(y);
      break;
    default:
      DrawCga(y);
      break;
  }
}

void PcxPicture::DrawLinear(int y) {
  const int n = std::min(Width(), 320);
  if (n <= 0) return;
  pc_.video.WriteVideoMemory(platform::kGraphicsSegment, static_cast<uint32_t>(y) * 320,
                             line_.data(), static_cast<size_t>(n));
}

void PcxPicture::DrawPlanar(int y) {
  platform::Video& video = pc_.video;
  // Write mode 0, so that bytes reach the planes unchanged.
  video.PortOut(platform::kGraphicsControllerIndexPort, platform::kGraphicsModeIndex);
  video.PortOut(platform::kGraphicsControllerIndexPort + 1, 0);
  const int w = Width();
  int r = w & 7;
  int n = (w + 7) / 8;
  if (n >= 80) n = 80, r = 0;
  if (n > 0) {
    // Clears the padding bits after the last pixel: width 13 gives n=2, r=5 and mask F8h.
    const uint8_t mask = r > 0 ? static_cast<uint8_t>(0xFF << (8 - r)) : 0xFF;
    const int bytes_per_line = Word(66);
    for (int p = 0; p < header_[65]; ++p) {
      uint8_t* part = line_.data() + p * bytes_per_line;
      if (p * bytes_per_line + n > kLineBufferSize) break;
      part[n - 1] &= mask;
      video.PortOut(platform::kSequencerIndexPort, platform::kMapMaskIndex);
      // Opens plane p alone, so its part of the line lands at the same address as the others
      // without disturbing them.
      video.PortOut(platform::kSequencerIndexPort + 1, static_cast<uint8_t>(1 << p));
      video.WriteVideoMemory(platform::kGraphicsSegment, static_cast<uint32_t>(y) * 80, part,
                             static_cast<size_t>(n));
    }
  }
  // Opens all four planes again, so later writes are not confined to the last one drawn.
  video.PortOut(platform::kSequencerIndexPort, platform::kMapMaskIndex);
  video.PortOut(platform::kSequencerIndexPort + 1, 0x0F);
}

void PcxPicture::DrawCga(int y) {
  const int bits = header_[3];
  // CheckHeader lets only 1 or 2 bits reach this point, giving 8 or 4 pixels per byte.
  const int per_byte = 8 / bits;
  const int low = per_byte == 8 ? 7 : 3;
  const int w = Width();
  int r = w & low;
  int n = (w + low) / per_byte;
  if (n > 80) n = 80, r = 0;
  if (n <= 0) return;
  if (r > 0) line_[n - 1] &= static_cast<uint8_t>(0xFF << (8 - r * bits));
  // CGA memory keeps even rows in the first 2000h bytes and odd rows in the next: row 5 starts at
  // 2000h + 2 * 80 = 20A0h.
  const uint32_t offset = (y & 1) * 0x2000u + static_cast<uint32_t>(y / 2) * 80;
  pc_.video.WriteVideoMemory(platform::kCgaSegment, offset, line_.data(), static_cast<size_t>(n));
}

}  // namespace graphics

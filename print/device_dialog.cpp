/*
 * Asks where a print goes and leaves the answer in OutputDevice, which stays empty when nothing is
 * chosen. ChooseOutputDevice shows a two-letter menu; the disk choice opens the entry box, framed
 * by BeginInput and EndInput, which borrow the editor's key set and the mouse pointer and give
 * them back.
 */
#include "print/device_dialog.h"

#include "platform/pc/codepage.h"

namespace print {

namespace {

constexpr uint16_t kHighlight = 0x7F, kNormal = 0x70;
// The letters' cells in the menu text, which starts at column 24: its fifth character is the I, at
// column 28. Moving or rewording that text means changing these.
constexpr screen::Cell kPrinterLetter{.row = 14, .column = 28},
    kDiskLetter{.row = 14, .column = 45};

}  // namespace

void DeviceDialog::BeginInput(state::Bytes prompt, uint16_t width, uint16_t row,
                              uint16_t centre_column) {
  d_.mouse.SetPointerVisible(false);
  // Saved before the reset below, for EndInput to restore. The editor keeps one saved set, so
  // entry boxes must not be nested.
  editor_.SaveEditKeys();
  const int left = centre_column - (width / 2 + 2);
  screen::Boxes& g = d_.boxes;
  g.DrawBox({.top = row - 1, .left = left, .height = 5, .width = width + 4}, screen::kDialogBox);
  g.RepeatAt(' ', {.row = row, .column = left + 1}, 0x00, width + 2);
  g.WriteAt(prompt, {.row = row, .column = centre_column - static_cast<int>(prompt.size() / 2)},
            kFieldAttr);
  editor_.ResetEditKeys();
  for (std::string_view key : {"HOME", "FIN", "GAUCHE", "DROIT", "DEL", "BKS"})
    editor_.EnableEditKey(key);
}

void DeviceDialog::EndInput() {
  editor_.RestoreEditKeys();
  d_.mouse.SetPointerVisible(true);
}

void DeviceDialog::ChooseOutputDevice() {
  static const std::basic_string<uint8_t> title =
      platform::Cp850("Choix du périphérique de sortie");
  static const std::basic_string<uint8_t> prompt = platform::Cp850("Fichier à Créer ?");
  furniture_.SaveScreen();
  d_.boxes.DrawBox({.top = 12, .left = 20, .height = 4, .width = 41}, screen::kDialogBox);
  screen::Mouse& mouse = d_.mouse;
  if (mouse.MousePresent) {
    // At 8 units a cell this keeps the pointer in columns 21 to 59 and rows 13 and 14, inside the
    // border.
    mouse.SetPointerColumns(160, 464);
    mouse.SetPointerRows(96, 104);
  }
  d_.boxes.WriteAt(state::Bytes(title), {.row = 13, .column = 24}, kHighlight);
  d_.boxes.WriteAt("   [I]mprimante     [D]isque   ", {.row = 14, .column = 24}, kNormal);
  print_.OutputDevice.Clear();

  const uint8_t choice =
      d_.waits.ChooseOneOfTwo(kPrinterLetter, kDiskLetter, kHighlight, kNormal, 'I', 'D');
  if (choice == 'I') {
    print_.OutputDevice.Assign("PRN");
  } else if (choice == 'D') {
    int16_t exit_key = 0;
    InputDialog(state::Bytes(prompt), 74, 17, 40, print_.OutputDevice, exit_key, 'a');
  }

  if (mouse.MousePresent) {
    mouse.SetPointerColumns(0, 639);
    mouse.SetPointerRows(0, 199);
  }
  furniture_.RestoreScreen();
}

}  // namespace print

#pragma once
// The printing modules over a headless machine, and a script of keys for
// them written as text: "{Home}" and the like stand for the extended keys.
#include <string>
#include <string_view>

#include "platform/headless/headless_backend.h"
#include "platform/pc/machine.h"
#include "print/chapter_printer.h"
#include "print/device_dialog.h"
#include "print/field_editor.h"
#include "screen/devices.h"
#include "state/shared_state.h"
#include "view/furniture.h"

namespace print {

struct PrintFixture {
  platform::HeadlessBackend backend;
  platform::Machine pc{backend};
  screen::Devices d{pc};
  state::MemvVars vars;
  view::Furniture furniture{d, vars.Page, vars.Request};
  FieldEditor editor{d};
  DeviceDialog dialog{d, vars.Print, furniture, editor};
  ChapterPrinter printer{d, vars.Page, vars.Print, furniture, dialog};

  // Keeps the text inside the box sides of a row (the message box's is
  // 12), blanks around it dropped, when the script reaches this point.
  void Keep(std::string& out, int row = 12) {
    backend.Inspect([&out, row](const platform::Machine& m) {
      std::string text = platform::ScreenRow(m, row);
      const size_t open = text.find("│"), close = text.rfind("│");
      if (open != std::string::npos && close != open)
        text = text.substr(open + 3, close - open - 3);
      const size_t a = text.find_first_not_of(' '), b = text.find_last_not_of(' ');
      out = a == std::string::npos ? "" : text.substr(a, b - a + 1);
    });
  }

  // Characters as typed (code page bytes), and between braces the names of
  // extended keys: Home, End, Left, Right, Up, Down, PgUp, PgDn, Ins, Del,
  // F1 ... F12, or a scan code in hexadecimal ("{3D}"). "\b" is Backspace,
  // "\r" Enter and "\x1b" Esc.
  void Keys(std::string_view keys) {
    struct Named {
      std::string_view name;
      uint8_t scan;
    };
    static constexpr Named kNames[] = {
        {"Home", 0x47}, {"End", 0x4F},  {"Left", 0x4B}, {"Right", 0x4D}, {"Up", 0x48},
        {"Down", 0x50}, {"PgUp", 0x49}, {"PgDn", 0x51}, {"Ins", 0x52},   {"Del", 0x53},
        {"F1", 0x3B},   {"F3", 0x3D},   {"F10", 0x44},  {"F11", 0x85},   {"F12", 0x86},
    };
    for (size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] != '{') {
        backend.Char(static_cast<uint8_t>(keys[i]));
        continue;
      }
      const size_t end = keys.find('}', i);
      const std::string_view name = keys.substr(i + 1, end - i - 1);
      i = end;
      bool found = false;
      for (const Named& n : kNames)
        if (n.name == name) backend.Extended(n.scan), found = true;
      if (!found) backend.Extended(static_cast<uint8_t>(std::stoi(std::string(name), nullptr, 16)));
    }
  }
};

}  // namespace print

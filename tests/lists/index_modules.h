#pragma once
// The keyword index and the modules it stands on, over a headless machine
// with a mouse, without the rest of the reader: for the index's own tests
// and its benchmark.
#include <string>

#include "document/chapter_lookup.h"
#include "document/container.h"
#include "lists/keyword_list.h"
#include "lists/list_window.h"
#include "platform/headless/headless_backend.h"
#include "platform/pc/machine.h"
#include "screen/devices.h"
#include "view/buttons.h"
#include "view/chapter_show.h"
#include "view/furniture.h"
#include "view/viewer_input.h"
#include "view/window_image.h"

namespace lists {

struct IndexModules {
  platform::HeadlessBackend backend;
  platform::Machine pc{backend};
  screen::Devices d{pc};
  state::MemvVars vars;
  view::Furniture furniture{d, vars.Page, vars.Request};
  view::WindowImage image{d, vars.Page, vars.Request, vars.Options, furniture};
  view::ScreenReaderUi ui{furniture};
  document::ChapterLookup lookup{pc.dos, vars.Document, vars.Page, ui};
  view::Buttons buttons{vars.Page, vars.Request, image};
  view::ViewerInput input{d, vars.Page, vars.Options, vars.Input, furniture, image, buttons};
  ListWindow window{d, vars.Input, input};
  KeywordList index{furniture, window, lookup};

  // Opens the document as the viewer does at start, with the key reader
  // installed and the mouse reset. FALSE when it does not open.
  bool Open(const std::string& path) {
    const bool opened = document::OpenDocument(pc.dos, path, vars.Document);
    d.text_screen.InstallBiosReadKey();
    d.mouse.MouseReset();
    return opened;
  }
};

}  // namespace lists

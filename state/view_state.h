#pragma once
// The view's position in the chapter on screen, and the header of the line
// list that holds the chapter's lines. Copying a ViewState copies pointers
// only: the nodes belong to the list and are freed by `ReleaseLines` alone
// (a pop-up keeps a copy of the page under it while that page's nodes live).
#include <cstdint>

#include "state/chapter.h"
#include "state/line_node.h"

namespace state {

struct ViewState {
  // The line list (document/line_store.h keeps it).
  // Written by the line store, the chapter reader and the scrolling code;
  // read by every walker of the lines.
  state::LineNode* FirstLine = nullptr;     // null exactly when the list is empty
  state::LineNode* LastLine = nullptr;      // normally the chapter's end line
  state::LineNode* CurrentLine = nullptr;   // line on the hidden cursor's row
  state::LineNode* StartLineRef = nullptr;  // line on the window's top row
  // Before a chapter is read: the line the view is to start at.
  uint32_t StartLine = 1;
  uint32_t LineCount = 0;  // text lines; the end line is not counted
  uint32_t CurrentLineNumber = 1;

  // The view's position inside the window.
  int CursorColumn = 1, CursorRow = 1;  // screen cell of the hidden cursor
  int HorizontalOffset = 0;             // cells the window is scrolled right
  int SelectedRow = 0;                  // window row of the selected button, 0 = none
  int SelectedColumn = 0;               // its opening marker's image column

  // Where to go next: written by buttons, scripts and lookups.
  NameText TargetName;
  uint32_t TargetChapter = 0;  // position of the chapter the last lookup found

  // The next chapter read starts at its first line, unscrolled, with no
  // button selected.
  void ToTop() {
    StartLine = 1;
    SelectedRow = SelectedColumn = 0;
    HorizontalOffset = 0;
  }
};

}  // namespace state

/*
 * Forwards what the page view asks through `view::PageServices` to the part that does it and hands
 * the part's answer back; only the keyword index adds a check of its own. Nothing here is owned:
 * document, page and parts are held by reference and must outlive the object, which the viewer
 * ensures by declaring them before it.
 */
#pragma once
// The page's services as the viewer provides them: each one is the list,
// box, printer, interpreter or picture that does the work.
#include "graphics/pcx_picture.h"
#include "lists/bookmark_list.h"
#include "lists/chapter_info.h"
#include "lists/history_list_box.h"
#include "lists/keyword_list.h"
#include "print/chapter_printer.h"
#include "script/interpreter.h"
#include "search/search_command.h"
#include "state/shared_state.h"
#include "view/page_services.h"

namespace startup {

struct ServiceParts {
  lists::KeywordList& keyword_list;
  lists::HistoryListBox& history_list;
  lists::ChapterInfo& chapter_info;
  lists::BookmarkList& bookmark_list;
  search::SearchCommand& search;
  print::ChapterPrinter& printer;
  script::Interpreter& interpreter;
  graphics::PcxPicture& picture;
};

class ViewerServices final : public view::PageServices {
 public:
  // Built before the document is opened, so `document` is kept by reference: its handle is read at
  // each use, not here.
  ViewerServices(const state::DocumentFile& document, state::PageState& page,
                 const ServiceParts& parts)
      : doc_(document), page_(page), parts_(parts) {}

  bool KeywordIndex() override;
  bool HistoryList() override { return parts_.history_list.HistoryList(); }
  bool ChapterInfoBox() override { return parts_.chapter_info.ChapterInfoBox(); }
  bool BookmarkList() override { return parts_.bookmark_list.BookmarkListBox(); }
  void AddBookmark() override { parts_.bookmark_list.AddBookmark(); }
  bool Search() override { return parts_.search.Search(); }
  bool NextMatch() override { return parts_.search.NextMatch(); }
  void PrintChapter(bool without_layout) override { parts_.printer.PrintChapter(without_layout); }
  view::ScriptOutcome RunPageScript() override { return parts_.interpreter.RunPageScript(); }
  // The name passed on comes from `CurrentChapter`, so the picture's record must be copied there
  // first, as `Viewer::GoToChapter` does.
  bool ShowPicture(uint32_t position, uint32_t length) override;
  std::string_view PictureFault() const override { return parts_.picture.Fault(); }

 private:
  const state::DocumentFile& doc_;
  state::PageState& page_;
  // Copies the references, not the parts, so the temporary struct given to the constructor may go.
  ServiceParts parts_;
};

}  // namespace startup

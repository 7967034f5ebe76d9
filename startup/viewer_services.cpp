#include "startup/viewer_services.h"

namespace startup {

// An index entry whose lookup found nothing (an alias of the page naming a
// missing chapter) leaves the page as it is rather than opening whatever
// lies at position 0.
bool ViewerServices::KeywordIndex() {
  return parts_.keyword_list.KeywordIndex(page_.View.TargetChapter) &&
         parts_.keyword_list.ChapterFound();
}

bool ViewerServices::ShowPicture(uint32_t position, uint32_t length) {
  return parts_.picture.ShowPicture(doc_.handle, position, length,
                                    page_.CurrentChapter.ChapterName.View());
}

}  // namespace startup

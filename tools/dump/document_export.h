#pragma once
// Taking a whole document out of its file: its pictures as PCX files, or
// the document as a source that lisezmoi-build builds back into the same
// file.
#include <ostream>
#include <set>
#include <string>

#include "state/fixed_text.h"

namespace tools {

// A file name for a picture chapter's PCX: the name's letters and digits,
// made unique among `used`.
std::string PictureFileName(state::Bytes chapter_name, std::set<std::string>& used);

// Each returns the command's exit code: 0 done, 1 it could not be done.
// A file already in `directory` that the export would make (a link too)
// stops it before anything is written, naming it, unless `force`; every
// file is made new relative to the opened directory and put in its place,
// so a link is replaced, never written through.
int ExtractPictures(const std::string& document, uint8_t key, const std::string& directory,
                    bool force, std::ostream& out, std::ostream& err);
int DecompileTo(const std::string& document, uint8_t key, const std::string& directory, bool force,
                std::ostream& out, std::ostream& err);

// The lines of the listing that tell of bytes no record reaches.
void ReportUnreached(const std::string& document, uint8_t key, std::ostream& out);

}  // namespace tools

#pragma once
// The web edition: a document written as a folder of static pages that
// read like the reader's screen, each chapter's first screen drawn by the
// reader's own code, with a script that scrolls and follows buttons as the
// reader does, a search index, the pictures as PNG files and a PC font.
#include <cstdint>
#include <ostream>
#include <string>

namespace web {

// Writes the site into `directory` (made when missing). A file already
// there that the export would make stops it before anything is written,
// naming it, unless `force`; links are replaced, never written through.
// Returns 0 done, 1 it could not be done.
int ExportSite(const std::string& document, uint8_t key, const std::string& directory, bool force,
               std::ostream& out, std::ostream& err);

// Lines of a chapter each data file holds: the page loads them as it
// scrolls, never the whole chapter at once.
inline constexpr uint32_t kLinesPerChunk = 2000;

}  // namespace web

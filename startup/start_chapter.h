#pragma once
// The start chapter named on the command line, checked against the
// document before the screen is taken: a name that matches no chapter is a
// mistake to say, not a reason to open the first chapter without a word.
#include <string>
#include <vector>

#include "platform/pc/dos.h"

namespace startup {

// `arguments` are the DOS-style words in the screen's code page. The word
// that names the start chapter (the last one, when it is no option) is
// kept when a chapter has that name; replaced by the chapter's own name
// when it differs only in case, or is the chapter's title (case aside).
// Otherwise the error to print, in UTF-8 and French, naming the closest
// chapters; empty also when the document cannot be read, which the viewer
// reports in its own words.
std::string CheckStartChapter(platform::Dos& dos, std::vector<std::string>& arguments);

}  // namespace startup

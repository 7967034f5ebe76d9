#pragma once
// What an author gets wrong, found before anything is written: duplicate
// and over-long chapter names, a button, alias, previous, next or note
// chapter that does not exist, no "Sommaire", a frame off the screen, a
// line the reader would cut, a background number with no "FondNNN"
// chapter. Each is reported as a mistake, with its file and line.
#include "tools/authoring/source_model.h"

namespace tools {

void CheckAuthorMistakes(SourceDocument& doc);

}  // namespace tools

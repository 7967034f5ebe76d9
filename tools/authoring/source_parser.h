#pragma once
// Reads a source document: the main file and the files it includes.
//
//   @# a comment
//   @default frame 2 1,1 24,80      settings for the chapters that follow
//   :: Sommaire                     a chapter, by its name
//   @title Le sommaire              a field or a tag of the chapter
//     Bienvenue. [Introduction]     a line of its text
//
// Lines that start with "@" are directives, lines that start with "::"
// begin a chapter, every other line of a chapter is one of its text lines
// (trailing blank lines excepted). See docs/source-format.md.
#include <string>

#include "tools/authoring/source_model.h"

namespace tools {

// Problems are in the result's diagnostics; what could be read is kept.
SourceDocument ParseSource(const std::string& main_file, const ReadFile& read);

}  // namespace tools

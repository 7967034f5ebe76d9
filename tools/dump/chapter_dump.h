#pragma once
// The inspection command: what a document holds, ours or a DOS file's.
//   lisezmoi-dump FILE        the header and one line per directory record,
//                             then the bytes no record reaches
//   lisezmoi-dump FILE NAME   that chapter's tags and lines, codes readable
//   lisezmoi-dump --pictures DIR FILE    the picture chapters as PCX files
//   lisezmoi-dump --decompile DIR FILE   the document as a source
//   lisezmoi-dump --html DIR FILE        the document as a web site
// Text is shown in UTF-8; control bytes and in-line codes in braces.
#include <ostream>
#include <string>
#include <vector>

#include "platform/pc/codepage.h"
#include "state/chapter.h"

namespace tools {

// `args` without the program's name. Returns the exit code: 0 done, 1 the
// file or the chapter is not there (or cannot be taken apart), 2 a usage
// or setting error.
int RunDump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Code page 850 text in UTF-8, one glyph a byte.
std::string Utf8Text(state::Bytes text, const platform::Glyphs& glyphs);

// One stored line with its in-line codes spelled out for the record's
// button markers: {attr 1E}, {tab}, {run 5 "*"}, {button Suite -> Chap2},
// {xNN} for other control bytes, "{{" for a brace.
std::string DescribeLine(state::Bytes text, const state::ChapterRecord& record,
                         const platform::Glyphs& glyphs);

// The listing line of a record: the 20-byte name, kind, position, frame and
// colours.
std::string DescribeRecord(const state::ChapterRecord& record, const platform::Glyphs& glyphs);

}  // namespace tools

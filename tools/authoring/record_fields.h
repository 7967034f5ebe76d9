#pragma once
// The directives that set the fields of a chapter's directory record, and
// the defaults a chapter has without them: a full-screen framed window in
// readable colours, buttons between "[" and "]" with the markers hidden,
// printable.
//   @kind text|popup|script|picture      @frame 2 1,1 24,80  (or none)
//   @shadow yes|no                       @frame-colours 1B 13
//   @text-colour 1F                      @button-colours 1E 4E
//   @printable yes|no                    @counter 24,60 1B   (or none)
//   @title-at 1,4 1E   (or none)         @markers [ ] hidden|shown
//   @background N                        @reserved N
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/chapter.h"

namespace tools {

state::ChapterRecord DefaultRecord();

// True when `name` is one of the directives above.
bool IsRecordDirective(std::string_view name);
// Their names.
std::vector<std::string> RecordDirectiveNames();

// Applies one directive to `record`; the error text when its arguments are
// wrong.
std::optional<std::string> ApplyRecordDirective(std::string_view name, std::string_view args,
                                                state::ChapterRecord& record);

struct RecordDirective {
  std::string_view name;
  std::string args;
};

// Every directive that applies to `record`, in a fixed order, written from
// its fields.
std::vector<RecordDirective> DescribeRecordFields(const state::ChapterRecord& record);

}  // namespace tools

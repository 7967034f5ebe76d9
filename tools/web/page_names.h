#pragma once
// The file name of each chapter's page: the summary is index.html; another
// chapter's name is kept in lower-case letters, digits, "-" and "_", and a
// name that had to change (capitals, accents, blanks, anything else) gets
// the hash of its bytes, so that two names never share a file and an
// export names each page as the one before it did.
#include <string>
#include <unordered_set>

#include "state/fixed_text.h"

namespace web {

// `name` as stored (trailing blanks are not part of it). `used` holds the
// names given so far; a clash (two hashes alike) takes a number after it.
std::string PageFileName(state::Bytes name, std::unordered_set<std::string>& used);

// The summary's page, and the page the site has besides the chapters'
// (each text chapter's information box is its page's name + ".infos.html").
inline constexpr const char* kSummaryPage = "index.html";
inline constexpr const char* kKeywordPage = "mots-cles.html";

}  // namespace web

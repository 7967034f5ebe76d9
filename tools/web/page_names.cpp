/*
 * Turns a chapter's stored name into a page file name that is unique within one export. The name
 * is folded to a small character set, cut to 40 characters, given a hash if that altered it, and
 * numbered if it still clashes.
 */
#include "tools/web/page_names.h"

#include <cstdio>

namespace web {

namespace {

// FNV-1a over the name's bytes: the same name, the same suffix.
uint32_t NameHash(state::Bytes name) {
  uint32_t h = 2166136261u;
  for (uint8_t b : name) {
    h ^= b;
    h *= 16777619u;
  }
  return h;
}

bool Reserved(const std::string& base) {
  return base == "index" || base == "mots-cles" || base == "lisezmoi" || base == "recherche";
}

}  // namespace

std::string PageFileName(state::Bytes name, std::unordered_set<std::string>& used) {
  std::string base;
  bool changed = false;
  for (uint8_t b : name) {
    const bool lower = (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '_';
    if (lower) {
      base += static_cast<char>(b);
    } else {
      base += b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : '_';
      changed = true;
    }
  }
  if (base.size() > 40) base.resize(40), changed = true;
  // A chapter really named "index" needs no folding, yet must not take the summary's page, so it
  // gets a hash too.
  if (base.empty() || Reserved(base)) changed = true;
  if (changed) {
    // Hashes the original bytes, not `base`: "Menu" and "MENU" both fold to "menu" but normally
    // get different suffixes.
    char hash[12];
    std::snprintf(hash, sizeof hash, "-%08x", NameHash(name));
    base += hash;
  }
  std::string file = base + ".html";
  for (int n = 2; used.count(file); ++n) file = base + "-" + std::to_string(n) + ".html";
  used.insert(file);
  return file;
}

}  // namespace web

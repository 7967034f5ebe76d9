/*
 * Turns the words of the command line into settings in two passes. TakeProgramOptions first picks
 * out the dash options and leaves the other words, in order, in rest; SplitArguments and
 * ReadCommandLine then deal with the slash options and the start chapter. The first pass returns
 * its faults as text in error, while the second reports none: an unknown slash word simply counts
 * as a chapter name.
 */
#include "startup/command_line.h"

#include "screen/waits.h"

#ifndef LISEZMOI_VERSION
#define LISEZMOI_VERSION "0"
#endif

namespace startup {

namespace {

// Each argument is read into an 81-character buffer.
constexpr size_t kArgumentCapacity = 80;

// Leading decimal digits; a text without any converts to 0.
uint16_t ToUnsigned(std::string_view digits) {
  // The caller passes at most three characters, so the value stays within 999 and cannot wrap.
  uint16_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') break;
    value = static_cast<uint16_t>(value * 10 + (c - '0'));
  }
  return value;
}

}  // namespace

ProgramOptions TakeProgramOptions(std::span<const std::string> argv) {
  ProgramOptions o;
  bool options_ended = false;
  for (size_t i = 0; i < argv.size(); ++i) {
    const std::string& word = argv[i];
    if (options_ended) {
      o.rest.push_back(word);
    } else if (word == "--") {
      options_ended = true;
    } else if (word == "-h" || word == "--help") {
      o.help = true;
    } else if (word == "--version") {
      o.version = true;
    } else if (word == "-d" || word == "--document") {
      if (i + 1 >= argv.size()) {
        o.error = word + " attend un nom de fichier";
        return o;
      }
      // Steps over the file name, so that it is taken even when it begins with a dash.
      o.document = argv[++i];
    } else if (word.starts_with("--document=")) {
      o.document = word.substr(11);
    } else if (word.size() > 1 && word[0] == '-') {
      o.error = "option inconnue : " + word;
      return o;
    } else {
      o.rest.push_back(word);
    }
  }
  if (o.document && o.document->empty()) o.error = "le nom du document est vide";
  // Counts all the words, so --help given twice is refused too, and this message replaces the one
  // above.
  if ((o.help || o.version) && argv.size() > 1)
    o.error = std::string(o.help ? "--help" : "--version") + " ne prend pas d'autre mot";
  return o;
}

std::string UsageText() {
  return "usage : lisezmoi [-d FICHIER] [CHAPITRE] [/NB] [/CGA] [/Fnnn]\n"
         "        lisezmoi --help | --version\n";
}

std::string HelpHint() { return "Essayez « lisezmoi --help ».\n"; }

std::string HelpText() {
  return UsageText() +
         "\n"
         "Lit le document hypertexte que le programme porte, ou celui d'un fichier.\n"
         "\n"
         "  -d, --document FICHIER  lit le document de FICHIER (un programme DOS, un\n"
         "                          lecteur et son document, un document seul) ;\n"
         "                          l'emporte sur LISEZMOI_DOCUMENT\n"
         "  CHAPITRE                le chapitre ouvert en premier : son nom ou son titre,\n"
         "                          les majuscules à part (lisezmoi-dump --names FICHIER\n"
         "                          les liste)\n"
         "  /NB                     noir et blanc\n"
         "  /CGA                    copies d'écran synchronisées (sans effet ici)\n"
         "  /Fnnn                   le chapitre de fond nnn sous le premier chapitre\n"
         "  -h, --help              cette aide\n"
         "      --version           la version\n"
         "\n"
         "Les touches, la souris et les variables d'environnement sont décrites\n"
         "dans la page de manuel : man lisezmoi (man -l docs/man/lisezmoi.1 dans\n"
         "les sources).\n";
}

std::string VersionText() {
  return std::string("lisezmoi ") + LISEZMOI_VERSION + " (documents V" +
         std::string(state::kVersionText) + ")\n";
}

std::vector<std::string> SplitArguments(std::span<const std::string> argv) {
  std::vector<std::string> out;
  for (const std::string& word : argv) {
    // A slash further inside a word, as in A/B, does not split it.
    if (word.empty() || word[0] != '/') {
      out.push_back(word);
      continue;
    }
    size_t start = 0;
    while (start < word.size()) {
      // Searching from start + 1 skips the slash that opens the piece. For /CGA/NB, start 0 finds
      // 4 and gives /CGA; start 4 finds none, so the end, 7, gives /NB.
      size_t next = word.find('/', start + 1);
      if (next == std::string::npos) next = word.size();
      out.push_back(word.substr(start, next - start));
      start = next;
    }
  }
  return out;
}

// StartBackground is not reset here: it keeps the caller's value unless a /F word is read.
void ReadCommandLine(std::span<const std::string> arguments, state::Settings& settings) {
  settings.SnowFree = false;
  settings.MonoDisplay = false;
  settings.StartChapterName.Clear();
  for (const std::string& whole : arguments) {
    if (whole.empty()) break;
    std::string argument = whole.substr(0, kArgumentCapacity);
    // A word is first taken for the chapter name, and a recognised option clears it again below.
    // So INTRO /NB leaves no start chapter, while /NB INTRO leaves INTRO.
    settings.StartChapterName.Assign(argument);
    std::string upper = argument;
    for (char& c : upper) c = static_cast<char>(screen::Waits::UpperCase(static_cast<uint8_t>(c)));
    if (upper == "/CGA") {
      settings.SnowFree = true;
    } else if (upper == "/NB") {
      settings.MonoDisplay = true;
    } else if (upper.starts_with("/F")) {
      // Takes up to three characters after /F: /F12 gives 12, /F1234 gives 123, and /F alone gives
      // 0.
      settings.StartBackground = ToUnsigned(std::string_view(argument).substr(2, 3));
    } else {
      continue;  // a chapter name
    }
    settings.StartChapterName.Clear();
  }
}

}  // namespace startup

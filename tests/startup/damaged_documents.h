#pragma once
// Damaged documents: a small sound document and every kind of damage the
// document writer can make to it, each with what the reader does with it.
// The reader's damaged-document tests run them; the fuzz targets' seeds
// are written from them.
#include <functional>
#include <vector>

#include "tests/graphics/pcx_builder.h"
#include "tools/docwriter/docwriter.h"

namespace damaged {

using tools::ByteString;
using tools::Chapter;
using tools::DocumentPlan;

// A 16 x 4 picture in 256 colours.
inline ByteString SmallPicture() {
  graphics_test::PcxHeader h;
  h.xmax = 15;
  h.ymax = 3;
  h.bytes_per_line = 16;
  const std::vector<uint8_t> palette(768, 0x20);
  return graphics_test::Pcx(h, graphics_test::RunLengthCode(ByteString(16 * 4, 1)), &palette);
}

// A summary with buttons to a page, a pop-up, a picture and a script.
inline DocumentPlan Sample() {
  DocumentPlan plan;
  plan.chapters = {
      Chapter::Text("Sommaire")
          .Line("voir [Suite], [Note], [Image] et [Jeu]")
          .Line("fin du sommaire")
          .End(),
      Chapter::Text("Suite").Line("la suite").Line("et [Sommaire]").End(),
      Chapter::Text("Note", state::kKindPopup).Line("une note").End(),
      Chapter::Picture("Image", SmallPicture()),
      Chapter::Text("ErreurImage").Line("image refusée").End(),
      Chapter::Text("Jeu", state::kKindScript)
          .Line("CLS 31")
          .Line("ECRIT 5 12 112 un script")
          .Line("PAUSE")
          .End(),
  };
  return plan;
}

// What the reader does with a damaged document.
enum class Behaviour {
  kShown,    // shows what it reads; the quit prompt ends it
  kEnds,     // says what is wrong in its box, and ends
  kAltered,  // says the file holds no readable document: error 102
};

struct Damage {
  const char* what;
  std::function<void(DocumentPlan&)> damage;
  Behaviour behaviour;
  const char* box = "";  // a box it shows on the way
};

constexpr const char* kNoSummary = "Sommaire             n'est pas un chapitre défini";
constexpr const char* kNoKey =
    "Aucune clé ne donne un texte lisible : réglez LISEZMOI_SCRAMBLE_KEY";

// The sample's directory starts after the 59-byte header; each of its six
// records is 66 bytes long.
constexpr size_t kData = 59 + 6 * 66;

inline void Kind(DocumentPlan& p, size_t chapter, uint8_t kind) {
  p.chapters[chapter].record.PageKind = kind;
}

inline const Damage kDamages[] = {
    {"sound", [](DocumentPlan&) {}, Behaviour::kShown},
    {"cut in the header", [](DocumentPlan& p) { p.cut_at = 20; }, Behaviour::kAltered},
    {"cut in the directory", [](DocumentPlan& p) { p.cut_at = 59 + 70; }, Behaviour::kEnds,
     kNoSummary},
    {"cut in the summary's data", [](DocumentPlan& p) { p.cut_at = kData + 12; }, Behaviour::kEnds,
     kNoKey},
    {"cut in the last chapter", [](DocumentPlan& p) { p.cut_at = kData + 150; }, Behaviour::kShown},
    {"wrong banner", [](DocumentPlan& p) { p.banner = ByteString(state::AsBytes("AUTRE V9")); },
     Behaviour::kAltered},
    {"DirEnd below DirStart", [](DocumentPlan& p) { p.dir_end = 10; }, Behaviour::kEnds,
     kNoSummary},
    {"DirEnd past the end", [](DocumentPlan& p) { p.dir_end = 0xFFFFFF00; }, Behaviour::kEnds,
     kNoSummary},
    {"records pointing past the end",
     [](DocumentPlan& p) {
       for (Chapter& c : p.chapters) c.position = 0xFFFFFFF0;
     },
     Behaviour::kShown},
    {"records pointing into the directory",
     [](DocumentPlan& p) {
       for (Chapter& c : p.chapters) c.position = 60;
     },
     Behaviour::kEnds, kNoKey},
    {"unsorted names", [](DocumentPlan& p) { p.unsorted = true; }, Behaviour::kEnds, kNoSummary},
    {"duplicate names",
     [](DocumentPlan& p) { p.chapters[1].record.ChapterName = p.chapters[0].record.ChapterName; },
     Behaviour::kShown},
    {"frames with any coordinates",
     [](DocumentPlan& p) {
       const uint16_t wild[][4] = {{0, 0, 0, 0},
                                   {30, 90, 2, 1},
                                   {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
                                   {1, 1, 25, 80},
                                   {12, 40, 12, 40}};
       for (size_t i = 0; i < p.chapters.size(); ++i) {
         state::ChapterRecord& r = p.chapters[i].record;
         r.FrameTop = wild[i % 5][0], r.FrameLeft = wild[i % 5][1];
         r.FrameBottom = wild[i % 5][2], r.FrameRight = wild[i % 5][3];
         r.TitleRow = wild[i % 5][2], r.CounterColumn = wild[i % 5][3];
       }
     },
     Behaviour::kShown},
    {"kind letters other than T, N, E and I",
     [](DocumentPlan& p) { Kind(p, 1, 'Z'), Kind(p, 2, 0); }, Behaviour::kShown},
    {"a pop-up summary", [](DocumentPlan& p) { Kind(p, 0, state::kKindPopup); }, Behaviour::kShown},
    {"a script summary", [](DocumentPlan& p) { Kind(p, 0, state::kKindScript); }, Behaviour::kShown,
     "Erreur de syntaxe en ligne      2 du script de cet page."},
    {"a picture summary", [](DocumentPlan& p) { Kind(p, 0, state::kKindPicture); },
     Behaviour::kShown},
    {"a summary of an unknown kind", [](DocumentPlan& p) { Kind(p, 0, 'Q'); }, Behaviour::kEnds,
     "Le chapitre Sommaire ne peut pas être affiché."},
    {"a picture length past the end",
     [](DocumentPlan& p) { p.chapters[3].picture_length = 0xFFFFFF; }, Behaviour::kShown},
    {"a picture length of nothing", [](DocumentPlan& p) { p.chapters[3].picture_length = 0; },
     Behaviour::kShown},
    {"a picture length short of the picture",
     [](DocumentPlan& p) { p.chapters[3].picture_length = 140; }, Behaviour::kShown},
    {"script lines of nonsense",
     [](DocumentPlan& p) {
       Chapter script = Chapter::Text("Jeu", state::kKindScript);
       for (const char* line :
            {"CADRE 99999 -5 0 0", "ECRIT 300 300 300 loin", "SCROLL 0 0 0 0 0 0", "TEMPO 99999999",
             "CLS", "BOUTON", "CHARGE Absent", "IMPRIME", "DESTPRN", "SOURIS 7", "@@@@", "ECRIT"})
         script.Line(line);
       script.Line(std::string(300, 'E'));
       p.chapters[5] = script.End();
     },
     Behaviour::kShown, "du script de cet page."},
    {"chapters without end line",
     [](DocumentPlan& p) {
       for (Chapter& c : p.chapters)
         if (c.record.PageKind != state::kKindPicture) c.body.resize(c.body.size() - 2);
     },
     Behaviour::kShown},  // no key reads a chapter to its end, but the default reads text
    {"lines without NUL",
     [](DocumentPlan& p) {
       for (Chapter& c : p.chapters)
         if (c.record.PageKind != state::kKindPicture)
           for (uint8_t& b : c.body) b = b == 0 ? 'x' : b;
     },
     Behaviour::kEnds, kNoKey},
};

}  // namespace damaged

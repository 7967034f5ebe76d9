// Damaged documents in the whole reader, each kind of damage the document
// writer can make: the reader says what is wrong in a clear message and
// ends, or shows what it can read, and the quit prompt stays reachable.
// Under the sanitizers, nothing is written outside a buffer.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/graphics/pcx_builder.h"
#include "tests/startup/reader_fixture.h"

namespace startup {
namespace {

using namespace scan_codes;  // NOLINT: the key names read as in a script
using tools::ByteString;
using tools::Chapter;
using tools::DocumentPlan;

ByteString SmallPicture() {
  graphics_test::PcxHeader h;
  h.xmax = 15;
  h.ymax = 3;
  h.bytes_per_line = 16;
  const std::vector<uint8_t> palette(768, 0x20);
  return graphics_test::Pcx(h, graphics_test::RunLengthCode(ByteString(16 * 4, 1)), &palette);
}

// A summary with buttons to a page, a pop-up and a picture.
DocumentPlan Sample() {
  DocumentPlan plan;
  plan.chapters = {
      Page("Sommaire", {"voir [Suite], [Note] et [Image]", "fin du sommaire"}),
      Page("Suite", {"la suite", "et [Sommaire]"}),
      Page("Note", {"une note"}, state::kKindPopup),
      Chapter::Picture("Image", SmallPicture()),
      Page("ErreurImage", {"image refusée"}),
  };
  return plan;
}

struct Outcome {
  int code = -1;
  std::string message;            // the fatal error's line, if any
  std::set<std::string> screens;  // every screen the reader waited on
  bool stuck = false;             // still waiting once every key was used
};

// Runs the reader over the plan's document with keys that visit its
// chapters, answer any box, then ask to quit and confirm.
Outcome Read(const DocumentPlan& plan, std::optional<size_t> memory = std::nullopt) {
  ReaderFixture r({});
  EXPECT_EQ(tools::SaveDocument(r.path, plan), "");
  if (memory) r.pc.dos.SetMemoryLimit(*memory);
  Outcome o;
  int waits = 0;
  r.backend.SetWaitObserver([&](const platform::Machine& m) {
    if (++waits > 2000) throw std::runtime_error("the reader loops without reading its keys");
    o.screens.insert(platform::ScreenText(m));
  });
  r.backend.Char('\t').Char('\r').Char(27);
  r.backend.Char('\t').Char('\t').Char('\r').Char(27);
  r.backend.Extended(kCtrlPgDn).Char('\r').Extended(kPgDnKey).Extended(kEndKey).Char(27);
  r.backend.Extended(kCtrlHome).Char(27).Char(27);
  r.Quit();
  r.backend.Char(' ').Char('\r');
  r.Quit();
  // A summary that takes no command (a pop-up, a script) is left by Esc.
  r.backend.Char(27).Char('o').Char(27).Char('o');
  try {
    o.code = startup::RunProgram(r.pc, {}, &o.message);
  } catch (const platform::ScriptExhausted&) {
    o.stuck = true;
  }
  o.screens.insert(platform::ScreenText(r.pc));
  return o;
}

bool Saw(const Outcome& o, const std::string& text) {
  for (const std::string& s : o.screens)
    if (s.find(text) != std::string::npos) return true;
  return false;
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

// The sample's directory starts after the 59-byte header; each of its five
// records is 66 bytes long.
constexpr size_t kData = 59 + 5 * 66;

void Kind(DocumentPlan& p, size_t chapter, uint8_t kind) {
  p.chapters[chapter].record.PageKind = kind;
}

const Damage kDamages[] = {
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
         r.FrameTop = wild[i][0], r.FrameLeft = wild[i][1];
         r.FrameBottom = wild[i][2], r.FrameRight = wild[i][3];
         r.TitleRow = wild[i][2], r.CounterColumn = wild[i][3];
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
    {"chapters without end line",
     [](DocumentPlan& p) {
       for (Chapter& c : p.chapters)
         if (c.record.PageKind != state::kKindPicture) c.body.resize(c.body.size() - 2);
     },
     Behaviour::kEnds, kNoKey},
    {"lines without NUL",
     [](DocumentPlan& p) {
       for (Chapter& c : p.chapters)
         if (c.record.PageKind != state::kKindPicture)
           for (uint8_t& b : c.body) b = b == 0 ? 'x' : b;
     },
     Behaviour::kEnds, kNoKey},
};

TEST(DamagedDocument, EachDamageGetsAClearBehaviourAndTheReaderEnds) {
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.what);
    DocumentPlan plan = Sample();
    d.damage(plan);
    const Outcome o = Read(plan);
    ASSERT_FALSE(o.stuck) << "the reader still waits once every key, Alt-X and Esc, was read";
    if (*d.box) {
      EXPECT_TRUE(Saw(o, d.box)) << "the box: " << d.box;
    }
    switch (d.behaviour) {
      case Behaviour::kShown:
        EXPECT_TRUE(Saw(o, "Voulez-vous quitter ?"));
        break;
      case Behaviour::kEnds:
        EXPECT_FALSE(Saw(o, "Voulez-vous quitter ?"));
        break;
      case Behaviour::kAltered:
        EXPECT_EQ(o.code, 102);
        EXPECT_NE(o.message.find("ce fichier a été altéré"), std::string::npos) << o.message;
        continue;
    }
    EXPECT_EQ(o.code, 0);
    EXPECT_TRUE(Saw(o, "Merci d'avoir consulté ce document"));
  }
}

// A chapter of more empty lines than the memory holds, with the memory
// made small: the reader says so, shows what it holds and quits.
TEST(DamagedDocument, MoreLinesThanTheMemoryHolds) {
  DocumentPlan plan = Sample();
  Chapter& summary = plan.chapters[0];
  summary.body.clear();
  for (int i = 0; i < 20'000; ++i) summary.Line("");
  summary.End();
  const Outcome o = Read(plan, 64 * 1024);
  ASSERT_FALSE(o.stuck);
  EXPECT_TRUE(Saw(o, "Pas assez de mémoire !"));
  EXPECT_TRUE(Saw(o, "Voulez-vous quitter ?"));
  EXPECT_EQ(o.code, 0);
}

}  // namespace
}  // namespace startup

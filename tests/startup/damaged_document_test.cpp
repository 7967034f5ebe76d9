// Damaged documents in the whole reader, each kind of damage the document
// writer can make: the reader says what is wrong in a clear message and
// ends, or shows, prints and runs what it can read, and the quit prompt
// stays reachable.
// Under the sanitizers, nothing is written outside a buffer.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/print/memory_output.h"
#include "tests/startup/damaged_documents.h"
#include "tests/startup/reader_fixture.h"

namespace startup {
namespace {

using namespace scan_codes;  // NOLINT: the key names read as in a script
using namespace damaged;     // NOLINT: the sample, its damages and what they get

struct Outcome {
  int code = -1;
  std::string message;            // the fatal error's line, if any
  std::set<std::string> screens;  // every screen the reader waited on
  bool stuck = false;             // still waiting once every key was used
  std::string printed;            // what reached the outputs
};

// Runs the reader over the plan's document with keys that visit its
// chapters, answer any box, then ask to quit and confirm.
// With `key_set`, LISEZMOI_SCRAMBLE_KEY gives the key: no chapter is judged
// first, each is read as it is opened.
Outcome Read(const DocumentPlan& plan, std::optional<size_t> memory = std::nullopt,
             bool key_set = false) {
  ReaderFixture r({});
  EXPECT_EQ(tools::SaveDocument(r.path, plan), "");
  auto output = std::make_unique<print::MemoryOutput>();
  print::MemoryOutput& printed = *output;
  r.pc.SetOutputDevices(std::move(output));
  if (memory) r.pc.dos.SetMemoryLimit(*memory);
  if (key_set) r.pc.dos.SetEnvironment({"LISEZMOI_SCRAMBLE_KEY=" + std::to_string(plan.key)});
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
  // The summary printed, then extracted to a file (outputs in memory).
  r.backend.Extended(kAltP).Char('i').Extended(kAltE).Char('d').Type("sortie.txt").Char('\r');
  // The script; the boxes of its errors are answered.
  r.backend.Extended(kCtrlHome).Char('\t').Char('\t').Char('\t').Char('\t').Char('\r');
  for (int i = 0; i < 16; ++i) r.backend.Char(' ');
  r.backend.Char(27).Char(27);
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
  o.printed = printed.bytes;
  return o;
}

bool Saw(const Outcome& o, const std::string& text) {
  for (const std::string& s : o.screens)
    if (s.find(text) != std::string::npos) return true;
  return false;
}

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
        // Altered, or (with no banner left anywhere) no document at all.
        EXPECT_TRUE(o.message.find("ce fichier a été altéré") != std::string::npos ||
                    o.message.find("ne contient pas de document lisezmoi") != std::string::npos)
            << o.message;
        continue;
    }
    EXPECT_EQ(o.code, 0);
    EXPECT_TRUE(Saw(o, "Merci d'avoir consulté ce document"));
    // Its key given, the reader reads the damaged chapters themselves.
    const Outcome keyed = Read(plan, std::nullopt, true);
    ASSERT_FALSE(keyed.stuck) << "with the key given";
    EXPECT_EQ(keyed.code, 0);
    EXPECT_FALSE(Saw(keyed, kNoKey));
    if (std::string_view(d.box) == kNoKey) {
      EXPECT_TRUE(Saw(keyed, "Voulez-vous quitter ?"));
    }
  }
}

// Cut after any byte of its header and directory, and all along its data,
// the document still gets a clear end: error 102's message, or a box, or
// what it holds shown until the quit prompt.
TEST(DamagedDocument, CutAnywhere) {
  const size_t size = tools::WriteDocument(Sample()).bytes.size();
  for (size_t cut = 0; cut < size; cut += cut < kData + 66 ? 1 : 11) {
    SCOPED_TRACE("cut after " + std::to_string(cut) + " of " + std::to_string(size) + " bytes");
    DocumentPlan plan = Sample();
    plan.cut_at = cut;
    const Outcome o = Read(plan);
    ASSERT_FALSE(o.stuck);
    if (o.code == 102) {
      // Cut before its banner ends, the file holds none: it is no document.
      EXPECT_TRUE(o.message.find("ce fichier a été altéré") != std::string::npos ||
                  o.message.find("ne contient pas de document") != std::string::npos)
          << o.message;
    } else {
      ASSERT_EQ(o.code, 0);
      EXPECT_TRUE(Saw(o, "Voulez-vous quitter ?") || Saw(o, kNoSummary) || Saw(o, kNoKey) ||
                  Saw(o, "Le chapitre Sommaire ne peut pas être affiché."));
      EXPECT_TRUE(Saw(o, "Merci d'avoir consulté ce document"));
    }
  }
}

// The keys of the suite on the sound document: its summary printed and
// extracted, its script run.
TEST(DamagedDocument, TheSoundSampleIsPrintedExtractedAndItsScriptRun) {
  const Outcome o = Read(Sample());
  ASSERT_FALSE(o.stuck);
  EXPECT_TRUE(Saw(o, "un script"));
  const size_t summary = o.printed.find("fin du sommaire\r\n");
  EXPECT_NE(summary, std::string::npos) << o.printed;
  EXPECT_NE(o.printed.find("fin du sommaire\r\n", summary + 1), std::string::npos) << o.printed;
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

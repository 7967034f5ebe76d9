// Guessing the scrambling key from the first chapters: every key of a
// sound document guessed right, the default kept for a damaged one, random
// bytes refused.
#include "document/key_guess.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/document/document_fixture.h"

namespace document {
namespace {

using tools::Chapter;

KeyGuess GuessOf(const tools::DocumentPlan& plan) {
  testdoc::OpenedDocument doc(plan);
  EXPECT_TRUE(doc.opened);
  return JudgeKeys(FirstChapters(doc.dos, doc.vars.Document));
}

tools::ByteString RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  tools::ByteString bytes(n, 0);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

// What a document holds: accents and codes, a picture stored as it is, a
// chapter longer than the bytes judged, an empty one, and two chapters that
// share an end line as DOS-built documents do (the first ends where the
// second begins).
tools::DocumentPlan Varied() {
  Chapter summary = Chapter::Text("Sommaire");
  summary.Tag("TIT", "Le sommaire")
      .Line("Été, garçon, cœur : 1 2 3.")
      .Line(
          "\x0D\x1E"
          "colour\x09tab [Suite]");
  summary.End();
  Chapter long_one = Chapter::Text("Long");
  for (int i = 0; i < 800; ++i)
    long_one.Line("Ligne " + std::to_string(i) + " d'un long chapitre.");
  long_one.End();
  Chapter shared_first = Chapter::Text("Avant");
  shared_first.Line("sans ligne de fin à elle");
  Chapter shared_second = Chapter::Text("Apres");
  shared_second.End().Line("commence par la fin de l'autre").End();
  return testdoc::Plan({Chapter::Picture("Image", RandomBytes(3000, 7)), summary, long_one,
                        Chapter::Text("Vide").End(), shared_first, shared_second,
                        Chapter::Text("Note", state::kKindPopup).Line("une note").End()});
}

TEST(KeyGuess, EachOfThe256KeysIsGuessedRight) {
  for (int key = 0; key < 256; ++key) {
    tools::DocumentPlan plan = Varied();
    plan.key = static_cast<uint8_t>(key);
    const KeyGuess guess = GuessOf(plan);
    EXPECT_EQ(guess.judged, 6) << key;  // the picture is not judged
    EXPECT_EQ(guess.best, key);
    EXPECT_EQ(guess.ended[key], guess.judged) << key;
    EXPECT_TRUE(guess.Sure()) << key << ": next best " << int(guess.runner_up) << " with "
                              << guess.ended[guess.runner_up];
    const KeyDecision decision = DecideKey(guess);
    EXPECT_EQ(decision.key, key);
    EXPECT_EQ(decision.outcome,
              key == state::kDefaultScrambleKey ? KeyOutcome::kDefault : KeyOutcome::kGuessed)
        << key;
  }
}

TEST(KeyGuess, RandomBytesAreRefused) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    Chapter a = Chapter::Text("Sommaire"), b = Chapter::Text("Autre");
    a.body = RandomBytes(2000, seed);
    b.body = RandomBytes(40000, seed + 100);
    const KeyGuess guess = GuessOf(testdoc::Plan({a, b}));
    EXPECT_EQ(DecideKey(guess).outcome, KeyOutcome::kUnreadable)
        << "seed " << seed << ": key " << int(guess.best) << " reads " << guess.ended[guess.best];
  }
}

TEST(KeyGuess, TheDefaultStaysForADamagedDocumentOrNothingToJudge) {
  // One chapter lost its end line: the default still reads the other.
  Chapter sound = Chapter::Text("Sommaire");
  sound.Line("entier").End();
  Chapter damaged = Chapter::Text("Abime");
  damaged.Line("coupé");
  damaged.body += RandomBytes(500, 3);
  const KeyGuess guess = GuessOf(testdoc::Plan({sound, damaged}));
  EXPECT_EQ(guess.ended[state::kDefaultScrambleKey], 1);
  EXPECT_EQ(DecideKey(guess).outcome, KeyOutcome::kDefault);

  // Every chapter cut short: no key reads one to its end, but the default
  // reads text, so the document is read with it as before.
  Chapter cut = Chapter::Text("Sommaire"), cut2 = Chapter::Text("Suite");
  cut.Line("le début d'un sommaire coupé").Line("une deuxième ligne");
  cut2.Line("une suite sans fin de chapitre");
  const KeyGuess cut_guess = GuessOf(testdoc::Plan({cut, cut2}));
  EXPECT_TRUE(cut_guess.NoneReads());
  EXPECT_EQ(DecideKey(cut_guess).outcome, KeyOutcome::kDefault);

  // Pictures only, or no chapter at all: nothing tells another key.
  EXPECT_EQ(
      DecideKey(GuessOf(testdoc::Plan({Chapter::Picture("Image", RandomBytes(900, 5))}))).outcome,
      KeyOutcome::kDefault);
  EXPECT_EQ(DecideKey(GuessOf(testdoc::Plan({}))).outcome, KeyOutcome::kDefault);
}

}  // namespace
}  // namespace document

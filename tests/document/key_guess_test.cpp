// Guessing the scrambling key from the first chapters: every key of a
// sound document guessed right, the default kept for a damaged one, random
// bytes refused.
#include "document/key_guess.h"

#include <gtest/gtest.h>

#include <random>

#include "document/chapter_lines.h"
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

// The judge reads a chapter only with the keys that can end it; its counts
// are those of reading every chapter with each of the 256 keys, for sound
// chapters, chapters of few distinct bytes (lines and end lines by chance,
// 220-byte pieces among them) and long chapters with a tail.
TEST(KeyGuess, CountsAreThoseOfReadingWithEveryKey) {
  std::vector<StoredChapter> chapters;
  for (uint8_t key : {0x00, 0x9C, 0xFE, 0x55}) {
    tools::DocumentPlan plan = Varied();
    plan.key = key;
    testdoc::OpenedDocument doc(plan);
    for (StoredChapter& c : FirstChapters(doc.dos, doc.vars.Document)) chapters.push_back(c);
  }
  std::mt19937 random(11);
  for (int n = 0; n < 400; ++n) {
    StoredChapter c;
    const size_t size = 1 + random() % 700;
    const uint8_t base = static_cast<uint8_t>(random());
    for (size_t i = 0; i < size; ++i)
      c.bytes.push_back(n % 2 ? base ^ (random() % 3 == 0 ? kEndMark : 0)
                              : static_cast<uint8_t>(base + random() % 3));
    c.extent = random() % (size + 1);
    if (n % 5 == 0) {
      // A long chapter: its end line at the tail's start or 2 bytes in.
      const uint8_t k = static_cast<uint8_t>(random());
      c.tail = {k, static_cast<uint8_t>(k ^ kEndMark), k, static_cast<uint8_t>(k ^ kEndMark), k};
      c.tail[n % 2 ? 0 : 4] = static_cast<uint8_t>(k + 1);
      c.extent = size + 1000;
    }
    chapters.push_back(c);
  }
  // A chapter ended by a 220-byte end line without its NUL, that piece
  // ending at the extent or 1 or 2 bytes after it.
  for (size_t past = 0; past <= 2; ++past) {
    const uint8_t k = static_cast<uint8_t>(40 + past);
    StoredChapter c;
    c.bytes.assign(kMaxLinePiece + 10, static_cast<uint8_t>(k + 1));
    c.bytes[9] = k;  // the NUL of a first text line
    c.bytes[10] = k ^ kEndMark;
    c.bytes.resize(10 + kMaxLinePiece);
    c.extent = c.bytes.size() - past;
    chapters.push_back(c);
    EXPECT_TRUE(ReadsToItsEnd(c, k)) << past;
  }
  const KeyGuess guess = JudgeKeys(chapters);
  for (int key = 0; key < 256; ++key) {
    int ended = 0;
    for (const StoredChapter& c : chapters) ended += ReadsToItsEnd(c, static_cast<uint8_t>(key));
    EXPECT_EQ(guess.ended[key], ended) << key;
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

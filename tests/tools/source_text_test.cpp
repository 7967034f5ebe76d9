// The text of source lines: codes, characters of code page 850, buttons,
// the runs the compiler compresses, and the writer that gives back source
// text for any stored bytes.
#include <gtest/gtest.h>

#include <random>

#include "tools/authoring/source_chars.h"
#include "tools/authoring/text_compiler.h"
#include "tools/authoring/text_writer.h"
#include "tools/authoring/values.h"

namespace tools {
namespace {

// A plain literal ends at its first zero byte, so expected bytes that hold one are built another
// way: with an explicit length, or from a ByteString list as in the {0*é} row.
ByteString B(std::string_view s) { return ByteString(state::AsBytes(s)); }

// The context of a chapter line, with brackets as button markers. A default TextContext instead
// leaves text_line off, which lifts the rules on how a line may start.
TextContext Line(bool compress = true) {
  TextContext c;
  c.markers = {'[', ']'};
  c.compress = compress;
  c.text_line = true;
  return c;
}

// Copies the compiler's settings field by field, because the writer must know whether its text
// will be compressed again: that decides when it has to write {} or a counted code.
WriteContext Writing(const TextContext& c) {
  WriteContext w;
  w.markers = c.markers;
  w.compress = c.compress;
  w.text_line = c.text_line;
  return w;
}

// Literals are split after escapes such as \x82 because a following c would be read as another hex
// digit. Counted codes keep their run however short, so {2*}} gives FF 02 }, while literal
// characters need four. 300 signs become 255 and 45 (2Dh); 257 become 255 and two plain ones, too
// few for a second run.
TEST(SourceText, CodesCharactersAndButtonsCompileToTheirBytes) {
  struct Case {
    std::string source;
    ByteString bytes;
    bool compress = true;
  } cases[] = {
      {"Décor à l'été", B("D\x82"
                          "cor \x85 l'\x82t\x82")},
      {"{{x}}", B("{x}")},
      {"{1E}jaune{1f}", B("\x0D\x1E"
                          "jaune\x0D\x1F")},
      {"{yellow on blue}{white}{lightgrey on red}", B("\x0D\x1E\x0D\x0F\x0D\x47")},
      {"{0D}{00}", B("\x0D\x0D\x0D\x0D\x0D\x01")},
      {"a{tab}b\tc", B("a\tb\tc")},
      {"{5*=}{3*x41}{2*}}{9*x}{0*é}", B("\xFF\x05=\xFF\x03"
                                        "A\xFF\x02}\xFF\x09x") +
                                          ByteString{0xFF, 0, 0x82}},
      {"{x41}{xff}", B("A\xFF")},
      {"[Le décor|Décor] et [Aide]", B("[Le d\x82"
                                       "cor\xF0"
                                       "D\x82"
                                       "cor] et [Aide]")},
      {"a|b [x|y|z] |", B("a|b [x\xF0y|z] |")},
      // Runs of a literal character are compressed from four on, in pieces
      // of 255; codes and {} part them; button markers never are.
      {"a======b", B("a\xFF\x06=b")},
      {"a======b", B("a======b"), false},
      {"===", B("===")},
      {"=={}==", B("====")},
      {"=={x3D}==", B("=====")},
      {"[[[[[]]]]]", B("[[[[[]]]]]")},
      {std::string(300, '='), B("\xFF\xFF=\xFF\x2D=")},
      {std::string(257, '='), B("\xFF\xFF===")},
      {"{}", B("")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    CompiledText t = CompileText(c.source, Line(c.compress));
    // ASSERT leaves the whole test at the first source that fails to compile, so later rows do not
    // run.
    ASSERT_FALSE(t.error) << t.error->message;
    EXPECT_EQ(t.bytes, c.bytes);
  }
}

// Plain ASCII text is taken a stretch at a time; where a stretch ends, and
// where it meets a character taken on its own, the bytes are those of one
// character at a time.
TEST(SourceText, StretchesOfPlainTextMeetTheirNeighboursAsSingleCharacters) {
  struct Case {
    std::string source;
    ByteString bytes;
    Markers markers = {'[', ']'};
  } cases[] = {
      {"ab====[x]====", B("ab\xFF\x04=[x]\xFF\x04=")},
      {"ab====]", B("ab\xFF\x04=]")},
      {"xx===={{", B("xx\xFF\x04={")},
      {"====}}}}}}}}=", B("\xFF\x04=\xFF\x04}=")},
      {"ab====\u00E9====", B("ab\xFF\x04=\x82\xFF\x04=")},
      {"a===b====c=====", B("a===b\xFF\x04=c\xFF\x05=")},
      // A character written as its nearest equivalent lengthens the
      // stretch of the same character after it, and the other way round.
      {"\u2019'''x", B("\xFF\x04'x")},
      {"..\u2026", B("\xFF\x05.")},
      // A colour code's attribute byte is not plain text, whatever it is.
      {"{x0D}AAAAA", B("\x0D\xFF\x05"
                       "A")},
      {"{xFF}abcd", B("\xFF"
                      "abcd")},
      // A line may start with what a stretch stops at.
      {"|a|b", B("|a|b")},
      {"[a|b]c", B("[a\xF0"
                   "b]c")},
      {"{{====", B("{\xFF\x04=")},
      // Markers that are plain characters elsewhere are never compressed.
      {"a====b;;;;", B("a====b;;;;"), {'=', ';'}},
      {"<<<<a", B("\xFF\x04<a"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    TextContext context = Line();
    context.markers = c.markers;
    CompiledText t = CompileText(c.source, context);
    ASSERT_FALSE(t.error) << t.error->message;
    EXPECT_EQ(t.bytes, c.bytes);
    const CompiledText back = CompileText(WriteText(t.bytes, Writing(context)), context);
    EXPECT_EQ(back.bytes, c.bytes);
  }
}

TEST(SourceText, ErrorsNameTheirColumn) {
  struct Case {
    const char* source;
    // Counted from 1 in characters, not in UTF-8 bytes: in the row é{x4 the brace is column 2
    // although é takes two bytes. For a bad code it is the column of the opening brace.
    size_t column;
    const char* message;
  } cases[] = {
      {"neige ☃", 7, "U+2603 \"☃\" has no place in code page 850"},
      {"ab\u00AD", 3, "F0h in code page 850"},
      {"a\x01", 2, "control character U+0001"},
      {"x{unknown}", 2, "unknown code {unknown}"},
      {"a}b", 2, "a lone \"}\""},
      {"é{x4", 2, "without its \"}\""},
      {"{300*a}", 1, "at most 255"},
      {"{5*a", 1, "{count*character}"},
      {"{x00}", 1, "NUL"},
      {"a{xG1}", 2, "{x..} takes two hex digits"},
      {"{3*x4g}", 1, "{count*character}"},
      {"\u25A0 fin", 1, "ends the chapter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    CompiledText t = CompileText(c.source, Line());
    // Must stop here when there is no error, since the next lines dereference it.
    ASSERT_TRUE(t.error);
    EXPECT_EQ(t.error->column, c.column);
    EXPECT_NE(t.error->message.find(c.message), std::string::npos) << t.error->message;
  }
  // The same {x00} that a text line refuses is accepted once allow_nul is set.
  TextContext names;
  names.allow_nul = true;
  EXPECT_EQ(CompileText("a{x00}", names).bytes, B(std::string_view("a\0", 2)));
  EXPECT_FALSE(CompileText("\u25A0 fin", {}).error) << "only a chapter line may not start so";
}

// The writer picks the shortest form that compiles back: 28h (40) double lines are typed out,
// since compression makes the same run again. A 0Dh or FFh sequence cut off by the end of the line
// has no code of its own and comes out as {x..}.
TEST(SourceText, WriterReadsLikeItsAuthor) {
  struct Case {
    ByteString bytes;
    const char* source;
  } cases[] = {
      {B("  \xFF\x28\xCD fin"), "  ════════════════════════════════════════ fin"},
      {B("\x0D\x1E"
         "jaune\x0D\x0D\x0D\x0D\x0D\x01"),
       "{1E}jaune{0D}{00}"},
      {B("[Le d\x82"
         "cor\xF0"
         "D\x82"
         "cor] |"),
       "[Le décor|Décor] |"},
      {B("[a|b]"), "[a{x7C}b]"},
      {B("a======b"), "a==={}===b"},  // stored as it is: kept from compression
      {B("\xFF\x02=="), "{2*=}="},    // a run of two, then one more
      {B("{}\t\x01"), "{{}}{tab}{x01}"},
      {B("@home"), "{x40}home"},
      {B(":: x"), "{x3A}: x"},
      {B("fin  "), "fin  {}"},
      {B("a\x0D"), "a{x0D}"},
      {B("a\xFF\x05"), "a{xFF}{x05}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(WriteText(c.bytes, Writing(Line())), c.source);
  }
}

// Whatever a line holds, its source compiles back to it.
TEST(SourceText, WrittenSourceCompilesBackToTheSameBytes) {
  // The fixed seed gives the same 3000 lines on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  // Half the pieces draw from these bytes, which lead sequences, mark buttons or have a meaning in
  // source text; uniform random bytes would seldom put them side by side.
  static constexpr uint8_t kOften[] = {0x0D, 0x09, 0xFF, 0xF0, 0xFE, '[', ']',  '|',
                                       ' ',  '{',  '}',  ':',  '@',  '=', 0x82, 0x01};
  TextContext contexts[4] = {Line(true), Line(false), {}, {}};
  contexts[3].allow_nul = true;
  for (int i = 0; i < 3000; ++i) {
    ByteString bytes;
    size_t pieces = rng() % 10;
    for (size_t p = 0; p < pieces; ++p) {
      uint8_t b = rng() % 2 ? kOften[rng() % sizeof kOften] : static_cast<uint8_t>(rng());
      // Only the fourth context allows NUL, so elsewhere a zero is replaced.
      if (b == 0 && i % 4 != 3) b = 'z';
      // A third of the pieces are runs of 1 to 300, long enough to pass the 255 that one count
      // byte can hold.
      bytes.append(rng() % 3 == 0 ? 1 + rng() % 300 : 1, b);
    }
    const TextContext& c = contexts[i % 4];
    WriteContext w = Writing(c);
    // Goes with allow_nul in contexts[3]; both sides must agree for the bytes to come back.
    w.name = i % 4 == 3;
    std::string source = WriteText(bytes, w);
    CompiledText back = CompileText(source, c);
    ASSERT_FALSE(back.error) << source << ": " << back.error->message;
    ASSERT_EQ(back.bytes, bytes) << source;
    // Only text lines must not start so; the writer escapes the first character, as in {x40}home.
    // An empty source passes, as substr(0, n) of it is empty.
    if (c.text_line) {
      EXPECT_NE(source.substr(0, 1), "@");
      EXPECT_NE(source.substr(0, 2), "::");
    }
  }
}

TEST(SourceText, EveryCharacterOfABytesGivesThatByteBack) {
  int characters = 0;
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<uint8_t>(b);
    const std::optional<char32_t> c = LiteralChar(byte);
    if (!c) continue;
    ++characters;
    EXPECT_EQ(LiteralByte(*c), byte) << b;
  }
  EXPECT_GT(characters, 200);
  EXPECT_FALSE(LiteralByte(U'\u4E2D'));  // no byte shows it
  EXPECT_FALSE(LiteralByte(0x10FFFF));
}

TEST(SourceText, HexIsUpperCaseAndPaddedToItsDigits) {
  const std::pair<std::pair<unsigned, int>, std::string_view> cases[] = {
      {{0, 2}, "00"},     {{0xA, 2}, "0A"},       {{0x1F, 2}, "1F"}, {{0x11E, 2}, "11E"},
      {{0x1E, 4}, "001E"}, {{0xFFFFFFFF, 2}, "FFFFFFFF"}, {{0, 0}, "0"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(Hex(in.first, in.second), out);
}

}  // namespace
}  // namespace tools

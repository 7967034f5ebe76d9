/*
 * Feeds raw terminal byte strings to the input parser and compares the key, mouse, reply or
 * ignored event that comes out with hand-written expectations. Small builders make the expected
 * events, and tables of byte strings paired with events go through one shared routine, which also
 * tries each shorter prefix of a row. Inputs that hold several events, or that end early, are
 * decoded as a stream or by single calls instead, because the table routine accepts just one whole
 * event per row. The closing tests cover held mouse buttons, other encodings and code pages, extra
 * key strings and terminfo lookups.
 */
#include "platform/terminal/input_parser.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "platform/pc/mouse_driver.h"
#include "platform/terminal/terminfo.h"

namespace platform {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of KeyStroke. The conversions to int make the byte-sized fields print as numbers rather than raw
// characters, and std::dec puts the stream back for whatever is printed next.
void PrintTo(const KeyStroke& k, std::ostream* os) {
  *os << "Key(" << int{k.character} << ", 0x" << std::hex << int{k.scan} << ", " << int{k.shift}
      << std::dec << ")";
}
}  // namespace platform

namespace platform::terminal {

// Prints only the part that the kind selects, since the other parts carry nothing for that event.
// It must sit in the namespace of ParsedInput for GoogleTest to pick it up in failure messages.
void PrintTo(const ParsedInput& in, std::ostream* os) {
  switch (in.kind) {
    case ParsedInput::Kind::kKey:
      PrintTo(in.key, os);
      break;
    case ParsedInput::Kind::kMouse:
      *os << "Mouse(action " << int(in.mouse.action) << ", button " << int{in.mouse.button} << ", "
          << in.mouse.column << ", " << in.mouse.row << ", flags " << int{in.mouse.flags} << ")";
      break;
    case ParsedInput::Kind::kIgnored:
      *os << "Ignored";
      break;
    case ParsedInput::Kind::kReply:
      *os << "Reply(kind " << int(in.reply.kind) << ", sixels " << in.reply.sixels << ", ok "
          << in.reply.ok << ", 256 colours " << in.reply.palette_256 << ")";
      break;
  }
}

namespace {

using Action = MouseReport::Action;
using Status = ParseResult::Status;

// Builds an expected key event and leaves the mouse part value-initialised. A plain character has
// scan 0, as in Key('a', 0), while Enter carries both values, as in Key(13, 0x1C).
ParsedInput Key(uint8_t character, uint8_t scan, uint8_t shift = 0) {
  return {ParsedInput::Kind::kKey, KeyStroke{character, scan, shift}, {}};
}
// Keys without a character, such as arrows, function keys and Alt with a letter, are told apart by
// scan code alone, so the character is fixed at 0.
ParsedInput Ext(uint8_t scan, uint8_t shift = 0) { return Key(0, scan, shift); }
ParsedInput Mouse(Action action, uint8_t button, int column, int row, uint8_t flags = 0) {
  return {ParsedInput::Kind::kMouse, {}, MouseReport{action, button, column, row, flags}};
}
// A default-constructed ParsedInput is the expected result for bytes that are used up without
// giving a key, mouse event or reply.
const ParsedInput kIgnored{};

// The bytes are held in a std::string so that a row can contain a NUL. Such a row needs the length
// constructor, because a plain "\0" literal would convert to an empty string.
struct Case {
  std::string bytes;
  ParsedInput expected;
};

class Parser : public ::testing::Test {
 protected:
  Glyphs glyphs{CodePage::k850, false};
  // Members are initialised in declaration order, so glyphs has to stay above the parser that is
  // built from it. GoogleTest makes a new fixture for each test, so no parser state passes from
  // one test to another.
  InputParser parser{glyphs};

  // Each row is one whole event: decoded from all of its bytes, with or
  // without the escape delay gone, and every shorter prefix waits for more
  // (or, once the delay is gone, still makes progress).
  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE("input \"" + Escaped(c.bytes) + "\"");
      for (bool expired : {false, true}) {
        ParseResult r = parser.Parse(c.bytes, expired);
        // A failed ASSERT returns from Check at once, so the later rows of that table go
        // unchecked, yet the test that called Check carries on.
        ASSERT_EQ(r.status, Status::kEvent);
        EXPECT_EQ(r.used, c.bytes.size());
        EXPECT_EQ(r.input, c.expected);
      }
      // Starts at 1 because empty input gives kNotMine, not kNeedMore. For ESC [ A the prefixes
      // are ESC and ESC [, and both must wait. A sequence that begins a longer one, such as ESC O
      // or ESC P, therefore cannot be a row here and is tested through ParseAll.
      for (size_t n = 1; n < c.bytes.size(); ++n) {
        std::string_view prefix(c.bytes.data(), n);
        EXPECT_EQ(parser.Parse(prefix, false).status, Status::kNeedMore)
            << "prefix " << Escaped(prefix);
        ParseResult late = parser.Parse(prefix, true);
        EXPECT_EQ(late.status, Status::kEvent)
            << "prefix " << Escaped(prefix) << " after the delay";
        // Using at least one byte is what lets a caller that loops over the input come to an end.
        EXPECT_GE(late.used, 1u);
      }
    }
  }

  // Decodes a whole stream as the backend does once input has stopped.
  std::vector<ParsedInput> ParseAll(std::string_view bytes) {
    std::vector<ParsedInput> out;
    while (!bytes.empty()) {
      ParseResult r = parser.Parse(bytes, true);
      EXPECT_EQ(r.status, Status::kEvent);
      // EXPECT_EQ does not stop the loop, so without this break a result that used no bytes would
      // repeat forever.
      if (r.used == 0) break;
      out.push_back(r.input);
      bytes.remove_prefix(r.used);
    }
    return out;
  }
};

// A control byte is the letter's code less 0x60, so Ctrl-C is 0x63 - 0x60 = 3, with the scan code
// of the C key. Bytes 8, 9 and 13 are the exceptions: they count as Backspace, Tab and Enter
// without kCtrl, while 10 remains Ctrl-J. Other characters are decoded from UTF-8 and then mapped
// to the code page: C3 A9 is U+00E9, which is 0x82 in code page 850.
TEST_F(Parser, CharactersAndControlKeys) {
  Check({
      {"a", Key('a', 0)},
      {"Z", Key('Z', 0)},
      {"\r", Key(13, 0x1C)},
      {"\t", Key(9, 0x0F)},
      {"\x7f", Key(8, 0x0E)},         // Backspace as most terminals send it
      {"\x08", Key(8, 0x0E)},         // and as the others do
      {"\x03", Key(3, 0x2E, kCtrl)},  // Ctrl-C is a key like the others
      {"\x01", Key(1, 0x1E, kCtrl)},
      {"\x1a", Key(26, 0x2C, kCtrl)},
      {"\n", Key(10, 0x24, kCtrl)},
      {std::string(1, '\0'), Ext(0x03, kCtrl)},
      {"\xc3\xa9", Key(0x82, 0)},      // é
      {"\xc3\xb8", Key(0x9B, 0)},      // ø: the C1 byte of CSI, as a character
      {"\xe2\x96\x92", Key(0xB1, 0)},  // ▒
      {"\xe2\x82\xac", kIgnored},      // € is not in code page 850: dropped
      {"\xff", kIgnored},              // not UTF-8
  });
}

// One key may arrive as ESC [ with a letter, ESC O with a letter, or ESC [ with a number and a
// tilde, and all forms must give the same scan code. Home, for example, has four rows here that
// all end in 0x47.
TEST_F(Parser, CursorAndEditingKeysInEveryForm) {
  Check({
      {"\x1b[A", Ext(0x48)},
      {"\x1bOA", Ext(0x48)},
      {"\x1b[B", Ext(0x50)},
      {"\x1bOB", Ext(0x50)},
      {"\x1b[C", Ext(0x4D)},
      {"\x1b[D", Ext(0x4B)},
      {"\x1bOD", Ext(0x4B)},
      {"\x1b[H", Ext(0x47)},
      {"\x1bOH", Ext(0x47)},
      {"\x1b[1~", Ext(0x47)},
      {"\x1b[7~", Ext(0x47)},
      {"\x1b[F", Ext(0x4F)},
      {"\x1bOF", Ext(0x4F)},
      {"\x1b[4~", Ext(0x4F)},
      {"\x1b[8~", Ext(0x4F)},
      {"\x1b[5~", Ext(0x49)},
      {"\x1b[6~", Ext(0x51)},
      {"\x1b[2~", Ext(0x52)},
      {"\x1b[3~", Ext(0x53)},
      {"\x1b[Z", Ext(0x0F, kLeftShift)},
      {"\x1b\t", Ext(0x0F, kLeftShift)},  // Shift-Tab on the Linux console
      {"\x1bOM", Key(13, 0x1C)},          // keypad Enter in application mode
      {"\x1bOp", Key('0', 0)},
  });
}

// The modifier parameter is 1 plus a bit sum of Shift 1, Alt 2 and Ctrl 4, so 2, 3 and 5 are the
// single modifiers. Each modifier moves F1 to F10 to another run of scan codes: Shift adds 0x19,
// Ctrl 0x23 and Alt 0x2D, so F1 at 0x3B becomes 0x54, 0x5E or 0x68. F11 and F12 add 2, 4 and 6
// instead. The numbers before the tilde have gaps: 15 is F5 but 17 is F6, and 21 is F10 but 23 is
// F11.
TEST_F(Parser, FunctionKeysInEveryForm) {
  Check({
      {"\x1bOP", Ext(0x3B)},
      {"\x1bOQ", Ext(0x3C)},
      {"\x1bOR", Ext(0x3D)},
      {"\x1bOS", Ext(0x3E)},
      {"\x1b[11~", Ext(0x3B)},
      {"\x1b[12~", Ext(0x3C)},
      {"\x1b[13~", Ext(0x3D)},
      {"\x1b[14~", Ext(0x3E)},
      {"\x1b[[A", Ext(0x3B)},
      {"\x1b[[B", Ext(0x3C)},
      {"\x1b[[E", Ext(0x3F)},
      {"\x1b[15~", Ext(0x3F)},
      {"\x1b[17~", Ext(0x40)},
      {"\x1b[18~", Ext(0x41)},
      {"\x1b[19~", Ext(0x42)},
      {"\x1b[20~", Ext(0x43)},
      {"\x1b[21~", Ext(0x44)},
      {"\x1b[23~", Ext(0x85)},
      {"\x1b[24~", Ext(0x86)},
      {"\x1b[1;2P", Ext(0x54, kLeftShift)},
      {"\x1b[1;5P", Ext(0x5E, kCtrl)},
      {"\x1b[1;3P", Ext(0x68, kAlt)},
      {"\x1bO2P", Ext(0x54, kLeftShift)},  // old xterm: modifier without the 1
      {"\x1b[15;2~", Ext(0x58, kLeftShift)},
      {"\x1b[21;5~", Ext(0x67, kCtrl)},
      {"\x1b[21;3~", Ext(0x71, kAlt)},
      {"\x1b[23;2~", Ext(0x87, kLeftShift)},
      {"\x1b[24;2~", Ext(0x88, kLeftShift)},
      {"\x1b[23;5~", Ext(0x89, kCtrl)},
      {"\x1b[24;5~", Ext(0x8A, kCtrl)},
      {"\x1b[23;3~", Ext(0x8B, kAlt)},
      {"\x1b[24;3~", Ext(0x8C, kAlt)},
      // rxvt: Shift as $, Ctrl as ^, shifted F3-F10 as the VT220's F13-F20.
      {"\x1b[11^", Ext(0x5E, kCtrl)},
      {"\x1b[23$", Ext(0x87, kLeftShift)},
      {"\x1b[25~", Ext(0x56, kLeftShift)},
      {"\x1b[34~", Ext(0x5D, kLeftShift)},
  });
}

// Shift keeps the plain scan code and only sets the flag, while Ctrl and Alt switch to codes of
// their own: Up is 0x48, 0x8D with Ctrl and 0x98 with Alt. Parameter 7 is 1 + 2 + 4, Alt and Ctrl
// together, and 9 is 1 + 8, Meta. In the short rxvt forms, ESC [ a is Shift but ESC O a is Ctrl.
TEST_F(Parser, ModifiedCursorKeys) {
  Check({
      {"\x1b[1;2A", Ext(0x48, kLeftShift)},   {"\x1b[1;2B", Ext(0x50, kLeftShift)},
      {"\x1b[a", Ext(0x48, kLeftShift)},      {"\x1b[b", Ext(0x50, kLeftShift)},  // rxvt
      {"\x1b[6;5~", Ext(0x76, kCtrl)},        {"\x1b[5;5~", Ext(0x84, kCtrl)},
      {"\x1b[1;5H", Ext(0x77, kCtrl)},        {"\x1b[1;5F", Ext(0x75, kCtrl)},
      {"\x1b[1;5D", Ext(0x73, kCtrl)},        {"\x1b[1;5C", Ext(0x74, kCtrl)},
      {"\x1b[1;5A", Ext(0x8D, kCtrl)},        {"\x1b[1;5B", Ext(0x91, kCtrl)},
      {"\x1bOa", Ext(0x8D, kCtrl)},           {"\x1b[5^", Ext(0x84, kCtrl)},
      {"\x1b[7^", Ext(0x77, kCtrl)},  // rxvt
      {"\x1b[1;3H", Ext(0x97, kAlt)},         {"\x1b[1;3A", Ext(0x98, kAlt)},
      {"\x1b[5;3~", Ext(0x99, kAlt)},         {"\x1b[1;3D", Ext(0x9B, kAlt)},
      {"\x1b[1;3C", Ext(0x9D, kAlt)},         {"\x1b[1;3F", Ext(0x9F, kAlt)},
      {"\x1b[1;3B", Ext(0xA0, kAlt)},         {"\x1b[6;3~", Ext(0xA1, kAlt)},
      {"\x1b[2;3~", Ext(0xA2, kAlt)},         {"\x1b[3;3~", Ext(0xA3, kAlt)},
      {"\x1b[1;9A", Ext(0x98, kAlt)},          // Meta counts as Alt
      {"\x1b[1;7A", Ext(0x98, kAlt | kCtrl)},  // Alt ranks over Ctrl
      {"\x1b\x1b[A", Ext(0x98, kAlt)},         // ESC before the key's sequence
      {"\x1b\x1b[6~", Ext(0xA1, kAlt)},       {"\x1b\x1bOP", Ext(0x68, kAlt)},
  });
}

// Alt drops the character where the key has an Alt scan code; é has none, so it keeps 0x82 and
// gains the flag. The two protocols order their numbers differently: ESC [ 99;5u gives the code
// and then the modifier, ESC [ 27;5;99~ the modifier and then the code.
TEST_F(Parser, AltWithEditingKeysAndKeyProtocols) {
  Check({
      {"\x1b\x7f", Ext(0x0E, kAlt)},
      {"\x1b\r", Ext(0x1C, kAlt)},
      {"\x1bX", Ext(0x2D, kAlt | kLeftShift)},
      {"\x1b-", Ext(0x82, kAlt)},
      {"\x1b\xc3\xa9", Key(0x82, 0, kAlt)},
      {"\x1b[99;5u", Key(3, 0x2E, kCtrl)},  // CSI-u Ctrl-C
      {"\x1b[13;3u", Ext(0x1C, kAlt)},
      {"\x1b[9;2u", Ext(0x0F, kLeftShift)},
      {"\x1b[97;2u", Key('A', 0, kLeftShift)},
      {"\x1b[233u", Key(0x82, 0)},             // é by code point
      {"\x1b[27;5;99~", Key(3, 0x2E, kCtrl)},  // modifyOtherKeys
  });
}

// Alt with every letter and digit, in the three forms a terminal may use.
TEST_F(Parser, AltLettersAndDigitsGiveTheirScanCodes) {
  // Keys are listed in keyboard order because scan codes rise by one along a row: e is at index 2
  // of the first string, so it gets 0x10 + 2 = 0x12.
  struct Row {
    const char* keys;
    uint8_t first_scan;
  };
  const Row rows[] = {
      {"qwertyuiop", 0x10}, {"asdfghjkl", 0x1E}, {"zxcvbnm", 0x2C}, {"123456789", 0x78}};
  // The literal is split because a hex escape takes in every hex digit that follows, so "\x1b0"
  // would be read as one oversized escape.
  std::vector<Case> cases = {
      {"\x1b"
       "0",
       Ext(0x81, kAlt)}};
  for (const Row& row : rows) {
    for (int i = 0; row.keys[i]; ++i) {
      const char c = row.keys[i];
      const ParsedInput expected = Ext(static_cast<uint8_t>(row.first_scan + i), kAlt);
      const std::string code = std::to_string(int{c});
      cases.push_back({std::string("\x1b") + c, expected});
      cases.push_back({"\x1b[" + code + ";3u", expected});
      cases.push_back({"\x1b[27;3;" + code + "~", expected});
    }
  }
  Check(cases);
  // These expectations spell out the scan codes as literals, so they hold the table's arithmetic
  // to account, and they show that Alt with a letter needs no wait for the delay.
  EXPECT_EQ(parser.Parse("\x1bx", false).input, Ext(0x2D, kAlt));
  EXPECT_EQ(parser
                .Parse("\x1b"
                       "e",
                       false)
                .input,
            Ext(0x12, kAlt));
  EXPECT_EQ(parser.Parse("\x1bi", false).input, Ext(0x17, kAlt));
}

// The low two bits of the button code give left, middle, right or none; 4 is Shift, 8 Alt, 16
// Ctrl, 32 motion and 64 the wheel. So 20 is 16 + 4, a left press with Ctrl and Shift, and 35 is
// 32 + 3, motion with no button. A final M is a press and m a release. The X10 form sends three
// bytes, each 32 too high: space, * and % are 0, 10 and 5. Columns and rows count from 1, so a 0
// is dropped.
TEST_F(Parser, MouseReports) {
  Check({
      {"\x1b[<0;10;5M", Mouse(Action::kPress, kLeftButton, 10, 5)},
      {"\x1b[<0;10;5m", Mouse(Action::kRelease, kLeftButton, 10, 5)},
      {"\x1b[<1;3;4M", Mouse(Action::kPress, kMiddleButton, 3, 4)},
      {"\x1b[<2;80;25M", Mouse(Action::kPress, kRightButton, 80, 25)},
      {"\x1b[<32;11;5M", Mouse(Action::kMotion, kLeftButton, 11, 5)},
      {"\x1b[<35;11;5M", Mouse(Action::kMotion, 0, 11, 5)},
      {"\x1b[<64;3;3M", Mouse(Action::kWheelUp, 0, 3, 3)},
      {"\x1b[<65;3;3M", Mouse(Action::kWheelDown, 0, 3, 3)},
      {"\x1b[<20;3;3M", Mouse(Action::kPress, kLeftButton, 3, 3, kLeftShift | kCtrl)},
      {"\x1b[<8;200;40M", Mouse(Action::kPress, kLeftButton, 200, 40, kAlt)},
      {"\x1b[M *%", Mouse(Action::kPress, kLeftButton, 10, 5)},  // X10: values + 32
      {"\x1b[M\"!!", Mouse(Action::kPress, kRightButton, 1, 1)},
      {"\x1b[M#*%", Mouse(Action::kRelease, 0, 10, 5)},  // code 3: all up
      {"\x1b[M`!!", Mouse(Action::kWheelUp, 0, 1, 1)},
      {"\x1b[<66;1;1M", kIgnored},   // horizontal wheel
      {"\x1b[<128;1;1M", kIgnored},  // extra buttons
      {"\x1b[<0;0;1M", kIgnored},
  });
}

TEST(MouseButtons, HeldAfterFollowsPressesReleasesAndResyncs) {
  auto report = [](Action a, uint8_t button) { return MouseReport{a, button, 1, 1, 0}; };
  uint8_t held = HeldAfter(0, report(Action::kPress, kLeftButton));
  held = HeldAfter(held, report(Action::kPress, kRightButton));
  EXPECT_EQ(held, kLeftButton | kRightButton);
  // Only the named button is cleared; a release with button 0 names none and so clears them all.
  EXPECT_EQ(HeldAfter(held, report(Action::kRelease, kLeftButton)), kRightButton);
  EXPECT_EQ(HeldAfter(held, report(Action::kRelease, 0)), 0) << "X10 release: every button up";
  EXPECT_EQ(HeldAfter(held, report(Action::kWheelDown, 0)), held);
  EXPECT_EQ(HeldAfter(0, report(Action::kMotion, kLeftButton)), kLeftButton)
      << "a drag shows a press missed";
  // Motion reports also correct the held state: one with no button means that a release was
  // missed.
  EXPECT_EQ(HeldAfter(held, report(Action::kMotion, 0)), 0);
}

// Check requires the whole length to be used, so no tail of an unknown sequence can turn up as
// typed text.
TEST_F(Parser, UnknownSequencesAreDroppedWhole) {
  Check({
      {"\x1b[99~", kIgnored},
      {"\x1b[200~", kIgnored},  // bracketed paste marker
      {"\x1b[>0;95;0c", kIgnored},
      {"\x1b[12;40R", kIgnored},  // cursor position report
      {"\x1b[I", kIgnored},       // focus in
      {"\x1b[1;5X", kIgnored},
      {"\x1bOZ", kIgnored},
      {"\x1b[[Z", kIgnored},
  });
  EXPECT_EQ(ParseAll("\x1b[1;\x03"
                     "a"),
            (std::vector<ParsedInput>{kIgnored, Key(3, 0x2E, kCtrl), Key('a', 0)}))
      << "a control byte breaks off a sequence and counts on its own";
  // Two hundred digits overflow any built-in integer, yet the sequence must still end at its tilde
  // as one ignored event and leave x as a key.
  EXPECT_EQ(ParseAll("\x1b[" + std::string(200, '7') + "~x"),
            (std::vector<ParsedInput>{kIgnored, Key('x', 0)}));
}

TEST_F(Parser, TerminalRepliesAreTakenWholeAndAreNeverKeys) {
  auto reply = [](TerminalReply::Kind kind, bool sixels, bool ok, bool palette_256 = false) {
    ParsedInput in;
    in.kind = ParsedInput::Kind::kReply;
    // The 256-colour flag is set in a separate step after the first three fields.
    in.reply = TerminalReply{kind, sixels, ok};
    in.reply.palette_256 = palette_256;
    return in;
  };
  using R = TerminalReply::Kind;
  Check({
      {"\x1b[?1;2c", reply(R::kDeviceAttributes, false, false)},
      {"\x1b[?63;1;2;4;6;9;15;16;22;28c", reply(R::kDeviceAttributes, true, false)},
      {"\x1b[?64;44c", reply(R::kDeviceAttributes, false, false)},  // 44 is not 4
      {"\x1b[?4c", reply(R::kDeviceAttributes, true, false)},
      {"\x1b_Gi=31;OK\x1b\\", reply(R::kKittyGraphics, false, true)},
      {"\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\", reply(R::kKittyGraphics, false, false)},
      {"\x1b_other\x1b\\", kIgnored},
      // XTVERSION answers: xterm and tmux take 256 colours whatever TERM says.
      {"\x1bP>|XTerm(379)\x1b\\", reply(R::kVersion, false, false, true)},
      {"\x1bP>|tmux 3.3a\x1b\\", reply(R::kVersion, false, false, true)},
      {"\x1bP>|kitty(0.26.5)\x1b\\", reply(R::kVersion, false, false, false)},
      {"\x1bP1$r0m\x1b\\", kIgnored},
  });
  // ESC _ and ESC P also open terminal replies, so they are complete as Alt keys only once the
  // delay has passed.
  EXPECT_EQ(ParseAll("\x1b_"), (std::vector<ParsedInput>{Key('_', 0, kAlt)}))
      << "ESC _ with nothing after it is Alt + underscore";
  EXPECT_EQ(parser.Parse("\x1bP>|XTerm(3", false).status, Status::kNeedMore)
      << "a version answer cut by a read waits for its end";
  EXPECT_EQ(ParseAll("\x1bP"), (std::vector<ParsedInput>{Key(0, 0x19, kAlt | kLeftShift)}))
      << "ESC P with nothing after it is Alt + P";
}

TEST_F(Parser, LoneEscapeWaitsForTheDelay) {
  EXPECT_EQ(parser.Parse("\x1b", false).status, Status::kNeedMore);
  ParseResult r = parser.Parse("\x1b", true);
  ASSERT_EQ(r.status, Status::kEvent);
  EXPECT_EQ(r.used, 1u);
  EXPECT_EQ(r.input, Key(27, 0x01));

  // A second ESC may begin an Alt form of a key sequence, such as ESC ESC [ A, so the pair has to
  // wait too.
  EXPECT_EQ(parser.Parse("\x1b\x1b", false).status, Status::kNeedMore);
  EXPECT_EQ(ParseAll("\x1b\x1b"), (std::vector<ParsedInput>{Key(27, 0x01), Key(27, 0x01)}));
  // Here the first ESC is a key by itself and the second joins x as Alt-X, giving two events from
  // three bytes.
  EXPECT_EQ(ParseAll("\x1b\x1bx"), (std::vector<ParsedInput>{Key(27, 0x01), Ext(0x2D, kAlt)}));
  // ESC [ and ESC O alone, the delay gone, were Alt with the character.
  EXPECT_EQ(ParseAll("\x1b["), (std::vector<ParsedInput>{Ext(0x1A, kAlt)}));
  EXPECT_EQ(ParseAll("\x1bO"), (std::vector<ParsedInput>{Ext(0x18, kAlt | kLeftShift)}));
  EXPECT_EQ(parser.Parse("", true).status, Status::kNotMine);
}

TEST_F(Parser, SplitUtf8WaitsThenIsDroppedWhenCut) {
  // The lead byte tells how many bytes to expect: C3 starts a pair and E2 a group of three, so
  // both inputs are one byte short.
  EXPECT_EQ(parser.Parse("\xc3", false).status, Status::kNeedMore);
  EXPECT_EQ(parser.Parse("\xe2\x96", false).status, Status::kNeedMore);
  EXPECT_EQ(ParseAll("\xe2\x96"), std::vector<ParsedInput>{kIgnored});
  // The letter a cannot continue a UTF-8 character, so only C3 is dropped and the letter survives
  // as a key.
  EXPECT_EQ(ParseAll("\xc3"
                     "a"),
            (std::vector<ParsedInput>{kIgnored, Key('a', 0)}));
}

TEST(ParserEncodings, Latin1InputAndCodePage437) {
  Glyphs g850(CodePage::k850, true);
  InputParser latin1(g850, false);
  // E9 is a whole character in Latin-1, but in UTF-8 it would start a three-byte group and the
  // parser would wait.
  EXPECT_EQ(latin1.Parse("\xe9", false).input, Key(0x82, 0)) << "é in Latin-1";
  Glyphs g437(CodePage::k437, false);
  InputParser cp437(g437);
  EXPECT_EQ(cp437.Parse("\xc3\xa9", false).input, Key(0x82, 0));
  EXPECT_EQ(cp437.Parse("\xc3\xb8", false).input, kIgnored) << "ø is not in code page 437";
  EXPECT_EQ(cp437.Parse("\xe2\x95\x92", false).input, Key(0xD5, 0)) << "╒ is only in 437";
}

TEST(ParserExtraKeys, TerminfoStringsFillInUnknownSequences) {
  Glyphs glyphs(CodePage::k850, false);
  InputParser parser(glyphs, true,
                     {{"\x1b[31z", KeyStroke{0, 0x3B, 0}}, {"\x1b[A", KeyStroke{0, 0x99, 0}}});
  ParseResult r = parser.Parse("\x1b[31zq", false);
  // Only the five bytes of the extra sequence are used, so q stays for the next call.
  EXPECT_EQ(r.used, 5u);
  EXPECT_EQ(r.input, Ext(0x3B));
  EXPECT_EQ(parser.Parse("\x1b[A", false).input, Ext(0x48)) << "the built-in tables come first";
}

TEST(Terminfo, ReadsTheKeyStringsOfAKnownTerminalOnly) {
  TerminfoFacts xterm = ReadTerminfo("xterm-256color", -1);
  // The remaining xterm checks make sense only if the entry was found, so this stops the test on a
  // machine whose terminal database lacks it.
  ASSERT_TRUE(xterm.found);
  EXPECT_EQ(xterm.colors, 256);
  bool has_f1 = false;
  for (const ExtraKey& k : xterm.keys)
    has_f1 |= k.sequence == "\x1bOP" && k.key == KeyStroke{0, 0x3B, 0};
  EXPECT_TRUE(has_f1);
  EXPECT_TRUE(xterm.bce && xterm.csr && xterm.ech && xterm.rep);
  EXPECT_FALSE(ReadTerminfo("vt100", -1).bce);
  TerminfoFacts unknown = ReadTerminfo("no-such-terminal-here", -1);
  EXPECT_FALSE(unknown.found);
  EXPECT_TRUE(unknown.keys.empty());
}

}  // namespace
}  // namespace platform::terminal

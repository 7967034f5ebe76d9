// The end-to-end harness against small programs: the shell and e2e_probe,
// which echoes every input read as one line "#<n> <bytes>".
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>

#include "tests/e2e/dec_mode_scanner.h"
#include "tests/e2e/vterm_session.h"

namespace e2e {
namespace {

// The path comes from a macro that the build has to define.
constexpr const char* kProbe = E2E_PROBE;
constexpr const char* kShell = "/bin/sh";

// Runs `script` with /bin/sh -c.
testing::AssertionResult StartShell(VtermSession& s, const std::string& script,
                                    const EnvOverrides& env = {}) {
  return s.Start(kShell, {"-c", script}, env);
}

// Runs sh's printf on `format` (octal escapes such as \033 work there).
testing::AssertionResult StartPrintf(VtermSession& s, const std::string& format) {
  // The "sh" fills $0 and the format arrives as $1. Passed as an argument and not pasted into the
  // script, it needs no quoting for the shell.
  return s.Start(kShell, {"-c", "printf \"$1\"", "sh", format});
}

// A probe in raw mode, ready for input.
testing::AssertionResult StartProbe(VtermSession& s, const std::vector<std::string>& args = {},
                                    WindowSize size = {}) {
  testing::AssertionResult started = s.Start(kProbe, args, {}, size);
  // Returned as it is, so that the caller sees why the start failed and not a later timeout on
  // READY.
  if (!started) return started;
  return s.WaitForText("READY");
}

// Everything the probe has echoed, its line prefixes removed.
std::string Echoed(const VtermSession& s) {
  // Rows that do not begin with '#', such as READY, are skipped. The echo writes a space in the
  // input as \x20, so the first space in a row is the one after the number. Joining the rows makes
  // the result independent of how the input was divided into reads.
  std::string out;
  for (int row = 1; row <= s.Size().rows; ++row) {
    std::string line = s.Row(row);
    if (line.starts_with("#")) out += line.substr(line.find(' ') + 1);
  }
  return out;
}

std::string Message(const testing::AssertionResult& r) { return r.message(); }

TEST(HarnessStart, ChildEnvironmentIsOursWithTerminalSettingsAndOverrides) {
  ::setenv("E2E_INHERITED", "yes", 1);
  ::setenv("E2E_REMOVED", "yes", 1);
  // An override of nullopt removes a variable and a string sets it. The script's ${NAME-unset}
  // prints "unset" for a missing variable but not for an empty one, so a removal that merely
  // blanked the value would fail.
  VtermSession s;
  ASSERT_TRUE(
      StartShell(s,
                 "echo \"T=$TERM L=$LANG A=${LC_ALL-unset} I=$E2E_INHERITED "
                 "R=${E2E_REMOVED-unset} N=$E2E_ADDED\"",
                 {{"LC_ALL", std::nullopt}, {"E2E_REMOVED", std::nullopt}, {"E2E_ADDED", "1"}}));
  EXPECT_TRUE(s.WaitForText("T=xterm-256color L=C.UTF-8 A=unset I=yes R=unset N=1"));
  EXPECT_EQ(s.WaitForExit(), ExitStatus::Code(0));
  ::unsetenv("E2E_INHERITED");
  ::unsetenv("E2E_REMOVED");
}

TEST(HarnessStart, FailsClearlyWhenTheProgramCannotRun) {
  VtermSession s;
  // The failure to execute has to come back from Start itself, with the system's reason, and not
  // as an exit status later on.
  testing::AssertionResult r = s.Start("/nonexistent/program");
  EXPECT_FALSE(r);
  EXPECT_NE(Message(r).find("cannot execute /nonexistent/program: No such file"), std::string::npos)
      << Message(r);
}

TEST(HarnessScreen, TextColoursAttributesAndCursorReadBack) {
  // The script puts coloured words on row 1, moves to row 3, column 5 for the box characters and
  // hides the cursor last. Waiting for the text alone could read the screen before the cursor is
  // hidden, hence the wait for the exit too.
  VtermSession s;
  ASSERT_TRUE(StartPrintf(s,
                          "\\033[31mred\\033[0m \\033[1;97;44mbold\\033[0m "
                          "\\033[38;2;1;2;3;48;5;200mrgb\\033[0m \\033[7;5mrb\\033[0m\\a\\n"
                          "\\033[3;5Hé┌─┐\\033[?25l"));
  ASSERT_TRUE(s.WaitForTextAt(3, 5, "é┌─┐"));
  EXPECT_EQ(s.WaitForExit(), ExitStatus::Code(0));

  EXPECT_EQ(s.Row(1), "red bold rgb rb");
  EXPECT_EQ(s.Row(2), "");
  // Three cells from column 4 are one blank, é and ┌. Columns count characters here, not UTF-8
  // bytes.
  EXPECT_EQ(s.TextAt(3, 4, 3), " é┌") << "blanks kept, one cell per character";
  EXPECT_EQ(s.Screen().substr(0, 17), "red bold rgb rb\n\n");

  // The words on row 1 start at columns 1 (red), 5 (bold), 10 (rgb) and 14 (rb). SGR 31 is palette
  // entry 1, 97 is bright white, entry 15, and 44 is entry 4 as a background.
  CellInfo red = s.Cell(1, 1);
  EXPECT_EQ(red.text, "r");
  EXPECT_EQ(red.fg, Color::Indexed(1));
  EXPECT_EQ(red.bg, Color::Default());
  EXPECT_FALSE(red.bold);
  CellInfo bold = s.Cell(1, 5);
  EXPECT_TRUE(bold.bold);
  EXPECT_EQ(bold.fg, Color::Indexed(15));
  EXPECT_EQ(bold.bg, Color::Indexed(4));
  CellInfo rgb = s.Cell(1, 10);
  EXPECT_EQ(rgb.fg, Color::Rgb(1, 2, 3));
  EXPECT_EQ(rgb.bg, Color::Indexed(200));
  CellInfo reversed = s.Cell(1, 14);
  EXPECT_TRUE(reversed.reverse);
  EXPECT_TRUE(reversed.blink);
  // Reverse video is reported as a flag; the colours themselves are not swapped.
  EXPECT_EQ(reversed.fg, Color::Default());
  EXPECT_EQ(s.Cell(1, 4).bg, Color::Default()) << "SGR 0 ends the colour";

  EXPECT_EQ(s.CursorRow(), 3);
  // Four characters written from column 5 leave the cursor at column 9.
  EXPECT_EQ(s.CursorCol(), 9);
  EXPECT_FALSE(s.CursorVisible());
  EXPECT_EQ(s.BellCount(), 1);
}

struct KeyCase {
  const char* name;
  std::function<void(VtermSession&)> send;
  std::string echoed;  // as the probe shows it
};

TEST(HarnessInput, EachKeyArrivesAsItsBytesInOneRead) {
  const KeyCase cases[] = {
      {"Ctrl+PageDown", [](VtermSession& s) { s.SendKey(VTERM_KEY_PAGEDOWN, VTERM_MOD_CTRL); },
       "\\e[6;5~"},
      {"Shift+Tab", [](VtermSession& s) { s.SendKey(VTERM_KEY_TAB, VTERM_MOD_SHIFT); }, "\\e[Z"},
      {"Alt+x", [](VtermSession& s) { s.SendUnichar('x', VTERM_MOD_ALT); }, "\\ex"},
      {"Ctrl+a", [](VtermSession& s) { s.SendUnichar('a', VTERM_MOD_CTRL); }, "\\x01"},
      {"F1", [](VtermSession& s) { s.SendKey(static_cast<VTermKey>(VTERM_KEY_FUNCTION(1))); },
       "\\eOP"},
      {"Enter", [](VtermSession& s) { s.SendKey(VTERM_KEY_ENTER); }, "\\x0d"},
      {"text", [](VtermSession& s) { s.SendText("é a"); }, "\\xc3\\xa9\\x20a"},
      {"raw bytes", [](VtermSession& s) { s.SendBytes("\x1b[M !!"); }, "\\e[M\\x20!!"},
  };
  // One probe serves the whole table, so the read number grows by one with each key and its echo
  // lands one row lower.
  VtermSession s;
  ASSERT_TRUE(StartProbe(s));
  int line = 1;
  for (const KeyCase& c : cases) {
    c.send(s);
    std::string expected = "#";
    expected += std::to_string(line) + " " + c.echoed;
    int row = line + 1;  // the probe's first row says READY
    // The next key is not sent before this echo is on the screen. Otherwise two keys could reach
    // the probe in a single read, and the numbers and rows after that would be off.
    ASSERT_TRUE(s.WaitUntil([&] { return s.Row(row) == expected; },
                            "row " + std::to_string(row) + " to read " + expected))
        << c.name;
    ++line;
  }
  // Byte 4, Ctrl+D, makes the probe leave.
  s.SendBytes("\x04");
  EXPECT_EQ(s.WaitForExit(), ExitStatus::Code(0));
}

TEST(HarnessInput, MouseReportsArriveInSgrEncoding) {
  VtermSession s;
  ASSERT_TRUE(StartProbe(s, {"--mouse"}));
  EXPECT_EQ(s.Props().mouse, VTERM_PROP_MOUSE_DRAG);
  // The mouse calls take column before row, unlike Cell and TextAt, so Click(10, 5) reports 10;5.
  // In the first number, button 1 is 0, button 3 is 2 and button 4 is 64; a drag adds 32 and Ctrl
  // adds 16. A final M is a press or a movement and m a release.
  const std::pair<std::function<void()>, std::string> steps[] = {
      {[&] { s.Click(10, 5); }, "\\e[<0;10;5M\\e[<0;10;5m"},
      {[&] { s.MousePress(3, 4); }, "\\e[<0;3;4M"},
      {[&] { s.MouseMove(12, 6); }, "\\e[<32;12;6M"},  // a drag
      {[&] { s.MouseRelease(12, 6); }, "\\e[<0;12;6m"},
      {[&] { s.MouseMove(20, 7); }, ""},  // no button held: nothing in drag mode
      {[&] { s.Click(80, 25, 3); }, "\\e[<2;80;25M\\e[<2;80;25m"},
      {[&] { s.MousePress(1, 1, 4); }, "\\e[<64;1;1M"},  // wheel up
      {[&] { s.MousePress(2, 2, 1, VTERM_MOD_CTRL); }, "\\e[<16;2;2M"},
  };
  std::string expected;
  for (const auto& [step, echoed] : steps) {
    step();
    expected += echoed;
    // The whole echo so far is compared, since a click's press and release may arrive in one read
    // or in two. The step that should send nothing passes at once; a stray report from it would
    // make the next comparison fail.
    ASSERT_TRUE(s.WaitUntil([&] { return Echoed(s) == expected; }, "the echo " + expected));
  }
  s.SendBytes("\x04");
  EXPECT_EQ(s.WaitForExit(), ExitStatus::Code(0));
  EXPECT_EQ(s.Props().mouse, VTERM_PROP_MOUSE_NONE);
  // False and not nullopt: the probe switched the SGR encoding on and then off again before it
  // left.
  EXPECT_EQ(s.LastDecMode(1006), false);
}

TEST(HarnessInput, MouseFailsClearlyUnlessTheProgramEnabledSgrReports) {
  VtermSession off;
  ASSERT_TRUE(StartProbe(off));
  // The failure is the expected result here: the macro passes if the call raises one non-fatal
  // failure containing this text.
  EXPECT_NONFATAL_FAILURE(off.Click(1, 1), "the program has not enabled mouse reports");

  VtermSession x10;
  // Mode 1000 turns on click reports but leaves their encoding at the old one, as mode 1006 is not
  // requested.
  ASSERT_TRUE(StartPrintf(x10, "\\033[?1000h"));
  EXPECT_EQ(x10.WaitForExit(), ExitStatus::Code(0));
  EXPECT_EQ(x10.Props().mouse, VTERM_PROP_MOUSE_CLICK);
  EXPECT_NONFATAL_FAILURE(x10.MousePress(1, 1), "not their SGR encoding");
}

TEST(HarnessExit, CodesAndSignalsComeBack) {
  // The last script kills its own shell, which must come back as a signal and not as an exit code.
  const std::pair<const char*, ExitStatus> cases[] = {
      {"exit 0", ExitStatus::Code(0)},
      {"exit 3", ExitStatus::Code(3)},
      {"kill -TERM $$", ExitStatus::Signal(SIGTERM)},
  };
  for (const auto& [script, expected] : cases) {
    VtermSession s;
    ASSERT_TRUE(StartShell(s, script));
    EXPECT_EQ(s.WaitForExit(), expected) << script;
    EXPECT_FALSE(s.Running());
  }
}

TEST(HarnessExit, PrimaryScreenAndTerminalAreReadableAfterTheAlternateScreen) {
  VtermSession s;
  ASSERT_TRUE(StartProbe(s, {"--alt", "--mouse", "--exit", "7"}));
  EXPECT_TRUE(s.Props().altscreen);
  // The size in the probe's greeting is the session's default, 25 rows by 80 columns.
  EXPECT_EQ(s.Row(1), "READY 25x80");
  EXPECT_EQ(s.Screen().find("BEFORE"), std::string::npos) << "the alternate screen covers it";
  // With the alternate screen and the mouse on, the properties have to differ from the start.
  // Without this check, their equality after the exit would prove little.
  EXPECT_NE(s.Props(), s.PropsAtStart());

  s.SendBytes("\x04");
  EXPECT_EQ(s.WaitForExit(), ExitStatus::Code(7));
  EXPECT_EQ(s.Row(1), "BEFORE");
  EXPECT_EQ(s.Row(2), "AFTER");
  EXPECT_EQ(s.Screen().find("READY"), std::string::npos);
  EXPECT_EQ(s.Props(), s.PropsAtStart());
  // The comparison that follows means something only if the terminal settings were really read.
  ASSERT_TRUE(s.TermiosAtStart().valid);
  EXPECT_EQ(s.TermiosAfterExit(), s.TermiosAtStart());
}

TEST(HarnessExit, TermiosAfterExitShowsLineSettingsLeftBehind) {
  VtermSession s;
  // The shell changes the line settings and exits without restoring them, so the two snapshots
  // must differ.
  ASSERT_TRUE(StartShell(s, "stty raw -echo"));
  EXPECT_EQ(s.WaitForExit(), ExitStatus::Code(0));
  ASSERT_TRUE(s.TermiosAfterExit().valid);
  EXPECT_NE(s.TermiosAfterExit(), s.TermiosAtStart());
}

TEST(HarnessWait, TimesOutCleanlyWithTheScreenInTheMessage) {
  VtermSession s;
  ASSERT_TRUE(StartProbe(s));
  // The steady clock is not moved by changes to the system time. The wait must last at least the
  // 40 ms asked for, and the loose upper limit of a second leaves room for a busy machine.
  auto start = std::chrono::steady_clock::now();
  testing::AssertionResult r = s.WaitForText("never shown", 40);
  auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(r);
  EXPECT_NE(Message(r).find("timed out after 40 ms waiting for the text \"never shown\""),
            std::string::npos)
      << Message(r);
  EXPECT_NE(Message(r).find("  1 |READY 25x80 "), std::string::npos) << Message(r);
  EXPECT_GE(elapsed, std::chrono::milliseconds(40));
  EXPECT_LT(elapsed, std::chrono::milliseconds(1000));

  // A timeout has a status of its own, apart from exit codes and signals, and the program goes on
  // running.
  EXPECT_EQ(s.WaitForExit(20), ExitStatus::TimedOut());
  EXPECT_TRUE(s.Running()) << "the destructor kills it";
}

// The probe marks itself ready after READY and after each echo, each mark
// cut in two by a pause.
TEST(HarnessWait, ReadyNeedsAMarkSinceTheLastInputOnTheScreenAskedFor) {
  VtermSession s;
  ASSERT_TRUE(StartProbe(s, {"--ready"}));
  ASSERT_TRUE(s.WaitForReady("READY"));
  // A mark that the emulator printed would change the first row or spill into the second.
  EXPECT_EQ(s.Row(1), "READY 25x80") << "the mark never reaches the screen";
  EXPECT_EQ(s.Row(2), "");
  s.SendText("a");
  ASSERT_TRUE(s.WaitForReady("#1 a"));
  s.SendText("b");
  // The only mark after "b" comes with its echo: the one before does not
  // count, though its screen had no "#2".
  testing::AssertionResult r = s.WaitForReady(
      [](const std::string& screen) { return screen.find("#2") == std::string::npos; },
      "a screen without the second echo", 300);
  EXPECT_FALSE(r);
  EXPECT_NE(Message(r).find("waiting for input on a screen without the second echo"),
            std::string::npos)
      << Message(r);
  // The echo did arrive, so the wait failed because of the screen it asked for and not because the
  // probe was slow.
  EXPECT_EQ(s.Row(3), "#2 b");
  s.SendBytes("\x04");
  EXPECT_EQ(s.WaitForExit(), ExitStatus::Code(0));
}

TEST(HarnessWait, FailsAtOnceWhenTheProgramHasGone) {
  VtermSession s;
  ASSERT_TRUE(StartShell(s, "echo gone; exit 4"));
  auto start = std::chrono::steady_clock::now();
  // The limit is 10 seconds, so returning within 2 shows that the wait ended when the terminal
  // closed and did not run out.
  testing::AssertionResult r = s.WaitForText("never shown", 10000);
  EXPECT_FALSE(r);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
  EXPECT_NE(Message(r).find("the program closed its terminal before the text \"never shown\""),
            std::string::npos)
      << Message(r);
  EXPECT_NE(Message(r).find("|gone "), std::string::npos) << Message(r);
}

TEST(HarnessResize, ReachesTheProgramAndTheEmulator) {
  VtermSession s;
  // The starting size differs from the default, so the greeting proves that the size given to
  // Start reached the program.
  ASSERT_TRUE(StartProbe(s, {}, {30, 100}));
  EXPECT_EQ(s.Row(1), "READY 30x100");
  s.Resize(25, 80);
  // Each new size is awaited before the next resize, because two in quick succession could reach a
  // program as one.
  EXPECT_TRUE(s.WaitForText("SIZE 25x80"));
  s.Resize(40, 120);
  EXPECT_TRUE(s.WaitForText("SIZE 40x120"));
  EXPECT_EQ(s.Size(), (WindowSize{40, 120}));
  EXPECT_TRUE(s.WaitForTextAt(1, 1, "READY 30x100"));
  // The far corner exists in the emulator after the resize and is blank.
  EXPECT_EQ(s.Cell(40, 120).text, " ");
}

TEST(DecModeScanner, FollowsPrivateModesSplitAnywhere) {
  const std::string stream =
      "a\x1b[?1000;1006hb\x1b[?1000l"  // set two, reset one
      "\x1b[4h"                        // ANSI mode, not private
      "\x1b[?25\x1b[?7h"               // an ESC abandons "?25"
      "\x1b[?9\x18h"                   // so does CAN
      "\x1b[?2004$p";                  // a mode request, not a setting
  // The stream is cut at each position in turn, both ends included, with a fresh scanner each
  // time. The result must not depend on the cut, not even between an ESC and its '['.
  for (size_t split = 0; split <= stream.size(); ++split) {
    DecModeScanner scanner;
    scanner.Feed(std::string_view(stream).substr(0, split));
    scanner.Feed(std::string_view(stream).substr(split));
    EXPECT_EQ(scanner.Last(1000), false) << split;
    EXPECT_EQ(scanner.Last(1006), true) << split;
    EXPECT_EQ(scanner.Last(7), true) << split;
    for (int untouched : {4, 25, 9, 2004})
      EXPECT_EQ(scanner.Last(untouched), std::nullopt) << split;
  }
}

}  // namespace
}  // namespace e2e

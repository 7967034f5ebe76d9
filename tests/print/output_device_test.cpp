// This system's print outputs: which names are devices, files appended to
// and never truncated, files that cannot be written, and a serial port (a
// pseudo-terminal standing in for it) taking raw bytes.
#include "platform/output/output_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "document/line_store.h"
#include "tests/print/print_fixture.h"

namespace print {
namespace {

// Passes the bytes as they stand, so a name written with code page escapes arrives unconverted.
platform::ByteView Name(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(ClassifyDeviceName, OnlyTheExactNamesInAnyCaseAreDevices) {
  struct Case {
    std::string_view name;
    platform::DeviceKind kind;
    int port;
  };
  using K = platform::DeviceKind;
  // A COM name counts from one and its port from zero, so "COM4" expects 3; printers and files
  // expect port 0. The near misses fix the limits: COM without a digit, LPT3 and COM5 beyond the
  // accepted numbers, an extension, a leading space and the empty name are all files.
  const Case cases[] = {
      {"PRN", K::kPrinter, 0},  {"prn", K::kPrinter, 0},  {"Lpt", K::kPrinter, 0},
      {"lpt1", K::kPrinter, 0}, {"LPT2", K::kPrinter, 0}, {"com1", K::kSerial, 0},
      {"COM4", K::kSerial, 3},  {"CoM3", K::kSerial, 2},  {"COM", K::kFile, 0},
      {"T1", K::kFile, 0},      {"LPT3", K::kFile, 0},    {"COM5", K::kFile, 0},
      {"PRN.TXT", K::kFile, 0}, {" PRN", K::kFile, 0},    {"LPT-LPT1", K::kFile, 0},
      {"", K::kFile, 0},
  };
  for (const Case& c : cases) {
    const platform::DeviceName d = platform::ClassifyDeviceName(Name(c.name));
    // The quotes make the empty name and the leading space visible in a failure message.
    EXPECT_EQ(d.kind, c.kind) << "\"" << c.name << "\"";
    EXPECT_EQ(d.port, c.port) << "\"" << c.name << "\"";
  }
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A chapter extracted through this system's devices, from a folder of the
// test's own.
struct SystemFixture : PrintFixture {
  std::string dir;
  platform::OutputSettings settings;

  SystemFixture() {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/lisezmoi_print_XXXXXX";
    dir = ::mkdtemp(pattern);
    state::ChapterDescriptor& c = vars.Page.CurrentChapter;
    // With these marks the stored "[ici]" is a button, which the extract is expected to show as
    // "{ici}".
    c.ButtonOpen = '[', c.ButtonClose = ']';
    const std::string lines[] = {"\x82t\x82 [ici]", "\xC9\xCD\xBB"};
    // The size plus one takes in the null that c_str() guarantees, so each line is stored with its
    // terminator.
    for (const std::string& l : lines)
      document::AppendLine(vars.Page, reinterpret_cast<const uint8_t*>(l.c_str()), l.size() + 1);
    // The 0xFE line closes the chapter but is not counted: three lines are appended and LineCount
    // is 2.
    const uint8_t end[2] = {0xFE, 0};
    document::AppendLine(vars.Page, end, 2);
    vars.Page.View.LineCount = 2;
  }
  ~SystemFixture() {
    document::ReleaseLines(vars.Page);
    [[maybe_unused]] int rc = std::system(("rm -rf " + dir).c_str());
  }
  // Extracts to `device` (code page bytes); the message shown, if any.
  std::string Extract(std::string_view device) {
    // The devices are built at each call, so a test can still fill in `settings.serial_ports`
    // after the fixture exists.
    pc.SetOutputDevices(std::make_unique<platform::SystemOutputDevices>(settings));
    vars.Print.OutputDevice.Assign(device);
    // The look at the message row is queued ahead of the space, and both ahead of the print, which
    // runs to its end before returning.
    std::string shown;
    Keep(shown);
    backend.Char(' ');
    printer.PrintChapter(true);
    return shown;
  }
};

// The text keeps its code page bytes, gets CR LF after each line and has no header or form feed. A
// hexadecimal escape swallows every hex digit after it: "\x82t" works because t is not one.
const std::string kExtract = "\x82t\x82 {ici}\r\n\xC9\xCD\xBB\r\n";

TEST(OutputFile, AnExistingFileIsAppendedTo) {
  SystemFixture f;
  const std::string path = f.dir + "/Sortie.TXT";
  // The temporary stream closes at the end of this statement, so the content is in the file before
  // the extract opens it.
  std::ofstream(path, std::ios::binary) << "avant\r\n";
  EXPECT_EQ(f.Extract(path), "");
  EXPECT_EQ(Slurp(path), "avant\r\n" + kExtract);
  EXPECT_FALSE(f.vars.Print.PrintFailed);
}

TEST(OutputFile, ANewFileTakesTheNameAsTypedInItsCase) {
  SystemFixture f;
  // These names have no folder and land in the current directory; moving there lets the destructor
  // remove them.
  ASSERT_EQ(::chdir(f.dir.c_str()), 0);
  // "Été.Txt" typed in code page 850, and names the Part's test would take
  // for devices.
  for (std::string_view name : {"\x90t\x82.Txt", "COM", "T1", "lpt3"}) {
    EXPECT_EQ(f.Extract(name), "") << name;
    EXPECT_FALSE(f.vars.Print.PrintFailed);
  }
  // The name is converted for the file system (0x90 becomes É, 0x82 becomes é) while the content
  // stays in code page bytes.
  EXPECT_EQ(Slurp(f.dir + "/Été.Txt"), kExtract);
  EXPECT_EQ(Slurp(f.dir + "/COM"), kExtract);
  EXPECT_EQ(Slurp(f.dir + "/T1"), kExtract);
  EXPECT_EQ(Slurp(f.dir + "/lpt3"), kExtract);
  struct stat st {};
  EXPECT_NE(::stat((f.dir + "/ÉTÉ.TXT").c_str(), &st), 0) << "no upper-cased twin";
}

TEST(OutputFile, WhatCannotBeWrittenFailsAndKeepsItsContent) {
  SystemFixture f;
  const std::string failed = "Problème en impression - abandon.<┘";
  EXPECT_EQ(f.Extract(f.dir), failed) << "a folder";
  EXPECT_TRUE(f.vars.Print.PrintFailed);
  // /dev/full opens like a normal device and refuses each write for lack of space, so this failure
  // comes after the opening.
  EXPECT_EQ(f.Extract("/dev/full"), failed) << "a full disk";
  EXPECT_TRUE(f.vars.Print.PrintFailed);
  EXPECT_EQ(f.Extract(f.dir + "/no/such/folder"),
            "Imprimante non prête ou nom de fichier incorrect.<┘");
  EXPECT_TRUE(f.vars.Print.PrintFailed);
}

TEST(OutputFile, AReadOnlyFileFailsAtItsFirstWriteAndIsNotTouched) {
  SystemFixture f;
  const std::string path = f.dir + "/lecture";
  std::ofstream(path, std::ios::binary) << "garde";
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  // mkdtemp makes the folder with mode 0700; the other user below must be able to pass through it.
  ASSERT_EQ(::chmod(f.dir.c_str(), 0755), 0);
  // Gives a bool instead of using EXPECT, because a failure recorded in the forked child would not
  // reach the parent's results.
  auto check = [&] {
    return f.Extract(path) == "Problème en impression - abandon.<┘" && f.vars.Print.PrintFailed &&
           Slurp(path) == "garde";
  };
  if (::geteuid() != 0) {
    EXPECT_TRUE(check());
    return;
  }
  // Permissions do not bind root: the check runs as another user.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit, which skips destructors: the fixture's would remove the folder
  // the parent still uses.
  if (child == 0) {
    // The group changes first, since setgid is refused once root is given up. Status 2 tells this
    // failure from a failed check, 1.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A named pipe takes what its reader takes, at its pace: a reader slower
// than the print fills the pipe for a while, which is no failure.
TEST(OutputFile, APipeWhoseReaderIsSlowerTakesItAll) {
  char pattern[] = "/tmp/lisezmoi_pipe_XXXXXX";
  const std::string dir = ::mkdtemp(pattern);
  const std::string path = dir + "/tube";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // The reader opens first and without blocking: a blocking open would wait for a writer that this
  // same thread has yet to open.
  const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::unique_ptr<platform::OutputStream> out = platform::OpenOutputFile(path);
  ASSERT_TRUE(out);
  size_t got = 0;
  std::thread slow([&] {
    // The pause lets the writer fill the pipe. Blocking mode is then restored, or a read from an
    // empty pipe would return -1 and end the loop early.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::fcntl(reader, F_SETFL, 0);
    char buffer[4096];
    for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) got += static_cast<size_t>(n);
  });
  // Larger than the 65536 bytes a Linux pipe holds by default, so one Write has to wait for the
  // reader.
  const std::basic_string<uint8_t> block(300000, 'x');
  EXPECT_EQ(out->Write(block), 300000);
  // Close comes before join: the reader's loop ends at end of file, which needs the writer closed.
  // `got` is read only after the join.
  EXPECT_TRUE(out->Close());
  slow.join();
  ::close(reader);
  EXPECT_EQ(got, 300000u);
  [[maybe_unused]] int rc = std::system(("rm -rf " + dir).c_str());
}

TEST(SerialPort, TakesTheRawBytesOfTheChapter) {
  SystemFixture f;
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  // Index 1 is the port of "com2".
  f.settings.serial_ports[1] = ::ptsname(master);
  EXPECT_EQ(f.Extract("com2"), "");
  EXPECT_FALSE(f.vars.Print.PrintFailed);
  std::string got;
  char buffer[256];
  pollfd p{master, POLLIN, 0};
  // A read may return only part of the text, so it loops; two seconds of silence end it, and a
  // lost byte fails the comparison instead of hanging.
  while (got.size() < kExtract.size() && ::poll(&p, 1, 2000) > 0) {
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  ::close(master);
  // A terminal left in its usual output mode would turn each LF into CR LF, giving CR CR LF here.
  EXPECT_EQ(got, kExtract) << "raw mode: CR LF and code page 850 as written";
}

TEST(SerialPort, AMissingPortOrOneThatIsNoDeviceIsNotReadyAndNothingIsCreated) {
  SystemFixture f;
  const std::string missing = f.dir + "/ttyS9", plain = f.dir + "/plain";
  std::ofstream(plain, std::ios::binary) << "garde";
  // Indexes 0 and 3 serve COM1 and COM4: one path does not exist, the other is an ordinary file.
  f.settings.serial_ports[0] = missing;
  f.settings.serial_ports[3] = plain;
  const std::string not_ready = "Imprimante non prête ou nom de fichier incorrect.<┘";
  EXPECT_EQ(f.Extract("COM1"), not_ready);
  EXPECT_TRUE(f.vars.Print.PrintFailed);
  EXPECT_EQ(f.Extract("COM4"), not_ready);
  struct stat st {};
  EXPECT_NE(::stat(missing.c_str(), &st), 0) << "a port is never created";
  EXPECT_EQ(Slurp(plain), "garde");
}

}  // namespace
}  // namespace print

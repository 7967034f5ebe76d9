// Printing through the system's print spooler: a spooler of the test's own
// (its own folders and port, never the machine's), a raw queue whose
// backend keeps each job's bytes, and chapters printed through "PRN".
#include <arpa/inet.h>
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "document/line_store.h"
#include "tests/print/print_fixture.h"
#include "tests/startup/reader_fixture.h"

namespace print {
namespace {

constexpr const char* kCupsd = "/usr/sbin/cupsd";
// Linked into the private ServerBin, which takes the place of the system's folder of helper
// programs.
constexpr const char* kCupsExec = "/usr/lib/cups/daemon/cups-exec";

// A port nobody listens on now.
int FreePort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  // The port was left at zero, so bind lets the kernel choose a free one and getsockname reads it
  // back. A failure of either gives 0.
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
    ::close(s);
    return 0;
  }
  ::close(s);
  return ntohs(a.sin_port);
}

// Only a completed connection counts, and it is closed at once; a refused one means the server is
// not up yet.
bool Listening(int port) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(s);
  return ok;
}

// The temporary stream is closed before the mode is set, and chmod, unlike file creation, is not
// reduced by the umask.
void Write(const std::string& path, const std::string& text, mode_t mode = 0644) {
  std::ofstream(path, std::ios::binary) << text;
  ::chmod(path.c_str(), mode);
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A print spooler of the test's own with one raw queue, CAPTURE, the
// default, whose backend writes job N to out/job-N.
class Spooler {
 public:
  Spooler() {
    char pattern[] = "/tmp/lisezmoi_cups_XXXXXX";
    // The folder starts with mode 0700 and is widened so that processes running as another user
    // can reach what is under it.
    dir_ = ::mkdtemp(pattern);
    ::chmod(dir_.c_str(), 0755);
    // Parents are listed before their children because mkdir makes one level only: "bin" has to
    // exist before "bin/backend". The umask can narrow the modes given here, so tmp and out get
    // theirs again through chmod.
    for (const char* sub : {"conf", "bin", "bin/backend", "bin/daemon", "state", "cache", "spool",
                            "tmp", "log", "out"})
      ::mkdir((dir_ + "/" + sub).c_str(), 0755);
    ::chmod((dir_ + "/tmp").c_str(), 01777);
    ::chmod((dir_ + "/out").c_str(), 0777);
    port_ = FreePort();
    // Listens on the loopback address alone, and asks for no authentication so that lpadmin and
    // the tests can work without a password.
    Write(dir_ + "/conf/cupsd.conf", "Listen 127.0.0.1:" + std::to_string(port_) +
                                         "\n"
                                         "LogLevel warn\n"
                                         "DefaultAuthType None\n"
                                         "WebInterface No\n"
                                         "Browsing No\n"
                                         "<Location />\n  Order allow,deny\n  Allow all\n"
                                         "</Location>\n"
                                         "<Policy default>\n  <Limit All>\n"
                                         "    Order deny,allow\n    Allow all\n"
                                         "  </Limit>\n</Policy>\n");
    std::string files;
    // Each key becomes a line such as "ServerRoot <dir_>/conf", which keeps the spooler's state,
    // jobs and logs inside the folder the destructor removes.
    for (auto [key, sub] :
         std::initializer_list<std::pair<const char*, const char*>>{{"ServerRoot", "conf"},
                                                                    {"ServerBin", "bin"},
                                                                    {"StateDir", "state"},
                                                                    {"CacheDir", "cache"},
                                                                    {"RequestRoot", "spool"},
                                                                    {"TempDir", "tmp"},
                                                                    {"ErrorLog", "log/error_log"},
                                                                    {"AccessLog", "log/access_log"},
                                                                    {"PageLog", "log/page_log"}})
      files += std::string(key) + " " + dir_ + "/" + sub + "\n";
    Write(dir_ + "/conf/cups-files.conf", files);
    // Mode 0700: the spooler runs the backend as its own user.
    Write(dir_ + "/bin/backend/capture",
          "#!/bin/sh\n"
          "if [ $# -eq 0 ]; then echo 'direct capture \"Unknown\" \"Capture\"'; exit 0; fi\n"
          "cat \"${6:--}\" > " +
              dir_ + "/out/job-$1.part && mv " + dir_ + "/out/job-$1.part " + dir_ +
              "/out/job-$1\n",
          0700);
    [[maybe_unused]] int rc = ::symlink(kCupsExec, (dir_ + "/bin/daemon/cups-exec").c_str());
    // The address goes into the environment because lpadmin, started below as a separate process,
    // inherits it from there, as libcups reads it in this one.
    server_ = "127.0.0.1:" + std::to_string(port_);
    ::setenv("CUPS_SERVER", server_.c_str(), 1);
    cupsSetServer(nullptr);  // libcups reads the setting again

    pid_ = ::fork();
    // The -f option keeps cupsd in the foreground, so `pid_` stays the daemon's own process and
    // the destructor can stop it. If exec fails, _exit ends the copy without running the test
    // program's exit handlers.
    if (pid_ == 0) {
      const std::string conf = dir_ + "/conf/cupsd.conf",
                        files_conf = dir_ + "/conf/cups-files.conf";
      ::execl(kCupsd, "cupsd", "-f", "-c", conf.c_str(), "-s", files_conf.c_str(), nullptr);
      ::_exit(127);
    }
    // Up to 200 tries 50 ms apart, about ten seconds, since the daemon needs time before it
    // accepts connections.
    for (int i = 0; i < 200 && !Listening(port_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Queues can be made only once the server answers, hence the order. The shell returns 0 only
    // if both commands succeed: the first creates and enables CAPTURE, the second makes it the
    // default.
    ready_ =
        Listening(port_) && std::system(("lpadmin -p CAPTURE -E -v capture:/ -m raw 2>/dev/null"
                                         " && lpadmin -d CAPTURE 2>/dev/null")) == 0;
  }

  ~Spooler() {
    // The test matters: if fork failed `pid_` is -1, and kill(-1) would signal every process this
    // user may signal. Waiting after the signal ensures the daemon has ended before its folder is
    // removed.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    [[maybe_unused]] int rc = std::system(("rm -rf " + dir_).c_str());
  }

  bool Ready() const { return ready_; }
  std::string Log() const { return Slurp(dir_ + "/log/error_log"); }
  // The backend writes to a ".part" name and renames it when done, so a file under this name is
  // already complete.
  std::string JobFile(int id) const { return dir_ + "/out/job-" + std::to_string(id); }

  // The bytes of job `id` once its backend has written them.
  std::string Job(int id) const {
    struct stat st {};
    // Waits about ten seconds at most, because the job is printed after the call that submitted it
    // returns. If the file never comes, the result is an empty string and the caller's comparison
    // fails.
    for (int i = 0; i < 200 && ::stat(JobFile(id).c_str(), &st) != 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return Slurp(JobFile(id));
  }

 private:
  std::string dir_, server_;
  int port_ = 0;
  pid_t pid_ = -1;
  bool ready_ = false;
};

struct SpoolFixture : PrintFixture {
  explicit SpoolFixture(const std::string& printer) {
    platform::OutputSettings settings;
    settings.printer = printer;
    pc.SetOutputDevices(std::make_unique<platform::SystemOutputDevices>(settings));
    state::ChapterDescriptor& c = vars.Page.CurrentChapter;
    // The name is stored padded, yet the job title is expected without padding, as "Essai".
    state::SetPaddedName(c.ChapterName, state::AsBytes("Essai"));
    c.ButtonOpen = '[', c.ButtonClose = ']';
    c.Title.Assign("\x90lan");  // "Élan"
    c.Author.Assign("Moi");
    c.ChapterDate.Assign("01/02/1994");
    // The header takes 4 lines (title, author, rule, blank) and the footer 3 (blank, rule, page
    // number): 11 - 4 - 3 = 4.
    c.PageLength = 11;  // 4 lines a page
    // One line more than a page holds, so "5" goes to a second page. The escapes are code page
    // 850, and the job is expected to hold the same text in UTF-8.
    const std::string lines[] = {"\x90t\x82 \x85 No\x89l", "\xC9\xCD\xBB [ici]", "3", "4", "5"};
    for (const std::string& l : lines)
      document::AppendLine(vars.Page, reinterpret_cast<const uint8_t*>(l.c_str()), l.size() + 1);
    // The end line is stored but left out of the count: six lines appended, LineCount 5.
    const uint8_t end[2] = {0xFE, 0};
    document::AppendLine(vars.Page, end, 2);
    vars.Page.View.LineCount = 5;
  }
  ~SpoolFixture() { document::ReleaseLines(vars.Page); }

  // Prints with page layout to "PRN"; the message shown, if any.
  std::string Print(std::string_view device = "PRN") {
    vars.Print.OutputDevice.Assign(device);
    // The look at the message row is queued before the space and before the print starts.
    std::string shown;
    Keep(shown);
    backend.Char(' ');
    printer.PrintChapter(false);
    return shown;
  }
};

// The rule's character takes three bytes in UTF-8, so it is appended as a string; 78 of them make
// 234 bytes.
std::string Rule() {
  std::string r;
  for (int i = 0; i < 78; ++i) r += "─";
  return r;
}
// The padding counts columns, not bytes: "Élan" is 4 columns in 5 bytes, and 4 + 66 fills a title
// field of 70. The author's is 49, from 3 + 46.
const std::string kHeader = " Titre  : Élan" + std::string(66, ' ') + "\r\n" + " Auteur : Moi" +
                            std::string(46, ' ') + " Date : 01/02/1994\r\n" + Rule() + "\r\n\r\n";
// The job ends at its last form feed: the line end the chapter puts after
// it would only feed one more, empty sheet.
const std::string kPrinted = kHeader + "Été à Noël\r\n╔═╗ {ici}\r\n3\r\n4\r\n" + "\r\n" + Rule() +
                             "\r\n      Page :      1\r\n\f\r\n" + kHeader + "5\r\n\f";

TEST(PrintSpooler, PrintsAChapterThroughPrnAsUtf8WithItsPages) {
  ASSERT_EQ(::access(kCupsd, X_OK), 0) << "the tests need cupsd (cups-daemon)";
  Spooler spooler;
  ASSERT_TRUE(spooler.Ready()) << spooler.Log();

  SpoolFixture f("");  // the default queue
  EXPECT_EQ(f.Print("prn"), "");
  EXPECT_FALSE(f.vars.Print.PrintFailed);
  // A new spooler numbers its jobs from 1, so the numbers follow the order of the prints in this
  // test.
  EXPECT_EQ(spooler.Job(1), kPrinted) << spooler.Log();

  SpoolFixture named("CAPTURE");  // LISEZMOI_PRINTER
  EXPECT_EQ(named.Print("LPT1"), "");
  EXPECT_EQ(spooler.Job(2), kPrinted);

  cups_job_t* jobs = nullptr;
  // The 0 asks for the jobs of all users, and the last argument includes finished ones, as these
  // two are. libcups allocates the array, which cupsFreeJobs releases.
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "CAPTURE", 0, CUPS_WHICHJOBS_ALL);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(jobs[0].title, "Essai") << "the job is named for the chapter";
  cupsFreeJobs(count, jobs);

  SpoolFixture unknown("NOPE");
  EXPECT_EQ(unknown.Print(), "Imprimante non prête ou nom de fichier incorrect.<┘");
  EXPECT_TRUE(unknown.vars.Print.PrintFailed);
}

// This system's devices, with a key pressed while the output takes its
// write number `n`.
struct KeyDuringWrite : platform::OutputDevices {
  KeyDuringWrite(platform::Machine& pc, int n) : pc(pc), n(n), real(platform::OutputSettings{}) {}
  std::unique_ptr<platform::OutputStream> Open(platform::ByteView name,
                                               const platform::OutputJob& job) override {
    // A failed open is passed on as null, so the printer sees the same failure as with the real
    // devices.
    auto stream = real.Open(name, job);
    if (!stream) return nullptr;
    return std::make_unique<Stream>(*this, std::move(stream));
  }
  struct Stream : platform::OutputStream {
    Stream(KeyDuringWrite& k, std::unique_ptr<platform::OutputStream> s) : k(k), s(std::move(s)) {}
    int Write(platform::ByteView b) override {
      const int n = s->Write(b);
      // The key is pushed after the real write has taken its bytes, so the interruption meets a
      // job that already has content. The count belongs to the stream and equals `n` once at most.
      if (++writes == k.n) k.pc.keyboard.Push({'x', 0x2D, 0});
      return n;
    }
    bool Close() override { return s->Close(); }
    void Cancel() override { s->Cancel(); }
    // Refers to the devices object, which therefore has to outlive the stream.
    KeyDuringWrite& k;
    std::unique_ptr<platform::OutputStream> s;
    int writes = 0;
  };
  platform::Machine& pc;
  int n;
  platform::SystemOutputDevices real;
};

TEST(PrintSpooler, AnInterruptedJobIsWithdrawnAndNothingIsPrinted) {
  ASSERT_EQ(::access(kCupsd, X_OK), 0) << "the tests need cupsd (cups-daemon)";
  Spooler spooler;
  ASSERT_TRUE(spooler.Ready()) << spooler.Log();
  SpoolFixture f("");
  // Replaces the devices the fixture installed; the key arrives during the third write, before the
  // chapter is complete.
  f.pc.SetOutputDevices(std::make_unique<KeyDuringWrite>(f.pc, 3));
  EXPECT_EQ(f.Print(), "Abandon Utilisateur.<┘");
  EXPECT_TRUE(f.vars.Print.PrintFailed);

  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "CAPTURE", 0, CUPS_WHICHJOBS_ALL);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(jobs[0].state, IPP_JSTATE_CANCELED);
  // Copied out because the next call frees the array that holds it.
  const int id = jobs[0].id;
  cupsFreeJobs(count, jobs);
  struct stat st {};
  EXPECT_NE(::stat(spooler.JobFile(id).c_str(), &st), 0) << "the backend never ran";
}

TEST(PrintSpooler, NoSpoolerIsNotReady) {
  // FreePort has closed its socket by the time it returns, so connections to this port find no
  // listener. Each Spooler sets CUPS_SERVER again, so this address does not carry over to the
  // tests that use one.
  const std::string server = "127.0.0.1:" + std::to_string(FreePort());
  ::setenv("CUPS_SERVER", server.c_str(), 1);
  cupsSetServer(nullptr);
  SpoolFixture f("");
  EXPECT_EQ(f.Print(), "Imprimante non prête ou nom de fichier incorrect.<┘");
  EXPECT_TRUE(f.vars.Print.PrintFailed);
}

// A page script prints the chapter it names to the printer it names, in
// lower case, through the spooler, and resumes after the print.
TEST(PrintSpooler, AScriptPrintsToThePrinterItNames) {
  ASSERT_EQ(::access(kCupsd, X_OK), 0) << "the tests need cupsd (cups-daemon)";
  Spooler spooler;
  ASSERT_TRUE(spooler.Ready()) << spooler.Log();
  startup::ReaderFixture r(
      {startup::Page("Sommaire", {"le sommaire"}), startup::Page("Cible", {"la cible"}),
       startup::Page("Script",
                     {"CLS 7", "DESTPRN lpt2", "IMPRIME Cible", "ECRIT 1 1 7 suite", "PAUSE"},
                     'E')});
  r.pc.dos.SetEnvironment({"LISEZMOI_TRUST=allow"});
  r.pc.SetOutputDevices(
      std::make_unique<platform::SystemOutputDevices>(platform::OutputSettings{}));
  // Reads the five columns where ECRIT puts "suite". That command follows IMPRIME, so finding the
  // word shows that the script went on after printing; the space then ends PAUSE.
  std::string after;
  r.Keep(after, 1, 1, 5);
  r.backend.Char(' ');
  r.Quit();
  EXPECT_EQ(r.Run({"Script"}), 0);
  EXPECT_EQ(after, "suite");
  const std::string job = spooler.Job(1);
  EXPECT_TRUE(job.starts_with(" Titre  : ")) << job << spooler.Log();
  // The header ends with a blank line, so this match puts the chapter's text directly under it.
  EXPECT_NE(job.find("\r\n\r\nla cible\r\n"), std::string::npos) << job;
}

}  // namespace
}  // namespace print

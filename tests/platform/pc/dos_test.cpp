/*
 * Exercises the DOS layer with real host files and environment strings. A file call gives a
 * handle, a byte count or a position on success and a negated DOS error code on failure, so one
 * int tells both. Each test builds its own Dos, so open handles and a set environment don't carry
 * over.
 */
#include "platform/pc/dos.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace platform {
namespace {

// The process id keeps test runs going on side by side off the same file. Nothing is created here,
// so the path also serves as an absent one.
std::string TempPath(const char* name) {
  return std::string(::testing::TempDir()) + "/" + name + std::to_string(::getpid());
}

TEST(Dos, FilesByHandleReadWriteSeek) {
  Dos dos;
  std::string path = TempPath("dos_rw");
  int h = dos.Create(path);
  // Handles 0 to 4 are the standard DOS devices.
  ASSERT_GE(h, 5);
  EXPECT_EQ(dos.Write(h, "bonjour", 7), 7);
  EXPECT_EQ(dos.Seek(h, 3, SeekOrigin::kStart), 3);
  char buf[8] = {};
  // Of the 7 bytes, 4 are left after offset 3; the zeroed buffer ends the string.
  EXPECT_EQ(dos.Read(h, buf, 8), 4) << "a read past the end returns fewer bytes";
  EXPECT_STREQ(buf, "jour");
  EXPECT_EQ(dos.Seek(h, 0, SeekOrigin::kEnd), 7);
  EXPECT_EQ(dos.Close(h), 0);
  EXPECT_EQ(dos.Close(h), -kInvalidHandle);
  EXPECT_EQ(dos.Delete(path), 0);
}

TEST(Dos, ErrorsAreDosCodes) {
  Dos dos;
  EXPECT_EQ(dos.Open(TempPath("absent"), OpenMode::kRead), -kFileNotFound);
  // A regular file stands where a directory is needed.
  EXPECT_EQ(dos.Open("/etc/passwd/x", OpenMode::kRead), -kPathNotFound);
  EXPECT_EQ(dos.Read(99, nullptr, 1), -kInvalidHandle);
}

TEST(Dos, EnvironmentAndProgramPath) {
  Dos dos;
  dos.SetEnvironment({"PATH=/bin", "LISEZMOI_DOCUMENT=/tmp/doc", "LISEZMOI=x"});
  EXPECT_EQ(dos.GetEnv("PATH").value(), "/bin");
  EXPECT_FALSE(dos.GetEnv("PAT").has_value());
  EXPECT_EQ(dos.ProgramPath(), "/tmp/doc");
  dos.SetEnvironment({});
  EXPECT_FALSE(dos.ProgramPath().empty()) << "the running executable";
}

// Without an environment of its own, a machine reads the process's.
TEST(Dos, GetEnvReadsTheProcessEnvironment) {
  ::setenv("LISEZMOI_DOS_TEST", "value=with=signs", 1);
  ::setenv("LISEZMOI_DOS_TEST_EMPTY", "", 1);
  Dos dos;
  EXPECT_EQ(dos.GetEnv("LISEZMOI_DOS_TEST"), "value=with=signs");
  EXPECT_EQ(dos.GetEnv("LISEZMOI_DOS_TEST_EMPTY"), "");
  EXPECT_FALSE(dos.GetEnv("LISEZMOI_DOS_TES").has_value()) << "a name's start is not the name";
  EXPECT_FALSE(dos.GetEnv("LISEZMOI_DOS_TEST_ABSENT").has_value());
  ::unsetenv("LISEZMOI_DOS_TEST");
  ::unsetenv("LISEZMOI_DOS_TEST_EMPTY");
}

}  // namespace
}  // namespace platform

// Running a program as a child and waiting for it (the run-time's spawn
// and system()), and the program files a program of the system creates:
// a new .COM or .EXE file can be run on the host, as DOS runs any such
// file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/crt.h"
#include "platform/dos.h"
#include "support/machine_fixture.h"

namespace {

using kvtest::MachineTest;

// A script of the DOS view (TOOL.EXE) that writes down its arguments and
// ends with the code of its first one.
void write_tool(const kvtest::TempDir& drive) {
  drive.write("tool", "#!/bin/sh\necho \"$*\" >> ARGS.TXT\nexit \"$1\"\n");
  chmod((drive / "tool").c_str(), 0755);
}

TEST_F(MachineTest, AChildProgramRunsWithItsArgumentsAndItsExitCodeComesBack) {
  write_tool(drive_c);
  int code = -1;
  EXPECT_EQ(dos::run_child_program("C:\\TOOL.EXE", {"3", "two words"}, code), dos::kOk);
  EXPECT_EQ(code, 3);
  EXPECT_EQ(dos::run_child_program("C:\\TOOL.EXE", {"0"}, code), dos::kOk);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(drive_c.read("ARGS.TXT"), "3 two words\n0\n") << "run in the current directory's folder";
}

TEST_F(MachineTest, AChildProgramIsRefusedAsALoadInPlaceWouldBe) {
  drive_c.write("DATA.EXE", "not a program");
  drive_c.write("START.BAT", "@ECHO OFF\r\n");
  const struct {
    const char* path;
    uint16_t error;
  } cases[] = {
      {"C:\\NOPE.EXE", dos::kFileNotFound},
      {"C:\\DATA.EXE", dos::kAccessDenied},
      {"C:\\START.BAT", dos::kInvalidFormat},
  };
  for (const auto& c : cases) {
    int code = -1;
    EXPECT_EQ(dos::run_child_program(c.path, {}, code), c.error) << c.path;
    EXPECT_EQ(code, -1) << c.path;
  }
}

TEST_F(MachineTest, SystemHandsTheCommandLineToTheInterpreterComspecNames) {
  EXPECT_EQ(crt::system("ECHO X"), -1) << "no COMSPEC";
  write_tool(drive_c);
  dos::set_env("COMSPEC", "C:\\TOOL.EXE");
  // The tool plays the interpreter and gets "/C" and the line as it is.
  EXPECT_NE(crt::system("MODE LPT1 > NUL"), -1);
  EXPECT_EQ(drive_c.read("ARGS.TXT"), "/C MODE LPT1 > NUL\n");
  dos::set_env("COMSPEC", "C:\\MISSING.EXE");
  EXPECT_EQ(crt::system("ECHO X"), -1);
  EXPECT_EQ(crt::last_error(), dos::kFileNotFound);
}

TEST_F(MachineTest, ANewProgramFileCanBeRunAndOtherFilesCannot) {
  const struct {
    const char* path;
    const char* host;
    bool executable;
  } cases[] = {
      {"C:\\NEW.EXE", "NEW.EXE", true},
      {"C:\\NEW.COM", "NEW.COM", true},
      {"C:\\NEW.TXT", "NEW.TXT", false},
      {"C:\\NEWEXE", "NEWEXE", false},
  };
  for (const auto& c : cases) {
    dos::Handle handle = -1;
    ASSERT_EQ(dos::create_file(c.path, 0, handle), dos::kOk) << c.path;
    dos::close_file(handle);
    struct stat st{};
    ASSERT_EQ(stat((drive_c / c.host).c_str(), &st), 0) << c.host;
    EXPECT_EQ((st.st_mode & S_IXUSR) != 0, c.executable) << c.path;
  }
  // An existing file keeps its mode when it is written anew.
  drive_c.write("OLD.EXE", "data");
  chmod((drive_c / "OLD.EXE").c_str(), 0644);
  dos::Handle handle = -1;
  ASSERT_EQ(dos::create_file("C:\\OLD.EXE", 0, handle), dos::kOk);
  dos::close_file(handle);
  struct stat st{};
  ASSERT_EQ(stat((drive_c / "OLD.EXE").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

}  // namespace

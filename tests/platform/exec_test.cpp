// Loading a program in place of the running one, where it fails: every
// refusal comes back as a DOS error while the program still runs.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/crt.h"
#include "platform/dos.h"
#include "support/machine_fixture.h"

namespace {

using kvtest::MachineTest;

TEST_F(MachineTest, ExecRefusesWhatItCannotLoadWithADosError) {
  drive_c.write("DATA.EXE", "not a program");
  drive_c.write("START.BAT", "@ECHO OFF\r\n");
  drive_c.write("tool", "");
  chmod((drive_c / "tool").c_str(), 0755);
  drive_c.mkdir("DIR.EXE");
  struct Case {
    const char* path;
    uint16_t error;
  };
  const Case cases[] = {
      {"C:\\NOPE.EXE", dos::kFileNotFound},
      {"C:\\NODIR\\KVSETUP.EXE", dos::kPathNotFound},
      {"C:\\DATA.EXE", dos::kAccessDenied},
      {"C:\\START.BAT", dos::kInvalidFormat},
      {"C:\\DIR.EXE", dos::kAccessDenied},
      {"Q:\\KVSETUP.EXE", dos::kInvalidDrive},
      {"NUL", dos::kFileNotFound},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos::exec_program(c.path, {"\xFF  ", "/u0"}), c.error) << c.path;
  }
  // A host file that is not a program the host can start: the call fails
  // after the console was let go, and the console is taken again.
  drive_c.write("junk", "\x01\x02\x03 not a program");
  chmod((drive_c / "junk").c_str(), 0755);
  EXPECT_EQ(dos::exec_program("C:\\JUNK.EXE", {}), dos::kInvalidFormat);
}

}  // namespace

namespace {

// system(): the command line goes to COMSPEC as "/C command", split as
// DOS splits a tail and never through a shell; the program waits for its
// exit code. Without a COMSPEC that names a program there is nothing to
// run it with.
TEST_F(MachineTest, SystemRunsTheCommandThroughComspecAndGivesItsExitCode) {
  EXPECT_EQ(crt::system("ECHO x"), -1) << "no COMSPEC";
  drive_c.write("cmd", "#!/bin/sh\nprintf '%s|' \"$@\" > '" + std::string(drive_c / "args") + "'\nexit 3\n");
  chmod((drive_c / "cmd").c_str(), 0755);
  dos::set_env("COMSPEC", "C:\\CMD.EXE");
  EXPECT_EQ(crt::system("COPY \"A B\" C; rm -rf $HOME"), 3);
  EXPECT_EQ(drive_c.read("args"), "/C|COPY|A B|C;|rm|-rf|$HOME|");
  dos::set_env("COMSPEC", "C:\\NONE.EXE");
  EXPECT_EQ(crt::system("ECHO x"), -1);
}

}  // namespace

// The first two lines of MAIN.BAT and DOS_2.BAT.

#include <gtest/gtest.h>

#include <string>

#include "common/batch_files.h"
#include "common/chain_program.h"
#include "common/launch_arguments.h"
#include "common/program_paths.h"
#include "frame_fixture.h"
#include "platform/crt.h"

namespace {

class BatchFiles : public kvtest::FrameTest {
 protected:
  // Called once the directory, environment or machine profile of a test is in place, and before a
  // batch is written, since the batch functions take no path.
  void paths_for(const std::string& program) {
    kv::init_program_paths(program);
    kv::set_main_batch_path();
  }
  // The handle comes back open, so a third line goes through it; it is closed before the whole
  // file is read back.
  std::string write_main_batch(std::string_view marker) {
    int handle = 0;
    std::string line, base;
    EXPECT_EQ(kv::write_return_batch(handle, marker, line, base, 0, user), 0);
    EXPECT_GE(handle, 0);
    kv::write_batch_line(handle, "REM more");
    crt::close(handle);
    return drive_c.read("KV/MAIN.BAT");
  }
  kv::UserRecord user;
};

TEST_F(BatchFiles, LineTwoKeepsItsLengthWithEitherMarker) {
  drive_c.mkdir("KV");
  paths_for("C:\\KV\\KVSETUP.EXE");
  std::string line, base;
  kv::format_batch_line(line, base, kv::LAUNCH_MARKER_TEXT);
  EXPECT_EQ(line, "KVSHELL 255 %1 %2 %3 %4 %5");
  EXPECT_EQ(base, "MAIN");
  std::string rewritten;
  // This marker fills the same three columns as "255" with 0xFF and two blanks, so both lines are
  // 7 + 1 + 3 + 1 + 14 = 26 characters long.
  kv::format_batch_line(rewritten, base, kv::LAUNCH_MARKER_ARGUMENT);
  EXPECT_EQ(rewritten, "KVSHELL \xFF   %1 %2 %3 %4 %5");
  EXPECT_EQ(rewritten.size(), line.size());
  kv::format_batch_line(rewritten, base, kv::LAUNCH_MARKER);
  EXPECT_EQ(rewritten, "KVSHELL   \xFF %1 %2 %3 %4 %5") << "a short marker is right-aligned";
}

TEST_F(BatchFiles, TheShellLineNamesTheShellOfTheShellDirectory) {
  drive_c.mkdir("KV");
  drive_c.mkdir("MENU");
  // KVEXE points away from the running KVUSAGE.EXE: the line must still name KVSHELL, and MAIN.BAT
  // still lands in C:\KV.
  set_environment({{"KVEXE", "C:\\MENU"}});
  paths_for("C:\\KV\\KVUSAGE.EXE");
  EXPECT_EQ(write_main_batch("255"), "@ECHO OFF\r\nKVSHELL 255 %1 %2 %3 %4 %5\r\nREM more\r\n");
}

TEST_F(BatchFiles, BeforeDos330TheEchoLineHasNoAt) {
  pc::MachineProfile dos320;
  dos320.dos_major = 3;
  dos320.dos_minor = 20;
  use_profile(dos320);
  drive_c.mkdir("KV");
  paths_for("C:\\KV\\KVSHELL.EXE");
  EXPECT_EQ(write_main_batch(kv::LAUNCH_MARKER_ARGUMENT), "ECHO OFF\r\nKVSHELL \xFF   %1 %2 %3 %4 %5\r\nREM more\r\n");
}

TEST_F(BatchFiles, ACreateThatFailsLeavesNoHandle) {
  paths_for("C:\\NOWHERE\\KVSHELL.EXE");
  // Starts at 5 so that the -1 below can only come from the call.
  int handle = 5;
  std::string line, base;
  EXPECT_EQ(kv::write_return_batch(handle, "255", line, base, 0, user), 1);
  EXPECT_EQ(handle, -1);
  EXPECT_EQ(kv::create_batch_file(handle), 1);
  EXPECT_EQ(handle, -1);
}

TEST_F(BatchFiles, AFullDiskIsAFailureNotAShortMainBat) {
  drive_c.mkdir("KV");
  // Here the lack of room makes the call fail, with the same 1 and -1 as a failed create, so no
  // caller goes on appending to a cut-off file.
  link_to_full_device("KV/MAIN.BAT");
  paths_for("C:\\KV\\KVSHELL.EXE");
  int handle = 5;
  std::string line, base;
  EXPECT_EQ(kv::write_return_batch(handle, "255", line, base, 0, user), 1);
  EXPECT_EQ(handle, -1);
}

TEST_F(BatchFiles, Dos2BatchRunsItsParametersAfterAnEmptyLine) {
  // The five words after DOS_2 become %1 to %5, so line one expands to "KVSETUP.EXE /u0 /D3 /p1
  // 255".
  ASSERT_EQ(kv::write_dos2_batch("DOS_2 KVSETUP.EXE /u0 /D3 /p1 255"), 0);
  EXPECT_EQ(drive_c.read("DOS_2.BAT"), "%1 %2 %3 %4 %5\r\n\r\nDOS_2 KVSETUP.EXE /u0 /D3 /p1 255\r\n");
}

TEST(HandOverTexts, ArgumentsAndTheDos2Command) {
  EXPECT_EQ(kv::format_hand_over_arguments(0, 3, kv::CALLER_SETUP), "/u0 /D3 /p2");
  // A drive value of 0 leaves its place empty, hence the two blanks between /u2 and /p1.
  EXPECT_EQ(kv::format_hand_over_arguments(2, 0, kv::CALLER_SHELL), "/u2  /p1");
  EXPECT_EQ(kv::dos2_hand_over_command("MAIN.BAT", "KVSHELL.EXE", "/u0 /D3 /p2"), "MAIN.BAT /u0 /D3 /p2 255");
  // The first line of DOS_2.BAT ("%1 %2 %3 %4 %5") then starts the target.
  EXPECT_EQ(kv::dos2_hand_over_command("", "KVSETUP.EXE", "/u0 /D3 /p1"), "DOS_2 KVSETUP.EXE /u0 /D3 /p1 255");
}

}  // namespace

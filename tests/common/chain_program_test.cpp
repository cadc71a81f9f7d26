// The hand-over to another program of the system when it cannot happen:
// the program is already shut down, so it tells the user and ends itself;
// and the DOS 2 form through DOS_2.BAT.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "common/break_handling.h"
#include "common/chain_program.h"
#include "common/program_frame.h"
#include "common/program_paths.h"
#include "common/user_file.h"
#include "frame_fixture.h"
#include "platform/headless_console.h"
#include "toolkit/lowlevel/program_records.h"

namespace {

class ChainProgram : public kvtest::FrameTest {
 protected:
  // KVSETUP in C:\KV started by the system.
  void start() {
    drive_c.mkdir("KV");
    EXPECT_EQ(dos::change_directory("C:\\KV"), dos::kOk);
    kvtest::Arguments arguments{"C:\\KV\\KVSETUP.EXE", "\xFF"};
    std::array<kv::MenuPathEntry, 7> path{};
    EXPECT_EQ(exit_code_of([&] { kv::startup(arguments.argc(), arguments.argv(), 0, path, kv::user()); }), -1);
  }
  // Its hand-over with the "/D" value 3; the exit code.
  int hand_over(std::string_view target, std::string_view batch = {}) {
    return exit_code_of([&] { kv::chain_program(kv::user(), kv::mouse_in_use(), 3, kv::CALLER_SETUP, target, batch); });
  }
};

TEST_F(ChainProgram, WhenNeitherTheTargetNorTheShellLoadsItSaysSoAndEnds) {
  pc::MachineProfile profile;
  profile.mouse = true;
  use_profile(profile);
  start();
  ASSERT_EQ(kv::mouse_in_use(), 1);
  machine->mouse.host_move(120, 48);
  EXPECT_EQ(hand_over("KVUSAGE.EXE"), 0) << "its callers cannot go on with the paths released";
  EXPECT_EQ(pc::screen_text(*machine, 0, 0, 40), "Error loading program C:\\KV\\KVUSAGE.EXE.");
  EXPECT_EQ(kv::break_state(), 1) << "shut down before the load";
  EXPECT_EQ(kv::program_path(kv::PATH_SHELL), "");
  kv::UserRecord saved = kv::default_user_record(0, 0);
  ASSERT_EQ(kv::read_user_record("C:", "\\KV", saved), 1);
  EXPECT_EQ(saved.pointer_x, 120) << "the next program puts the pointer back";
  EXPECT_EQ(saved.pointer_y, 48);
}

TEST_F(ChainProgram, UnderDos2TheHandOverGoesThroughDos2Bat) {
  struct Case {
    std::string_view batch;
    std::string command;
  };
  for (const Case& c : {Case{"", "DOS_2 KVUSAGE.EXE /u0 /D3 /p2 255"}, Case{"MAIN.BAT", "MAIN.BAT /u0 /D3 /p2 255"}}) {
    pc::MachineProfile profile;
    profile.dos_major = 2;
    profile.dos_minor = 11;
    use_profile(profile);
    start();
    EXPECT_EQ(hand_over("KVUSAGE.EXE", c.batch), 0);
    EXPECT_EQ(drive_c.read("KV/DOS_2.BAT"), "%1 %2 %3 %4 %5\r\n\r\n" + c.command + "\r\n") << c.batch;
    EXPECT_EQ(kv::break_state(), 1);
    std::filesystem::remove(drive_c / "KV/DOS_2.BAT");
  }
}

}  // namespace

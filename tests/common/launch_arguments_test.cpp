// Recognising a start by the system (the launch marker and "/D") and the
// first start that creates MAIN.BAT and types its name for the command
// interpreter.

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "common/config_file.h"
#include "common/launch_arguments.h"
#include "common/program_paths.h"
#include "frame_fixture.h"
#include "platform/dos.h"
#include "platform/headless_console.h"
#include "toolkit/lowlevel/config_record.h"

namespace {

// The whole argument has to match: a doubled FFh, trailing blanks or 255 behind a switch are all
// refused.
TEST(LaunchMarker, IsExactlyTheCharacterFFhOrTheText255) {
  struct Case {
    std::string argument;
    bool marker;
  };
  for (const Case& c : {Case{"\xFF", true}, Case{"255", true}, Case{"2555", false}, Case{"25", false},
                        Case{"\xFF\xFF", false}, Case{"\xFF  ", false}, Case{"", false}, Case{"/D255", false}}) {
    EXPECT_EQ(kv::is_launch_marker(c.argument), c.marker) << "[" << c.argument << "]";
  }
}

// The marker and the number are found independently and in either order. The switch letter may
// have either case, digits count up to the first other character (/D7x gives 7, /Dx5 gives 0), and
// the value is kept in 16 bits, so -1 becomes FFFFh and 65536 becomes 0.
TEST(LaunchArguments, TheDValueIsTheNumberAfterTheLastD) {
  struct Case {
    std::vector<std::string> arguments;
    bool marker;
    uint16_t d_value;
  };
  for (const Case& c : {
           Case{{"\xFF", "/d12"}, true, 12},
           Case{{"255", "/D"}, true, 0},
           Case{{"/D7x", "255"}, true, 7},
           Case{{"/D3", "/D9"}, false, 9},
           Case{{"/D-1"}, false, 0xFFFF},
           Case{{"/D65536"}, false, 0},
           Case{{"/Dx5"}, false, 0},
           Case{{"/u0", "/p2", "\xFF"}, true, 0},
       }) {
    // The program path takes place 0, as in a real argument vector. The pointers added below refer
    // to the strings in c.arguments, which outlive the call.
    std::vector<const char*> argv = {"C:\\KV\\KVSHELL.EXE"};
    std::string shown;
    for (const std::string& a : c.arguments) {
      argv.push_back(a.c_str());
      shown += "[" + a + "]";
    }
    kv::LaunchArguments found = kv::read_launch_arguments(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(found.marker, c.marker) << shown;
    EXPECT_EQ(found.d_value, c.d_value) << shown;
  }
}

class FirstStart : public kvtest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    drive_c.mkdir("KV");
  }
  // check_launch_marker after the paths of a program in C:\KV; the exit
  // code, or -1 when it returned.
  int start(kvtest::Arguments arguments) {
    // The batch path is set after the program paths, and both before the check, which needs them
    // to place MAIN.BAT.
    kv::init_program_paths("C:\\KV\\KVSHELL.EXE");
    kv::set_main_batch_path();
    return exit_code_of([&] { kv::check_launch_marker(arguments.argc(), arguments.argv(), 1, user); });
  }
  // Empties the key queue, keeping the low byte of each key, which holds the character; a second
  // call would find nothing.
  std::string typed() {
    std::string keys;
    while (std::optional<uint16_t> key = machine->pop_key()) keys += static_cast<char>(*key & 0xFF);
    return keys;
  }
  kv::UserRecord user;
};

// With the marker present the start goes on: -1 means that no program exit was thrown, and no
// batch file appears.
TEST_F(FirstStart, AStartWithTheMarkerReturnsAndClearsTheHandedOverFields) {
  user.user_number = 4;
  user.spare_long = 9;
  user.pointer_x = 100;
  user.pointer_y = 50;
  user.name_suffix = 3;
  EXPECT_EQ(start({"C:\\KV\\KVSHELL.EXE", "\xFF", "/D3"}), -1);
  EXPECT_EQ(user.user_number, 0);
  EXPECT_EQ(user.spare_long, 0u);
  EXPECT_EQ(user.pointer_x, 0);
  EXPECT_EQ(user.pointer_y, 0);
  EXPECT_EQ(user.name_suffix, 3) << "not the start's to change";
  EXPECT_EQ(kv::launch_d_value(), 3);
  EXPECT_FALSE(host_exists("KV/MAIN.BAT"));
}

// The 255 in the second line is the launch marker, so a start through MAIN.BAT is recognised as
// one by the system. The typed name has a drive but no directory, so it works only if C:\KV is
// current.
TEST_F(FirstStart, WritesTwoLinesTypesTheBatchNameAndEnds) {
  EXPECT_EQ(start({"C:\\KV\\KVSHELL.EXE"}), 0);
  EXPECT_EQ(drive_c.read("KV/MAIN.BAT"), "@ECHO OFF\r\nKVSHELL 255 %1 %2 %3 %4 %5\r\n");
  EXPECT_EQ(typed(), "C:MAIN.BAT\r");
  std::string directory;
  dos::current_directory(0, directory);
  EXPECT_EQ(directory, "KV") << "the interpreter runs MAIN.BAT from the program directory";
  // Drives count from 0 for A here, so 2 is C; the 0 passed to current_directory above means the
  // current drive.
  EXPECT_EQ(dos::current_drive(), 2);
}

// Starts from C:\ELSE, since a root that was already current would not show the change. The paths
// are set here because start() is fixed to C:\KV.
TEST_F(FirstStart, ARootInstallChangesToTheRoot) {
  drive_c.mkdir("ELSE");
  ASSERT_EQ(dos::change_directory("C:\\ELSE"), dos::kOk);
  kv::init_program_paths("C:\\KVSHELL.EXE");
  kv::set_main_batch_path();
  EXPECT_EQ(exit_code_of([&] {
              kvtest::Arguments arguments{"C:\\KVSHELL.EXE"};
              kv::check_launch_marker(arguments.argc(), arguments.argv(), 1, user);
            }),
            0);
  // The root is reported as an empty text, so the question mark proves that the call filled the
  // string.
  std::string directory = "?";
  dos::current_directory(0, directory);
  EXPECT_EQ(directory, "");
  EXPECT_TRUE(host_exists("MAIN.BAT"));
}

TEST_F(FirstStart, WhenMainBatCannotBeCreatedItSaysSoAndTypesNothing) {
  ::chmod((drive_c / "KV").c_str(), 0555);  // a read-only folder for DOS, even as root
  const int code = start({"C:\\KV\\KVSHELL.EXE"});
  ::chmod((drive_c / "KV").c_str(), 0755);
  // The exit code is 0 here as after a successful first start; only the message, the missing file
  // and the empty key queue tell the two apart.
  EXPECT_EQ(code, 0);
  EXPECT_EQ(typed(), "");
  EXPECT_FALSE(host_exists("KV/MAIN.BAT"));
  EXPECT_EQ(pc::screen_text(*machine, 0, 0, 41), "Error creating batch file C:\\KV\\MAIN.BAT.");
}

// Both options, in either case, end up as bits of one value in the record.
TEST_F(FirstStart, DisplayOptionsGivenAtThePromptAreKeptInMenuCnf) {
  EXPECT_EQ(start({"C:\\KV\\KVSHELL.EXE", "/bios", "/SCROLL"}), 0);
  kv::ConfigRecord config;
  ASSERT_EQ(kv::read_config("C:\\KV\\MENU.CNF", config, 0), kv::CONFIG_OK);
  EXPECT_EQ(config.display_options, kv::DISPLAY_OPTION_BIOS | kv::DISPLAY_OPTION_SCROLL);
  EXPECT_NE(config.colours.selection_colour, config.colours.background_colour) << "a real record, not zeros";
}

// /D4 is a switch but no display option, so it must not cause a MENU.CNF to be written.
TEST_F(FirstStart, WithoutDisplayOptionsMenuCnfIsNotTouched) {
  EXPECT_EQ(start({"C:\\KV\\KVSHELL.EXE", "/D4"}), 0);
  EXPECT_FALSE(host_exists("KV/MENU.CNF"));
}

}  // namespace

// The table of program paths: where the program, shell, data and temporary
// directories come from, the batch call prefix, and joining names.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/program_paths.h"
#include "frame_fixture.h"

namespace {

using kv::program_path;

// Checks the table of program paths by building it from a given program path on an emulated drive
// and comparing its entries. The fixture supplies the drive, environment and DOS version, and
// build() runs the setup calls in order. Directories and environment values must therefore be in
// place before build(), because the entries are derived from them there. The tests after those of
// the table call the helpers for environment directories, the batch prefix and joining directly.
class ProgramPathsTest : public kvtest::FrameTest {
 protected:
  // The program path comes first because the main batch path and the fallback for the shell and
  // data directories lie under the program directory.
  void build(const std::string& program) {
    kv::init_program_paths(program);
    kv::set_main_batch_path();
    kv::init_data_paths();
    kv::set_config_name();
    kv::set_menu_name();
  }
};

TEST_F(ProgramPathsTest, ARootInstallHasTheBareDriveAndAnEmptyFolder) {
  build("C:\\KVSHELL.EXE");
  EXPECT_EQ(program_path(kv::PATH_PROGRAM_DIRECTORY), "C:");
  EXPECT_EQ(program_path(kv::PATH_PROGRAM_DRIVE), "C:");
  EXPECT_EQ(program_path(kv::PATH_PROGRAM_FOLDER), "");
  EXPECT_EQ(program_path(kv::PATH_MAIN_BATCH), "C:\\MAIN.BAT");
  EXPECT_EQ(program_path(kv::PATH_SHELL), "C:\\KVSHELL.EXE");
  // The temporary directory entry ends in a backslash, unlike the other directory entries, so a
  // root gives "C:\" here but "C:" above.
  EXPECT_EQ(program_path(kv::PATH_TEMP_DIRECTORY), "C:\\");
}

// A drive-relative path with a three-character folder once cut the
// folder as if it were a root, and threw.
TEST_F(ProgramPathsTest, ADriveRelativeThreeCharacterFolderIsNoRoot) {
  // "C:X" is as long as "C:\", so length alone can't tell a root; the folder is "X", without the
  // leading backslash that "\KV" has.
  build("C:X\\KVSHELL.EXE");
  EXPECT_EQ(program_path(kv::PATH_PROGRAM_DIRECTORY), "C:X");
  EXPECT_EQ(program_path(kv::PATH_PROGRAM_FOLDER), "X");
}

TEST_F(ProgramPathsTest, EveryEntryOfAnInstallInAFolder) {
  drive_c.mkdir("KV");
  build("C:\\KV\\KVSETUP.EXE");
  const kv::ProgramPaths& paths = kv::program_paths();
  // The list is compared by position, so a new or moved entry changes it. The program started is
  // KVSETUP.EXE, yet the shell entry names KVSHELL.EXE: its file name doesn't come from the
  // started program.
  EXPECT_EQ(paths.entries, (std::array<std::string, kv::PROGRAM_PATH_COUNT>{
                               "C:\\KV", "C:\\KV", "C:\\KV", "C:", "\\KV", "Call ", "C:\\KV\\MAIN.BAT",
                               "C:\\KV\\KVSHELL.EXE", "C:\\KV\\", "MENU.DAT", "MENU.CNF"}));
}

TEST_F(ProgramPathsTest, EnvironmentDirectoriesAreTakenOnlyWhenTheyExist) {
  drive_c.mkdir("KV");
  drive_c.mkdir("MENU");
  drive_c.mkdir("DATA");
  struct Case {
    std::string variable, value, expected;
  };
  // An unset, empty or missing directory must give the fallback "C:\KV". The last case accepts the
  // root only because the directories made above leave entries in it to find.
  for (const Case& c : {Case{"KVEXE", "C:\\MENU\\", "C:\\MENU"},  // one trailing backslash goes
                        Case{"KVEXE", "C:\\MENU", "C:\\MENU"},
                        Case{"KVEXE", "C:\\NOWHERE", "C:\\KV"},
                        Case{"KVEXE", "", "C:\\KV"},
                        Case{"KVDAT", "C:\\DATA", "C:\\DATA"},
                        Case{"KVDAT", "C:\\NOWHERE\\", "C:\\KV"},
                        Case{"TMP", "C:\\DATA\\", "C:\\DATA"},
                        Case{"TMP", "C:\\", "C:"}}) {
    set_environment({{c.variable, c.value}});
    EXPECT_EQ(kv::env_directory(c.variable, "C:\\KV"), c.expected) << c.variable << "=" << c.value;
  }
}

TEST_F(ProgramPathsTest, AnEmptyRootIsNoDirectory) {
  // DOS finds nothing in an empty root (no "." entries there), as the
  // directory search of the environment value expects.
  set_environment({{"KVEXE", "C:\\"}});
  EXPECT_EQ(kv::env_directory("KVEXE", "C:\\KV"), "C:\\KV");
}

TEST_F(ProgramPathsTest, ShellDataAndTemporaryDirectoriesFollowTheEnvironment) {
  drive_c.mkdir("KV");
  drive_c.mkdir("MENU");
  drive_c.mkdir("TEMP");
  // KVDAT is left out, so the data directory shows the fallback to the program directory while the
  // other two follow their variables.
  set_environment({{"KVEXE", "C:\\MENU\\"}, {"TMP", "C:\\TEMP"}});
  build("C:\\KV\\KVSHELL.EXE");
  EXPECT_EQ(program_path(kv::PATH_SHELL_DIRECTORY), "C:\\MENU");
  EXPECT_EQ(program_path(kv::PATH_SHELL), "C:\\MENU\\KVSHELL.EXE");
  EXPECT_EQ(program_path(kv::PATH_DATA_DIRECTORY), "C:\\KV");
  EXPECT_EQ(program_path(kv::PATH_TEMP_DIRECTORY), "C:\\TEMP\\");
}

TEST_F(ProgramPathsTest, WithoutAUsableOwnPathTheCurrentDirectoryIsTheProgramDirectory) {
  drive_c.mkdir("WORK");
  ASSERT_EQ(dos::change_directory("C:\\WORK"), dos::kOk);
  // An empty path and a bare file name both lack a directory to take, so each must fall back to
  // the current one.
  for (const std::string& program : {std::string(), std::string("KVSHELL.EXE")}) {
    build(program);
    EXPECT_EQ(program_path(kv::PATH_PROGRAM_DIRECTORY), "C:\\WORK") << "[" << program << "]";
  }
  // At the root the current directory loses its backslash too, so that joining a name gives
  // "C:\NAME" with one backslash.
  ASSERT_EQ(dos::change_directory("C:\\"), dos::kOk);
  build("");
  EXPECT_EQ(program_path(kv::PATH_PROGRAM_DIRECTORY), "C:");
}

TEST_F(ProgramPathsTest, UnderDos2TheCurrentDirectoryIsTheProgramDirectory) {
  pc::MachineProfile dos2;
  dos2.dos_major = 2;
  use_profile(dos2);
  drive_c.mkdir("WORK");
  ASSERT_EQ(dos::change_directory("C:\\WORK"), dos::kOk);
  // The full path passed here is ignored under DOS 2: the result is C:\WORK, not C:\KV.
  build("C:\\KV\\KVSHELL.EXE");
  EXPECT_EQ(program_path(kv::PATH_PROGRAM_DIRECTORY), "C:\\WORK");
  EXPECT_EQ(program_path(kv::PATH_BATCH_CALL_PREFIX), "Command /C ");
}

TEST(BatchCallPrefix, FollowsTheDosVersionAndComspec) {
  struct Case {
    int major, minor;
    std::optional<std::string> comspec;
    std::string expected;
  };
  // CALL exists from DOS 3.30 on, so 3.20 has to start a second command interpreter. There the
  // extension is cut from COMSPEC, turning C:\COMMAND.COM into "C:\COMMAND /C ", and an unset
  // value gives plain "Command". DOS 2.11 ignores COMSPEC.
  for (const Case& c : {
           Case{5, 0, "C:\\COMMAND.COM", "Call "},
           Case{3, 30, std::nullopt, "Call "},
           Case{3, 20, "C:\\COMMAND.COM", "C:\\COMMAND /C "},
           Case{3, 20, std::nullopt, "Command /C "},
           Case{3, 20, "C:\\COMMAND", "Command /C "},
           // A period in a directory name is no extension.
           Case{3, 20, "C:\\DOS.V3\\COMMAND", "C:\\DOS.V3\\COMMAND /C "},
           Case{3, 20, "C:\\DOS.V3\\COMMAND.COM", "C:\\DOS.V3\\COMMAND /C "},
           Case{2, 11, "C:\\COMMAND.COM", "Command /C "},
       }) {
    EXPECT_EQ(kv::batch_call_prefix({c.major, c.minor}, c.comspec), c.expected)
        << c.major << "." << c.minor << " " << c.comspec.value_or("(unset)");
  }
}

TEST(JoinPath, PutsOneBackslashBetweenAPresentDirectoryAndName) {
  struct Case {
    std::string directory, name, expected;
  };
  for (const Case& c : {Case{"C:\\KV", "MAIN.BAT", "C:\\KV\\MAIN.BAT"}, Case{"C:", "MAIN.BAT", "C:\\MAIN.BAT"},
                        Case{"", "MAIN.BAT", "MAIN.BAT"}, Case{"C:\\KV", "", "C:\\KV"}, Case{"", "", ""}}) {
    EXPECT_EQ(kv::join_path(c.directory, c.name), c.expected) << c.directory << " + " << c.name;
  }
  // Uncut, this would be 140 + 1 + 12 = 153 characters; the result is held to the limit.
  EXPECT_EQ(kv::join_path(std::string(140, 'D'), "FILENAME.EXT").size(), kv::JOINED_PATH_LIMIT);
}

TEST_F(ProgramPathsTest, FreePathsLeavesNothingBehind) {
  build("C:\\KVSHELL.EXE");
  kv::free_paths();
  for (const std::string& entry : kv::program_paths().entries) EXPECT_TRUE(entry.empty()) << entry;
  EXPECT_FALSE(kv::frame_state().paths_ready);
}

}  // namespace

/*
 * Covers the lookup of a program by name: in a given directory, from a ready-made stem, and along
 * the PATH variable. The fixture puts small files on drive C:, and the lookup returns a kind and
 * writes the path it found, or the last one it tried, into the caller's string. Most tests compare
 * both, because the string shows the order in which candidates were tried. PATH starts out unset,
 * so a test that searches it sets its own value first.
 */
#include "common/program_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/dos.h"
#include "support/machine_fixture.h"

namespace {

class ProgramFilesTest : public kvtest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    // Removes any PATH the environment already holds, so searches see just what a test sets and
    // the test without a PATH really has none.
    dos::unset_env("PATH");
  }
  void files(const std::vector<std::string>& names) {
    for (const std::string& name : names) drive_c.write(name, "x");
  }
  // A Linux program: an executable host file without extension.
  void host_program(const std::string& name) {
    drive_c.write(name, "#!/bin/sh\n");
    // The execute bit is what marks the file as a program; without it the lookup treats it as
    // plain data. A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_EQ(::chmod((drive_c / name).c_str(), 0755), 0);
  }
  // Drive C and an empty extension are the defaults here; a drive or directory inside name takes
  // precedence over them.
  int find(std::string_view directory, std::string_view name, std::string& path) {
    return kv::find_program_file('C', directory, name, "", path, kv::FIND_WITH_NAME);
  }
};

struct FindCase {
  std::vector<std::string> files;
  const char* name;
  int kind;
  // Relative to the folder made for the case; the test puts "C:\T1\" and so on in front.
  const char* path;
};

// A name with its own extension is tried as it stands: WP.COM is not found though WP.EXE exists. A
// bare name runs through the whole list, so a miss ends with "WP." in path.
TEST_F(ProgramFilesTest, ExtensionsAreTriedComExeBatThenNone) {
  const FindCase cases[] = {
      {{"WP.EXE", "WP.BAT"}, "WP", kv::PROGRAM_EXE, "WP.EXE"},
      {{"WP.EXE", "WP.BAT", "WP.COM"}, "WP", kv::PROGRAM_COM, "WP.COM"},
      {{"WP.BAT"}, "WP", kv::PROGRAM_BAT, "WP.BAT"},
      {{"WP"}, "WP", kv::PROGRAM_OTHER, "WP."},
      {{"WP.XYZ"}, "WP.XYZ", kv::PROGRAM_OTHER, "WP.XYZ"},
      {{"WP.EXE"}, "wp.exe", kv::PROGRAM_OTHER, "wp.exe"},  // found, but the kind follows the letters
      {{"WP.COM"}, "WP.Com", kv::PROGRAM_OTHER, "WP.Com"},
      {{"WP.EXE"}, "WP.COM", kv::PROGRAM_NOT_FOUND, "WP.COM"},
      {{"WP.COM"}, "WP.EXE", kv::PROGRAM_NOT_FOUND, "WP.EXE"},
      {{}, "WP", kv::PROGRAM_NOT_FOUND, "WP."},  // the last one tried
  };
  int folder = 0;
  for (const auto& c : cases) {
    // A folder of its own for each case.
    const std::string name = "T" + std::to_string(++folder);
    SCOPED_TRACE("name " + std::string(c.name) + " in " + name);
    drive_c.mkdir(name);
    for (const std::string& file : c.files) drive_c.write(name + "/" + file, "x");
    std::string path;
    EXPECT_EQ(find("\\" + name, c.name, path), c.kind);
    EXPECT_EQ(path, "C:\\" + name + "\\" + c.path);
  }
}

TEST_F(ProgramFilesTest, TheNamesOwnDriveAndDirectoryWin) {
  files({"APPS/CALC.EXE", "WP/CALC.COM"});
  std::string path;
  EXPECT_EQ(find("\\WP", "\\APPS\\CALC", path), kv::PROGRAM_EXE);
  EXPECT_EQ(path, "C:\\APPS\\CALC.EXE");
  EXPECT_EQ(find("\\WP", "C:\\APPS\\CALC.EXE", path), kv::PROGRAM_EXE);
  EXPECT_EQ(find("\\WP", "C:CALC", path), kv::PROGRAM_COM) << "a drive alone keeps the directory";
  EXPECT_EQ(find("\\WP", "D:CALC", path), kv::PROGRAM_NOT_FOUND) << "drive D: is not mapped";
  EXPECT_EQ(path, "D:\\WP\\CALC.");
}

// A zero byte and a blank both mean that no drive was given. A lower-case drive letter works as
// well.
TEST_F(ProgramFilesTest, AnOptionWithoutADriveUsesTheCurrentDrive) {
  files({"WP/WP.EXE"});
  std::string path;
  for (char drive : {'\0', ' '}) {
    EXPECT_EQ(kv::find_program_file(drive, "\\WP", "WP", "", path, kv::FIND_WITH_NAME), kv::PROGRAM_EXE);
    EXPECT_EQ(path, "C:\\WP\\WP.EXE");
  }
  EXPECT_EQ(kv::find_program_file('c', "\\WP", "WP", "", path, kv::FIND_WITH_NAME), kv::PROGRAM_EXE);
}

TEST_F(ProgramFilesTest, ADirectoryWithoutBackslashIsTakenFromTheRoot) {
  files({"WP/WP.EXE"});
  std::string path;
  EXPECT_EQ(find("WP", "WP", path), kv::PROGRAM_EXE);
  EXPECT_EQ(path, "C:\\WP\\WP.EXE");
}

// The dots stay in the returned path instead of being resolved, and a directory that already ends
// in a backslash gets no second one.
TEST_F(ProgramFilesTest, RelativeDirectoriesAreTakenFromTheGivenOne) {
  files({"APPS/TOOLS/ZIP.EXE", "APPS/UNZIP.COM"});
  std::string path;
  EXPECT_EQ(find("\\APPS", ".\\TOOLS\\ZIP", path), kv::PROGRAM_EXE);
  EXPECT_EQ(path, "C:\\APPS\\.\\TOOLS\\ZIP.EXE");
  EXPECT_EQ(find("\\APPS\\TOOLS\\", "..\\UNZIP", path), kv::PROGRAM_COM);
  EXPECT_EQ(path, "C:\\APPS\\TOOLS\\..\\UNZIP.COM");
}

// Without a directory the drive's current directory is tried before its
// root, for every extension in turn.
TEST_F(ProgramFilesTest, NoDirectoryTriesTheCurrentDirectoryThenTheRoot) {
  // LS lies in WORK alone, so it comes back drive-relative as C:LS.COM. For WP, .COM fails in both
  // places, then .EXE matches in the root before .BAT is tried in WORK: the extension is the outer
  // loop, the directory the inner one.
  files({"WORK/WP.BAT", "WP.EXE", "WORK/LS.COM"});
  ASSERT_EQ(dos::change_directory("C:\\WORK"), dos::kOk);
  std::string path;
  EXPECT_EQ(find("", "LS", path), kv::PROGRAM_COM);
  EXPECT_EQ(path, "C:LS.COM");
  EXPECT_EQ(find("", "WP", path), kv::PROGRAM_EXE) << ".EXE in the root before .BAT here";
  EXPECT_EQ(path, "C:\\WP.EXE");
}

TEST_F(ProgramFilesTest, HiddenAndReadOnlyFilesCountDirectoriesDoNot) {
  files({"BIN/SECRET.EXE", "BIN/FIXED.EXE"});
  // A directory whose name ends in .EXE, which must not pass for a program.
  drive_c.mkdir("BIN/TOOL.EXE");
  ASSERT_EQ(dos::set_attributes("C:\\BIN\\SECRET.EXE", dos::kAttrHidden | dos::kAttrSystem), dos::kOk);
  ASSERT_EQ(::chmod((drive_c / "BIN/FIXED.EXE").c_str(), 0444), 0);
  std::string path;
  EXPECT_EQ(find("\\BIN", "SECRET", path), kv::PROGRAM_EXE);
  EXPECT_EQ(find("\\BIN", "FIXED", path), kv::PROGRAM_EXE);
  EXPECT_EQ(find("\\BIN", "TOOL", path), kv::PROGRAM_NOT_FOUND);
}

// The host file has no extension, yet it is found and reported as MYTOOL.EXE. The file without the
// execute bit matches in the last try, the one without extension, and so gets PROGRAM_OTHER.
TEST_F(ProgramFilesTest, LinuxProgramsShowAsExeFiles) {
  host_program("usr/bin/mytool");
  drive_c.write("usr/bin/notes", "not executable");
  std::string path;
  EXPECT_EQ(find("\\USR\\BIN", "MYTOOL", path), kv::PROGRAM_EXE);
  EXPECT_EQ(path, "C:\\USR\\BIN\\MYTOOL.EXE");
  EXPECT_EQ(find("\\USR\\BIN", "NOTES", path), kv::PROGRAM_OTHER);
}

TEST_F(ProgramFilesTest, WildcardsAndEmptyNamesNameNoProgram) {
  files({"WP/WP.EXE"});
  std::string path;
  EXPECT_EQ(find("\\WP", "W*", path), kv::PROGRAM_NOT_FOUND);
  EXPECT_EQ(find("\\WP", "W?", path), kv::PROGRAM_NOT_FOUND);
  EXPECT_EQ(find("\\WP", "", path), kv::PROGRAM_NOT_FOUND);
  // Ends in a backslash, so it gives a directory but no file name.
  EXPECT_EQ(find("\\WP", "\\WP\\", path), kv::PROGRAM_NOT_FOUND);
  path = "C:\\WP\\W*";
  EXPECT_EQ(kv::find_program_file(0, {}, {}, "", path, kv::FIND_ON_PATH), kv::PROGRAM_NOT_FOUND);
}

TEST_F(ProgramFilesTest, PathModeAppendsTheExtensionToTheGivenStem) {
  files({"DOS/EDIT.COM", "DOS/EDIT.BAT"});
  // In this mode path is both input and output: the stem goes in and the full name comes out. It
  // has to be set again before the second call, because the first left EDIT.COM in it.
  std::string path = "C:\\DOS\\EDIT";
  EXPECT_EQ(kv::find_program_file(0, {}, {}, "", path, kv::FIND_ON_PATH), kv::PROGRAM_COM);
  EXPECT_EQ(path, "C:\\DOS\\EDIT.COM");
  path = "C:\\DOS\\EDIT";
  // A given extension is the one that counts, so EDIT.BAT is taken although EDIT.COM would come
  // first in the usual order.
  EXPECT_EQ(kv::find_program_file(0, {}, {}, "BAT", path, kv::FIND_ON_PATH), kv::PROGRAM_BAT);
  EXPECT_EQ(path, "C:\\DOS\\EDIT.BAT");
}

// ---- Searching the PATH ------------------------------------------------------

struct SearchCase {
  const char* dos_path;
  const char* name;
  int kind;
  const char* found;
};

TEST_F(ProgramFilesTest, SearchPathTakesTheFirstEntryThatHoldsTheProgram) {
  // Several of these are decoys: DOSWP.EXE would match if "C:\DOS." were joined without a
  // backslash, and the WP.COM files in WORK and the root show which of the two an entry means.
  files({"DOS/WP.BAT", "DOSWP.EXE", "BIN/WP.EXE", "WORK/WP.COM", "UTIL/ZIP.EXE", "WP.COM"});
  ASSERT_EQ(dos::change_directory("C:\\WORK"), dos::kOk);
  // Here the PATH entry is the outer loop: DOS\WP.BAT wins over BIN\WP.EXE because its directory
  // comes first. A miss leaves the last try of the last entry, as in C:\BIN\ZIP. for ZIP.
  const SearchCase cases[] = {
      {"C:\\DOS;C:\\BIN", "WP", kv::PROGRAM_BAT, "C:\\DOS\\WP.BAT"},
      {"C:\\NONE;C:\\BIN", "WP", kv::PROGRAM_EXE, "C:\\BIN\\WP.EXE"},
      {"C:\\BIN\\", "WP", kv::PROGRAM_EXE, "C:\\BIN\\WP.EXE"},
      {"C:\\DOS.", "WP", kv::PROGRAM_BAT, "C:\\DOS.\\WP.BAT"},  // never C:\DOSWP
      {".;C:\\BIN", "WP", kv::PROGRAM_COM, ".\\WP.COM"},       // "." is the current directory
      {"C:\\", "WP", kv::PROGRAM_COM, "C:\\WP.COM"},
      {";;C:\\UTIL;", "ZIP", kv::PROGRAM_EXE, "C:\\UTIL\\ZIP.EXE"},
      {";C:\\BIN", "WP", kv::PROGRAM_COM, "\\WP.COM"},  // an empty entry: the root, not C:\WORK
      {"C:\\NONE;", "WP", kv::PROGRAM_COM, "\\WP.COM"},
      {"C:\\BIN", "wp.exe", kv::PROGRAM_OTHER, "C:\\BIN\\wp.exe"},
      {"C:\\BIN", "D:\\ELSE\\WP.EXE", kv::PROGRAM_EXE, "C:\\BIN\\WP.EXE"},  // the name's directory is not used
      {"C:\\BIN", "WP.BAT", kv::PROGRAM_NOT_FOUND, "C:\\BIN\\WP.BAT"},
      {"C:\\DOS;C:\\BIN", "ZIP", kv::PROGRAM_NOT_FOUND, "C:\\BIN\\ZIP."},
      {"", "WP", kv::PROGRAM_NOT_FOUND, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("PATH=") + c.dos_path + " name " + c.name);
    dos::set_env("PATH", c.dos_path);
    // A leftover value, so the row with the empty PATH proves that path is cleared even when there
    // is nothing to try.
    std::string path = "old";
    EXPECT_EQ(kv::search_path(c.name, path), c.kind);
    EXPECT_EQ(path, c.found);
  }
}

// WP.EXE lies in the root, yet it is not found: search_path does not look there by itself.
TEST_F(ProgramFilesTest, SearchPathWithoutPathFindsNothing) {
  files({"WP.EXE"});
  std::string path;
  EXPECT_EQ(kv::search_path("WP", path), kv::PROGRAM_NOT_FOUND);
}

TEST_F(ProgramFilesTest, SearchPathFindsALinuxProgram) {
  host_program("usr/bin/top");
  dos::set_env("PATH", "C:\\BIN;C:\\USR\\BIN");
  std::string path;
  EXPECT_EQ(kv::search_path("TOP", path), kv::PROGRAM_EXE);
  EXPECT_EQ(path, "C:\\USR\\BIN\\TOP.EXE");
}

}  // namespace

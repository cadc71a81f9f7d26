/*
 * Checks how DOS paths are put together as text and how they become directories on disk. Tables of
 * inputs and expected strings cover build_path, is_83_component and format_level_text, which need
 * no machine. The make_directory_path tests run on a fixture whose drive C: is a host folder: they
 * pass in a DOS path, compare the result code, then ask the host file system what exists.
 */
#include "common/path_building.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "common/level_text.h"
#include "support/machine_fixture.h"

namespace {

// A period in file_name is what lets the extension in: "WP." plus "EXE" gives WP.EXE, and "*.*"
// with an empty extension stays as it is.
struct BuildCase {
  char drive;
  const char* directory;
  const char* file_name;
  const char* extension;
  // With 1 the backslash before the file name is left out, so "\WP" and "WP." run together as
  // C:\WPWP.EXE, and an empty directory gives the drive-relative C:WP.EXE.
  int no_separator;
  const char* path;
};

TEST(BuildPath, SeparatorsFileNameAndExtension) {
  const BuildCase cases[] = {
      {'C', "\\WP", "WP.", "EXE", 0, "C:\\WP\\WP.EXE"},
      {'C', "WP", "WP.", "EXE", 0, "C:\\WP\\WP.EXE"},
      {'C', "\\WP\\", "WP.", "EXE", 0, "C:\\WP\\WP.EXE"},
      {'C', "", "WP.", "EXE", 0, "C:\\WP.EXE"},  // a root: one backslash
      {'C', "\\", "WP.", "EXE", 0, "C:\\WP.EXE"},
      {'D', "\\APPS", "*.*", "", 0, "D:\\APPS\\*.*"},
      {'C', "\\WP", "WP", "EXE", 0, "C:\\WP\\WP"},  // no period: no extension
      {'C', "\\WP", "WP.", "EXE", 1, "C:\\WPWP.EXE"},
      {'C', "", "WP.", "EXE", 1, "C:WP.EXE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("directory \"") + c.directory + "\" name \"" + c.file_name + "\"");
    EXPECT_EQ(kv::build_path(c.drive, c.directory, c.file_name, c.extension, c.no_separator), c.path);
  }
  EXPECT_EQ(kv::build_file_path('C', "", "MENU.", "DAT"), "C:\\MENU.DAT");
}

struct ComponentCase {
  const char* component;
  int valid;
};

// At most eight characters before the period, three after it and one period in all. Either side
// may be empty, and so may the whole component.
TEST(Is83Component, LengthsAroundThePeriod) {
  const ComponentCase cases[] = {
      {"LONGNAME.TXT", 1}, {"LONGNAMES.TXT", 0}, {"A.B.C", 0},    {"NAME.TEXT", 0},
      {"LONGNAME", 1},     {"LONGNAMES", 0},     {"A", 1},        {"A.", 1},
      {".TXT", 1},         {"", 1},              {"SUB.DIRX", 0}, {"W P", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kv::is_83_component(c.component), c.valid) << '"' << c.component << '"';
  }
}

struct LevelCase {
  int depth;
  const char* text;
};

// 11, 12 and 13 take "th" by their last two digits, so 111 gives 111th while 101 gives 101st.
TEST(FormatLevelText, EnglishOrdinals) {
  const LevelCase cases[] = {
      {1, "1st Level"},    {2, "2nd Level"},    {3, "3rd Level"},    {4, "4th Level"},
      {0, "0th Level"},    {11, "11th Level"},  {12, "12th Level"},  {13, "13th Level"},
      {21, "21st Level"},  {22, "22nd Level"},  {23, "23rd Level"},  {101, "101st Level"},
      {111, "111th Level"}, {112, "112th Level"},
  };
  for (const auto& c : cases) EXPECT_EQ(kv::format_level_text(c.depth), c.text) << c.depth;
}

class MakeDirectoryPathTest : public kvtest::MachineTest {
 protected:
  // Looks at the host folder directly, so a wrong translation of the DOS path cannot hide; name
  // takes forward slashes.
  bool host_directory(const std::string& name) {
    return std::filesystem::is_directory(drive_c / name);
  }
};

TEST_F(MakeDirectoryPathTest, CreatesTheLastDirectoryOnceBelowAnExistingOne) {
  drive_c.mkdir("NEW");
  EXPECT_EQ(kv::make_directory_path("C:\\NEW\\SUB"), kv::MAKE_PATH_CREATED);
  EXPECT_TRUE(host_directory("NEW/SUB"));
  EXPECT_EQ(kv::make_directory_path("C:\\NEW\\SUB"), kv::MAKE_PATH_FAILED) << "it exists now";
}

TEST_F(MakeDirectoryPathTest, CreatesEveryMissingDirectoryOnTheWay) {
  EXPECT_EQ(kv::make_directory_path("C:\\MENU\\SUB\\DEEP"), kv::MAKE_PATH_CREATED);
  EXPECT_TRUE(host_directory("MENU/SUB/DEEP"));
}

TEST_F(MakeDirectoryPathTest, EmptyComponentsAreSkipped) {
  EXPECT_EQ(kv::make_directory_path("C:\\ONE\\\\TWO\\"), kv::MAKE_PATH_CREATED);
  EXPECT_TRUE(host_directory("ONE/TWO"));
  EXPECT_EQ(kv::make_directory_path("C:\\"), kv::MAKE_PATH_FAILED) << "nothing to create";
}

// GOOD is a valid name and comes first, so its absence shows that the whole path is checked before
// anything is created.
TEST_F(MakeDirectoryPathTest, ANameThatIsNot83CreatesNothing) {
  EXPECT_EQ(kv::make_directory_path("C:\\GOOD\\TOOLONGNAME\\SUB"), kv::MAKE_PATH_NOT_83);
  EXPECT_FALSE(host_directory("GOOD"));
  EXPECT_EQ(kv::make_directory_path("C:\\A.B.C"), kv::MAKE_PATH_NOT_83);
}

// A file where a directory should be: the path below it cannot be made,
// and that is reported rather than ignored.
TEST_F(MakeDirectoryPathTest, ADirectoryOnTheWayThatCannotBeMadeIsReported) {
  drive_c.write("DATA", "a file");
  EXPECT_EQ(kv::make_directory_path("C:\\DATA\\SUB\\DEEP"), kv::MAKE_PATH_FAILED);
  EXPECT_FALSE(host_directory("DATA"));
}

TEST_F(MakeDirectoryPathTest, AReadOnlyFolderOnTheWayIsReported) {
  drive_c.mkdir("LOCKED");
  // Mode 0555 takes away write permission, so the mkdir of SUB inside LOCKED fails.
  ASSERT_EQ(::chmod((drive_c / "LOCKED").c_str(), 0555), 0);
  EXPECT_EQ(kv::make_directory_path("C:\\LOCKED\\SUB\\DEEP"), kv::MAKE_PATH_FAILED);
  EXPECT_FALSE(host_directory("LOCKED/SUB"));
  ::chmod((drive_c / "LOCKED").c_str(), 0755);
}

}  // namespace

/*
 * Tests how a drive list text becomes letters and which of those drives can be used. Plain texts
 * go straight to parse_drive_list; the fixture tests then work with KV_DRIVE.LST in C:\KV, or
 * without it, through drive_candidates, which gives the letters to try, and usable_drives and
 * check_drives, which keep the ready ones. Drives are host folders mapped in the DOS settings of
 * the test machine.
 */
#include "common/drive_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/frame_state.h"
#include "common/program_paths.h"
#include "platform/dos.h"
#include "platform/headless_console.h"
#include "support/machine_fixture.h"
#include "support/temp_dir.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/video_mode.h"
#include "toolkit/lowlevel/video_state.h"

namespace {

struct ParseCase {
  const char* text;
  const char* letters;
};

TEST(ParseDriveList, OneLetterPerItem) {
  const ParseCase cases[] = {
      {"C,D,F", "CDF"},
      {" c , d ,f\r\n", "CDF"},       // blanks skipped, upper-cased
      {"CD,EF", "CE"},                // the first character of each item
      {"C,1,*,D,", "CD"},             // only letters A-Z
      {"C,D,c,D", "CD"},              // repeats dropped
      {",,,", ""},
      {"", ""},
      {"A,B,Z", "ABZ"},
      {"\x84,E", "E"},                // no letter of another code page
  };
  for (const auto& c : cases) EXPECT_EQ(kv::parse_drive_list(c.text), c.letters) << '"' << c.text << '"';
}

// Sends 52 items, A to Z twice, so the second round holds nothing but repeats and the result must
// stay at 26 letters.
TEST(ParseDriveList, AtMost26Letters) {
  std::string text;
  for (int round = 0; round < 2; ++round) {
    for (char letter = 'A'; letter <= 'Z'; ++letter) (text += letter) += ',';
  }
  EXPECT_EQ(kv::parse_drive_list(text), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

dos::Settings kvtest_settings(const std::string& drive_c) {
  dos::Settings settings;
  settings.drives['C'] = drive_c;
  return settings;
}

class DriveListTest : public kvtest::MachineTest {
 protected:
  // The resets come first so that state left by an earlier test is gone before the screen is set
  // up. check_drives takes no directory, so the path entry set here is what leads it to C:\KV.
  void SetUp() override {
    MachineTest::SetUp();
    kv::reset_frame_state();
    kv::reset_video_state();
    kv::reset_program_records();
    kv::init_screen();
    drive_c.mkdir("KV");
    kv::program_paths()[kv::PATH_DATA_DIRECTORY] = "C:\\KV";
  }
  void TearDown() override {
    kv::reset_frame_state();
    kv::reset_video_state();
    kv::reset_program_records();
  }
  // settings_ keeps the earlier mappings: D and then F hands over C, D and F together.
  void map(char letter, const std::string& folder) {
    settings_.drives[letter] = folder;
    machine->set_dos_settings(settings_);
  }
  std::string row_text(int row) { return pc::screen_text(*machine, row, 0, 80); }

  // drive_c belongs to a base class, so it exists before this initialiser runs.
  dos::Settings settings_ = kvtest_settings(drive_c.path());
  kvtest::TempDir drive_d, drive_f;
};

TEST_F(DriveListTest, WithoutAListTheDrivesCToZAreTried) {
  EXPECT_EQ(kv::drive_candidates("C:\\KV"), "CDEFGHIJKLMNOPQRSTUVWXYZ");
  map('D', drive_d.path());
  map('F', drive_f.path());
  EXPECT_EQ(kv::usable_drives("C:\\KV"), "CDF");
}

// The 63 blanks put C at byte 64, the last one read; the comma and D lie beyond it.
TEST_F(DriveListTest, OnlyTheFirst64BytesOfTheListAreRead) {
  drive_c.write("KV/KV_DRIVE.LST", std::string(63, ' ') + "C,D");
  EXPECT_EQ(kv::drive_candidates("C:\\KV"), "C");
  drive_c.write("KV/KV_DRIVE.LST", "D,E");
  EXPECT_EQ(kv::drive_candidates("C:\\KV"), "DE");
  EXPECT_EQ(kv::drive_candidates("C:"), "CDEFGHIJKLMNOPQRSTUVWXYZ") << "the list of another directory";
}

// The Part's example: D,E with E not ready gives one drive, D.
TEST_F(DriveListTest, ListedDrivesThatAreNotReadyAreLeftOut) {
  map('D', drive_d.path());
  drive_c.write("KV/KV_DRIVE.LST", "D,E");
  // The old content shows that the result replaces the string instead of being appended.
  std::string letters = "old";
  EXPECT_EQ(kv::check_drives(&letters), 1);
  EXPECT_EQ(letters, "D");
}

TEST_F(DriveListTest, ADisketteDriveCountsOnlyWithADiskette) {
  map('A', drive_c.path() + "/no-such-folder");  // "no diskette"
  map('B', drive_f.path());
  drive_c.write("KV/KV_DRIVE.LST", "a,b,c");
  std::string letters;
  EXPECT_EQ(kv::check_drives(&letters), 2);
  EXPECT_EQ(letters, "BC");
}

TEST_F(DriveListTest, TheScreenUnderTheBoxComesBackAndNoLettersAreNeeded) {
  kv::put_string(0, 11, 7, 0, std::string(80, 'x'));
  kv::put_string(0, 13, 7, 0, std::string(80, 'y'));
  // With no list written, C to Z are tried and only C is mapped, hence 1.
  EXPECT_EQ(kv::check_drives(nullptr), 1);
  EXPECT_EQ(row_text(11), std::string(80, 'x'));
  EXPECT_EQ(row_text(13), std::string(80, 'y'));
}

}  // namespace

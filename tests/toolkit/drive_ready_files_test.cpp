// The probe file and the diskette drives on real host folders, through the
// DOS layer's drive map.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "support/machine_fixture.h"
#include "toolkit/drive_ready.h"

namespace {

namespace fs = std::filesystem;

class DriveProbeTest : public kvtest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    settings_.drives['C'] = drive_c.path();
    machine->set_dos_settings(settings_);
  }
  void TearDown() override {
    // Give the folders their write bit back, so they can be removed.
    for (const std::string& folder : locked_) ::chmod(folder.c_str(), 0755);
  }

  void map_drive(char letter, const std::string& folder) {
    settings_.drives[letter] = folder;
    machine->set_dos_settings(settings_);
  }
  // Takes the owner write bit: DOS then sees the folder as read-only.
  void make_read_only(const std::string& path) {
    ASSERT_EQ(::chmod(path.c_str(), 0555), 0);
    locked_.push_back(path);
  }
  static std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
  }

 private:
  dos::Settings settings_;
  std::vector<std::string> locked_;
};

TEST_F(DriveProbeTest, WritableDriveIsReadyAndKeepsNoProbe) {
  drive_c.write("MENU.DAT", "menu");
  char drive = 'c';
  EXPECT_EQ(kv::check_drive_ready(drive, 1), 0);
  EXPECT_EQ(drive, 'C');
  EXPECT_EQ(names_in(drive_c.path()), std::vector<std::string>{"MENU.DAT"});
}

TEST_F(DriveProbeTest, CurrentDriveIsProbedWhenNoneGiven) {
  char drive = 0;
  EXPECT_EQ(kv::check_drive_ready(drive, 1), 0);
  EXPECT_EQ(drive, 'C');
  EXPECT_TRUE(names_in(drive_c.path()).empty());
}

// A file that happens to carry the probe's name is neither emptied nor
// deleted.
TEST_F(DriveProbeTest, ExistingProbeFileIsLeftAsItWas) {
  for (const std::string name : {"KV_CHECK.KV5", "kv_check.kv5"}) {
    SCOPED_TRACE(name);
    drive_c.write(name, "the user's own data");
    char drive = 'C';
    EXPECT_EQ(kv::check_drive_ready(drive, 1), 0);
    EXPECT_EQ(drive_c.read(name), "the user's own data");
    fs::remove(drive_c / name);
  }
}

TEST_F(DriveProbeTest, ReadOnlyDriveIsUnusableAndGetsNoFile) {
  make_read_only(drive_c.path());
  char drive = 'C';
  EXPECT_EQ(kv::check_drive_ready(drive, 1), 1);
  EXPECT_TRUE(names_in(drive_c.path()).empty());
}

TEST_F(DriveProbeTest, ReadOnlyProbeFileIsUnusableAndKept) {
  drive_c.write("KV_CHECK.KV5", "keep");
  make_read_only(drive_c / "KV_CHECK.KV5");
  char drive = 'C';
  EXPECT_EQ(kv::check_drive_ready(drive, 1), 1);
  EXPECT_EQ(drive_c.read("KV_CHECK.KV5"), "keep");
}

TEST_F(DriveProbeTest, DriveOnAMissingFolderIsUnusable) {
  map_drive('D', drive_c / "gone");
  char drive = 'D';
  EXPECT_EQ(kv::check_drive_ready(drive, 1), 1);
  EXPECT_FALSE(fs::exists(drive_c / "gone"));
}

TEST_F(DriveProbeTest, UnmappedLetterIsUnusable) {
  char drive = 'E';
  EXPECT_EQ(kv::check_drive_ready(drive, 1), 1);
}

// A diskette drive is ready when its folder is there, not ready when it is
// unmapped or its folder is missing.
TEST_F(DriveProbeTest, DisketteDrivesFollowTheirFolders) {
  kvtest::TempDir diskette;
  diskette.write("README.TXT", "disk one");
  map_drive('A', diskette.path());
  map_drive('B', diskette / "missing");
  char a = 'a', b = 'b';
  EXPECT_EQ(kv::check_drive_ready(a, 1), 0);
  EXPECT_EQ(kv::check_drive_ready(b, 1), 2);
  EXPECT_EQ(kv::check_floppy_drive('A'), 0);
  EXPECT_EQ(kv::check_floppy_drive('B'), 3);
  EXPECT_EQ(names_in(diskette.path()), std::vector<std::string>{"README.TXT"})
      << "a diskette is only read";
}

TEST_F(DriveProbeTest, UnmappedDisketteDriveIsNotReady) {
  char drive = 'A';
  EXPECT_EQ(kv::check_drive_ready(drive, 1), 2);
  EXPECT_EQ(kv::check_drive_ready(drive, 0), 0);
}

}  // namespace

// Directories, drives and names: make, remove and change directory, the
// current directory of each drive, rename, attributes, free space, the
// canonical form, and diskette drives without a diskette, which go
// through the critical-error interrupt.

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>

#include <algorithm>
#include <filesystem>

#include "dos_test_support.h"
#include "platform/dos_kernel.h"

namespace {

using kvtest::DosTest;

TEST_F(DosTest, MakeChangeAndRemoveDirectories) {
  ASSERT_EQ(dos::make_directory("KV"), dos::kOk);
  ASSERT_EQ(dos::change_directory("kv"), dos::kOk);
  ASSERT_EQ(dos::make_directory("SUB"), dos::kOk);
  EXPECT_TRUE(host_exists("KV/SUB"));
  std::string directory;
  // Drive 0 means the current drive and 3 means C:, counted from A: = 1. The answer has neither a
  // drive letter nor a leading backslash.
  ASSERT_EQ(dos::current_directory(0, directory), dos::kOk);
  EXPECT_EQ(directory, "KV");
  ASSERT_EQ(dos::change_directory("SUB"), dos::kOk);
  ASSERT_EQ(dos::current_directory(3, directory), dos::kOk);
  EXPECT_EQ(directory, "KV\\SUB");
  EXPECT_EQ(dos::remove_directory("."), dos::kRemoveCurrentDirectory);
  // The current directory is KV\SUB, so its parent KV is refused too. KV is also not empty, yet
  // the current-directory error wins over the access-denied answer a filled directory gets
  // elsewhere.
  EXPECT_EQ(dos::remove_directory("\\KV"), dos::kRemoveCurrentDirectory);
  // SUB can be removed only after the current directory has moved out of it.
  ASSERT_EQ(dos::change_directory(".."), dos::kOk);
  EXPECT_EQ(dos::remove_directory("SUB"), dos::kOk);
  EXPECT_FALSE(host_exists("KV/SUB"));
}

TEST_F(DosTest, DirectoryErrorsFollowDos) {
  // Writing the file also creates the folder kv, which the calls below use as an existing,
  // non-empty directory.
  drive_c.write("kv/file.txt", "x");
  EXPECT_EQ(dos::make_directory("KV"), dos::kAccessDenied);         // exists
  EXPECT_EQ(dos::make_directory("NO\\SUB"), dos::kPathNotFound);
  EXPECT_EQ(dos::make_directory("BAD NAME"), dos::kPathNotFound);
  EXPECT_EQ(dos::remove_directory("KV"), dos::kAccessDenied);       // not empty
  EXPECT_EQ(dos::remove_directory("MISSING"), dos::kPathNotFound);
  // A file named where a directory is expected gives the same error as a missing directory, here
  // and in change_directory.
  EXPECT_EQ(dos::remove_directory("KV\\FILE.TXT"), dos::kPathNotFound);
  EXPECT_EQ(dos::remove_directory("C:\\"), dos::kAccessDenied);
  EXPECT_EQ(dos::change_directory("MISSING"), dos::kPathNotFound);
  EXPECT_EQ(dos::change_directory("KV\\FILE.TXT"), dos::kPathNotFound);
  std::string directory;
  // With A: = 1, 17 is Q:, a letter without a mapping, and 27 lies one past Z:.
  EXPECT_EQ(dos::current_directory(17, directory), dos::kInvalidDrive);
  EXPECT_EQ(dos::current_directory(27, directory), dos::kInvalidDrive);
}

TEST_F(DosTest, EachDriveKeepsItsCurrentDirectory) {
  kvtest::TempDir d;
  d.write("data/x.txt", "on d");
  remap([&](dos::Settings& s) { s.drives['D'] = d.path(); });
  ASSERT_EQ(dos::change_directory("D:\\DATA"), dos::kOk);
  // current_drive and select_drive count from A: = 0, so C: is 2 and D: is 3, while
  // current_directory below takes 4 for D:.
  EXPECT_EQ(dos::current_drive(), 2);  // changing D:'s directory does not select D:
  // There is no backslash after the colon, so the name is resolved against D:'s own directory and
  // reaches DATA\X.TXT although C: is selected.
  EXPECT_EQ(dos_read("D:X.TXT"), "on d");
  std::string directory;
  ASSERT_EQ(dos::current_directory(4, directory), dos::kOk);
  EXPECT_EQ(directory, "DATA");
  // The result is a count of drive letters, 26, and not the number of drives that are mapped.
  EXPECT_EQ(dos::select_drive(3), 26);
  EXPECT_EQ(dos::current_drive(), 3);
  EXPECT_EQ(dos_read("X.TXT"), "on d");
  dos::select_drive(16);  // Q: is no drive: nothing changes
  EXPECT_EQ(dos::current_drive(), 3);
}

TEST_F(DosTest, RenameWithinAndAcrossFoldersButNeverOverAName) {
  drive_c.write("a.txt", "a");
  drive_c.write("b.txt", "b");
  drive_c.mkdir("dir/sub");
  ASSERT_EQ(dos::rename_file("A.TXT", "C.TXT"), dos::kOk);
  // The renamed host file takes the name as passed, C.TXT, while the existing folder dir in the
  // next step keeps its lower-case host name.
  EXPECT_EQ(drive_c.read("C.TXT"), "a");
  ASSERT_EQ(dos::rename_file("C.TXT", "DIR\\MOVED.TXT"), dos::kOk);
  EXPECT_EQ(drive_c.read("dir/MOVED.TXT"), "a");
  EXPECT_EQ(dos::rename_file("B.TXT", "DIR\\MOVED.TXT"), dos::kAccessDenied);
  // Names compare without regard to case, so a change of case alone finds its own file as an
  // existing target and is refused.
  EXPECT_EQ(dos::rename_file("B.TXT", "b.txt"), dos::kAccessDenied);
  EXPECT_EQ(dos::rename_file("NONE.TXT", "X.TXT"), dos::kFileNotFound);
  EXPECT_EQ(dos::rename_file("B.TXT", "NODIR\\X.TXT"), dos::kPathNotFound);
  // A directory is renamed in its parent, never moved.
  ASSERT_EQ(dos::rename_file("DIR\\SUB", "DIR\\SUB2"), dos::kOk);
  EXPECT_TRUE(host_exists("dir/SUB2"));
  EXPECT_EQ(dos::rename_file("DIR\\SUB2", "SUB2"), dos::kAccessDenied);
  kvtest::TempDir d;
  remap([&](dos::Settings& s) { s.drives['D'] = d.path(); });
  // A file is not copied to another drive in place of a rename; the call fails and leaves that to
  // the caller.
  EXPECT_EQ(dos::rename_file("B.TXT", "D:\\B.TXT"), dos::kNotSameDevice);
}

// The one step that puts a file in another's place: who opens the name
// finds the old file or the new, and a handle on the old one stays on it.
TEST_F(DosTest, ReplaceRenamesOverAFileInOneStep) {
  drive_c.write("log.txt", "old");
  drive_c.write("new.txt", "new");
  dos::Handle held = -1;
  // The handle must be opened before the replacement, since it has to refer to the old file and
  // not just to the name.
  ASSERT_EQ(dos::open_file("LOG.TXT", dos::kOpenRead, held), dos::kOk);
  ASSERT_EQ(dos::replace_file("NEW.TXT", "LOG.TXT"), dos::kOk);
  EXPECT_EQ(dos_read("LOG.TXT"), "new");
  EXPECT_FALSE(host_exists("new.txt"));
  EXPECT_TRUE(host_exists("log.txt")) << "the replaced file keeps its host name";
  char bytes[4] = {};
  uint32_t done = 0;
  // Three bytes come from the old contents although LOG.TXT already reads as "new": the handle
  // follows the file it opened.
  ASSERT_EQ(dos::read_file(held, bytes, 3, done), dos::kOk);
  EXPECT_EQ(std::string(bytes, done), "old");
  dos::close_file(held);
  ASSERT_EQ(dos::replace_file("LOG.TXT", "FRESH.TXT"), dos::kOk) << "onto a free name as a rename";
  EXPECT_EQ(dos_read("FRESH.TXT"), "new");

  struct Case {
    std::string from, to;
    uint16_t error;
  };
  drive_c.write("a.txt", "a");
  drive_c.write("ro.txt", "r");
  drive_c.mkdir("dir");
  ::chmod((drive_c / "ro.txt").c_str(), 0444);
  // The host would let a rename go over a file of mode 0444, because there the folder's
  // permissions decide, so replace_file itself has to refuse RO.TXT. A directory is refused on
  // either side, even onto the free name B.TXT, whereas rename_file may rename one within its
  // parent.
  for (const Case& c : std::vector<Case>{{"NONE.TXT", "A.TXT", dos::kFileNotFound},
                                         {"A.TXT", "RO.TXT", dos::kAccessDenied},
                                         {"A.TXT", "DIR", dos::kAccessDenied},
                                         {"DIR", "B.TXT", dos::kAccessDenied},
                                         {"A.TXT", "NODIR\\B.TXT", dos::kPathNotFound}}) {
    EXPECT_EQ(dos::replace_file(c.from, c.to), c.error) << c.from << " over " << c.to;
  }
  // The refused calls must leave both the source and the target with their contents.
  EXPECT_EQ(drive_c.read("ro.txt"), "r");
  EXPECT_EQ(drive_c.read("a.txt"), "a");
}

TEST_F(DosTest, ReadOnlyIsTheOwnerWriteBit) {
  drive_c.write("f.txt", "x");
  uint16_t attributes = 0;
  ASSERT_EQ(dos::get_attributes("F.TXT", attributes), dos::kOk);
  // A freshly written host file counts as archive although no attribute was ever set on it.
  EXPECT_EQ(attributes, dos::kAttrArchive);
  ASSERT_EQ(dos::set_attributes("F.TXT", dos::kAttrReadOnly | dos::kAttrArchive), dos::kOk);
  struct stat st{};
  ASSERT_EQ(stat(host("f.txt").c_str(), &st), 0);
  // Setting read-only clears the write bits of owner, group and others, all of mask 0222; clearing
  // it again is checked below for the owner's bit.
  EXPECT_EQ(st.st_mode & 0222, 0u);
  ASSERT_EQ(dos::get_attributes("F.TXT", attributes), dos::kOk);
  EXPECT_EQ(attributes, dos::kAttrReadOnly | dos::kAttrArchive);
  ASSERT_EQ(dos::set_attributes("F.TXT", dos::kAttrArchive), dos::kOk);
  ASSERT_EQ(stat(host("f.txt").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IWUSR, 0u);
  // The directory and volume bits describe what an entry is, so asking to set them on a file is an
  // error and not ignored.
  EXPECT_EQ(dos::set_attributes("F.TXT", dos::kAttrDirectory), dos::kAccessDenied);
  EXPECT_EQ(dos::set_attributes("F.TXT", dos::kAttrVolume), dos::kAccessDenied);
  EXPECT_EQ(dos::set_attributes("NONE.TXT", 0), dos::kFileNotFound);
  drive_c.mkdir("dir");
  ASSERT_EQ(dos::get_attributes("DIR", attributes), dos::kOk);
  EXPECT_EQ(attributes, dos::kAttrDirectory);
}

TEST_F(DosTest, HiddenSystemAndArchiveLiveInAnExtendedAttribute) {
  // Hidden and system have no counterpart in the host's mode bits, so without extended attributes
  // there is nowhere to keep them.
  if (!xattrs_supported()) GTEST_SKIP() << "no user extended attributes on this file system";
  drive_c.write("f.txt", "x");
  ASSERT_EQ(dos::set_attributes("F.TXT", dos::kAttrHidden | dos::kAttrSystem), dos::kOk);
  uint16_t attributes = 0;
  ASSERT_EQ(dos::get_attributes("F.TXT", attributes), dos::kOk);
  // Archive was not in the value set, so it has to be gone as well: the call replaces the whole
  // set and adds nothing to the old one.
  EXPECT_EQ(attributes, dos::kAttrHidden | dos::kAttrSystem);
  uint8_t stored = 0;
  // A result of 1 is the attribute's size, so exactly one byte is stored.
  ASSERT_EQ(getxattr(host("f.txt").c_str(), "user.kv.dosattr", &stored, 1), 1);
  EXPECT_EQ(stored, dos::kAttrHidden | dos::kAttrSystem);
  dos::FindData dta;
  // A search with attribute 0 passes over hidden and system files; 0x06 asks for both kinds (0x02
  // and 0x04) and finds the file.
  EXPECT_EQ(dos::find_first("F.TXT", 0, dta), dos::kFileNotFound);
  EXPECT_EQ(dos::find_first("F.TXT", 0x06, dta), dos::kOk);
  // Back to a plain archive file: nothing needs storing.
  ASSERT_EQ(dos::set_attributes("F.TXT", dos::kAttrArchive), dos::kOk);
  // getxattr returns a negative value when the attribute does not exist, so it was removed and not
  // just set to zero.
  EXPECT_LT(getxattr(host("f.txt").c_str(), "user.kv.dosattr", &stored, 1), 0);
}

TEST_F(DosTest, FreeSpaceIsReportedAsDos5DoesOnABigDisk) {
  dos::FreeSpace space;
  ASSERT_EQ(dos::free_space(0, space), dos::kOk);
  EXPECT_EQ(space.sectors_per_cluster, 64);
  EXPECT_EQ(space.bytes_per_sector, 512);
  struct statvfs vfs{};
  ASSERT_EQ(statvfs(drive_c.path().c_str(), &vfs), 0);
  // A cluster is 64 * 512 = 32768 bytes. The widening to 64 bits comes before the multiplication
  // so that large disks do not overflow. A 10 GB disk gives 327680 clusters, which is then
  // reported as 65535.
  uint64_t total = uint64_t{vfs.f_blocks} * vfs.f_frsize / 32768;
  EXPECT_EQ(space.total_clusters, std::min<uint64_t>(total, 65535));
  // Free space on the host may change between two calls, so it is held against the total and not
  // against an exact figure.
  EXPECT_LE(space.free_clusters, space.total_clusters);
  if (total > 65535) {
    EXPECT_EQ(space.total_clusters, 65535);  // a drive above 2 GB shows as 2 GB
  }
  EXPECT_EQ(dos::free_space(17, space), dos::kInvalidDrive);
  EXPECT_EQ(dos::free_space(27, space), dos::kInvalidDrive);
}

TEST_F(DosTest, CanonicalPathsAreUpperCaseAndFullyQualified) {
  std::string out;
  // Without a backslash the name is taken from C:'s current directory, which is the root here.
  ASSERT_EQ(dos::canonical_path("c:menu.dat", out), dos::kOk);
  EXPECT_EQ(out, "C:\\MENU.DAT");
  // The ".." cancels KV, and each "*" becomes question marks that fill its field: eight for the
  // name, three for the extension.
  ASSERT_EQ(dos::canonical_path("\\kv\\..\\x\\*.*", out), dos::kOk);
  EXPECT_EQ(out, "C:\\X\\????????.???");
  EXPECT_EQ(dos::canonical_path("Q:\\X", out), dos::kInvalidDrive);
  // Climbing above the root is an error; the path is not cut off at the root.
  EXPECT_EQ(dos::canonical_path("\\..\\X", out), dos::kPathNotFound);
}

TEST_F(DosTest, AnUnmappedLetterIsNoDrive) {
  EXPECT_FALSE(dos::drive_exists('Q'));
  EXPECT_TRUE(dos::drive_exists('c'));
  EXPECT_TRUE(dos::drive_exists('A'));  // always a diskette drive
  EXPECT_EQ(dos::drive_root('C'), drive_c.path());
  // An unmapped letter gives no value at all, which differs from a drive with an empty root.
  EXPECT_EQ(dos::drive_root('Q'), std::nullopt);
  dos::Handle h = -1;
  EXPECT_EQ(dos::create_file("Q:\\X", 0, h), dos::kInvalidDrive);
  EXPECT_EQ(dos::make_directory("Q:\\X"), dos::kInvalidDrive);
}

// Records the critical-error calls and answers as a program's handler does
// that fails the call with its own code.
class DisketteTest : public DosTest {
 protected:
  void install_handler() {
    pc::FarPtr handler = machine->register_host_handler([this](pc::Registers& r) {
      // The registers are copied before carry and AX are changed, so a test sees what DOS passed
      // to the handler. The FFFFh set afterwards becomes the result of the failed DOS call, which
      // is how tests recognise that the handler was asked.
      calls.push_back(r);
      r.carry = true;
      r.ax = 0xFFFF;
    });
    machine->set_vector(0x24, handler);
  }
  // One entry for each critical error, in order. Nothing here empties it, so the counts in a test
  // add up over its calls.
  std::vector<pc::Registers> calls;
};

TEST_F(DisketteTest, ADriveWithoutADisketteRaisesDriveNotReady) {
  // The handler must be in place before the first access; without it the same open returns
  // kNotReady, as the next test shows.
  install_handler();
  EXPECT_EQ(open_error("A:\\MENU.DAT"), 0xFFFF);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].ah() & 0x81, 0x00);  // a disk error on a read
  EXPECT_EQ(calls[0].al(), 0);            // drive A:
  EXPECT_EQ(calls[0].di & 0xFF, 0x02);    // drive not ready
  dos::Handle h = -1;
  EXPECT_EQ(dos::create_file("B:\\NEW.DAT", 0, h), 0xFFFF);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].ah() & 0x01, 0x01);  // a write
  EXPECT_EQ(calls[1].al(), 1);            // drive B:
  dos::FindData dta;
  // The search and the free-space query reach the drive once each, which takes the count from 2 to
  // 4. free_space counts drives from 1, so 1 is A:, while the handler got 0 for A: in AL.
  EXPECT_EQ(dos::find_first("A:*.*", 0x27, dta), 0xFFFF);
  dos::FreeSpace space;
  EXPECT_EQ(dos::free_space(1, space), 0xFFFF);
  EXPECT_EQ(calls.size(), 4u);
  // Selecting the drive and asking its directory do not touch it.
  std::string directory;
  EXPECT_EQ(dos::current_directory(1, directory), dos::kOk);
  EXPECT_EQ(calls.size(), 4u);
}

TEST_F(DisketteTest, WithoutAHandlerOfTheProgramTheCallFailsNotReady) {
  EXPECT_EQ(open_error("A:\\MENU.DAT"), dos::kNotReady);
}

TEST_F(DisketteTest, AMappedFolderIsTheDisketteAndAMissingOneIsNone) {
  kvtest::TempDir floppy;
  floppy.write("setup.dat", "disk 1");
  drive_c.write("not-a-folder", "x");
  remap([&](dos::Settings& s) {
    s.drives['A'] = floppy.path();
    // The letter is mapped but its folder does not exist, which counts as a drive with no diskette
    // in it.
    s.drives['B'] = floppy / "missing";
  });
  EXPECT_EQ(dos_read("A:\\SETUP.DAT"), "disk 1");
  EXPECT_EQ(machine->dos().diskette_media('A'), dos::MediaState::Ready);
  EXPECT_EQ(machine->dos().diskette_media('B'), dos::MediaState::Absent);
  install_handler();
  EXPECT_EQ(open_error("B:\\SETUP.DAT"), 0xFFFF);
  EXPECT_EQ(calls.size(), 1u);
  // A path that exists but is not a folder is a third state, apart from both a usable diskette and
  // a missing one.
  remap([&](dos::Settings& s) { s.drives['A'] = host("not-a-folder"); });
  EXPECT_EQ(machine->dos().diskette_media('A'), dos::MediaState::Unreadable);
  // The BIOS disk read answers from the same map.
  pc::Registers r;
  // AH = 02h reads sectors and AL = 1 asks for one. DL selects the drive, counted from 0, so 1 is
  // B:.
  r.ax = 0x0201;
  r.dx = 0x0001;  // drive B:
  machine->interrupt(0x13, r);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ah(), 0x80);  // time-out: no diskette
}

// DOS goes to the diskette on every read and write: one taken out while a
// file on it is open fails the next call, and putting it back lets the
// handle go on.
TEST_F(DisketteTest, ADisketteTakenOutFailsTheNextReadAndWrite) {
  kvtest::TempDir floppy;
  floppy.write("disk/setup.dat", "disk 1 of 2");
  // The drive is mapped to a subfolder so that the test can rename it away and back while the
  // temporary folder stays.
  remap([&](dos::Settings& s) { s.drives['A'] = floppy / "disk"; });
  dos::Handle in = open("A:\\SETUP.DAT");
  dos::Handle out = create("A:\\NEW.DAT");
  std::array<char, 4> buffer{};
  uint32_t done = 0;
  ASSERT_EQ(dos::read_file(in, buffer.data(), 4, done), dos::kOk);
  EXPECT_EQ(done, 4u);

  // On the host an open file outlives the renaming of its folder, so the failures below depend on
  // the mapped folder being looked for at each call.
  std::filesystem::rename(floppy / "disk", floppy / "out");
  install_handler();
  EXPECT_EQ(dos::read_file(in, buffer.data(), 4, done), 0xFFFF);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(dos::write_file(out, "x", 1, done), 0xFFFF);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].di & 0xFF, 0x02);    // drive not ready
  EXPECT_EQ(calls[1].ah() & 0x01, 0x01);  // on a write

  std::filesystem::rename(floppy / "out", floppy / "disk");
  EXPECT_EQ(dos::read_file(in, buffer.data(), 4, done), dos::kOk);
  // The first read left the position at 4 and the failed one must not move it, so bytes 4 to 7 of
  // "disk 1 of 2" come next: " 1 o".
  EXPECT_EQ(std::string(buffer.data(), done), " 1 o");
  dos::close_file(in);
  dos::close_file(out);
}

}  // namespace

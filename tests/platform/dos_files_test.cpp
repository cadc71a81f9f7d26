// Files by handle: open modes, create and create-new, reading, writing,
// seeking, DOS's truncation by a write of nothing, read-only files and
// folders (also as root), a full disk, and file times.

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "dos_test_support.h"

namespace {

using kvtest::DosTest;

// One handle goes through every step, so each result depends on the position the step before left.
// Eleven bytes are written, and the seek to 0 lets read_all see them again. From the end, 11, a
// seek of -5 gives 6, where "world" starts.
TEST_F(DosTest, CreateWriteSeekAndReadBack) {
  dos::Handle h = create("DATA.BIN");
  ASSERT_GE(h, 5);  // 0-4 are the standard devices
  EXPECT_EQ(write(h, "hello world"), 11u);
  uint32_t position = 0;
  ASSERT_EQ(dos::seek_file(h, 0, dos::kSeekSet, position), dos::kOk);
  EXPECT_EQ(read_all(h), "hello world");
  ASSERT_EQ(dos::seek_file(h, 0, dos::kSeekEnd, position), dos::kOk);
  EXPECT_EQ(position, 11u);
  ASSERT_EQ(dos::seek_file(h, -5, dos::kSeekCurrent, position), dos::kOk);
  EXPECT_EQ(position, 6u);
  EXPECT_EQ(read_all(h), "world");
  // Origin 3 is none of the origins used above, so the call must fail with a code of its own
  // rather than treat it as one of them.
  EXPECT_EQ(dos::seek_file(h, 0, 3, position), dos::kInvalidFunction);
  EXPECT_EQ(dos::close_file(h), dos::kOk);
  // The first close frees the handle, so the same number must now be refused.
  EXPECT_EQ(dos::close_file(h), dos::kInvalidHandle);
  EXPECT_EQ(drive_c.read("DATA.BIN"), "hello world");
}

// Both calls meet a host file in lower case through its upper-case DOS name. Create-new has to
// refuse it under that name, while create empties that same host file: its size is read through
// "menu.dat", not through a new "MENU.DAT".
TEST_F(DosTest, CreateTruncatesAndCreateNewRefusesAnExistingFile) {
  drive_c.write("menu.dat", "old contents");
  dos::Handle h = -1;
  EXPECT_EQ(dos::create_new_file("MENU.DAT", 0, h), dos::kFileExists);
  ASSERT_EQ(dos::create_file("MENU.DAT", 0, h), dos::kOk);
  dos::close_file(h);
  EXPECT_EQ(host_size("menu.dat"), 0);
  ASSERT_EQ(dos::create_new_file("FRESH.DAT", 0, h), dos::kOk);
  dos::close_file(h);
  EXPECT_TRUE(host_exists("FRESH.DAT"));
}

// A missing last name and a missing folder before it give different codes, and programs tell them
// apart. A directory, the root included, does exist, so opening it as a file is a refusal of
// access and not a name that was not found.
TEST_F(DosTest, OpenErrorsFollowDos) {
  drive_c.mkdir("dir");
  drive_c.write("file.txt", "x");
  EXPECT_EQ(open_error("MISSING.TXT"), dos::kFileNotFound);
  EXPECT_EQ(open_error("NODIR\\FILE.TXT"), dos::kPathNotFound);
  EXPECT_EQ(open_error("DIR"), dos::kAccessDenied);
  EXPECT_EQ(open_error("C:\\"), dos::kAccessDenied);
  // The access values for reading, writing and both are 0 to 2; 3 is the one left over and is
  // refused although the file exists.
  EXPECT_EQ(open_error("FILE.TXT", 3), dos::kInvalidAccessCode);
  EXPECT_EQ(open_error("Q:\\FILE.TXT"), dos::kInvalidDrive);
  // Sharing bits are accepted and ignored: two handles on one file.
  dos::Handle a = open("FILE.TXT", 0x40 | dos::kOpenReadWrite);
  // In DOS, 0x10 asks to deny all sharing, which would fail here while the first handle is open
  // for reading and writing if the bits were obeyed.
  dos::Handle b = open("FILE.TXT", 0x10 | dos::kOpenRead);
  EXPECT_NE(a, b);
  dos::close_file(a);
  dos::close_file(b);
}

// The mode given at open binds the handle in both directions: no writing through a read handle, no
// reading through a write handle. Opening for writing does not empty the file, so one "X" over
// "abc" leaves "Xbc".
TEST_F(DosTest, AccessModesOfAHandleAreEnforced) {
  drive_c.write("file.txt", "abc");
  dos::Handle r = open("FILE.TXT", dos::kOpenRead);
  uint32_t done = 0;
  EXPECT_EQ(dos::write_file(r, "x", 1, done), dos::kAccessDenied);
  dos::close_file(r);
  dos::Handle w = open("FILE.TXT", dos::kOpenWrite);
  char c = 0;
  EXPECT_EQ(dos::read_file(w, &c, 1, done), dos::kAccessDenied);
  EXPECT_EQ(write(w, "X"), 1u);
  dos::close_file(w);
  EXPECT_EQ(drive_c.read("file.txt"), "Xbc");
}

// The length follows the position both ways. With ten bytes written, position 4 cuts the file to
// "0123"; position 8, now past the end, stretches it to eight bytes, and the new four read as
// zeros.
TEST_F(DosTest, AWriteOfNothingSetsTheLengthToThePosition) {
  dos::Handle h = create("LEN.DAT");
  write(h, "0123456789");
  uint32_t position = 0, done = 0;
  dos::seek_file(h, 4, dos::kSeekSet, position);
  ASSERT_EQ(dos::write_file(h, "", 0, done), dos::kOk);
  EXPECT_EQ(host_size("LEN.DAT"), 4);
  dos::seek_file(h, 8, dos::kSeekSet, position);
  ASSERT_EQ(dos::write_file(h, "", 0, done), dos::kOk);
  dos::close_file(h);
  // The length is given because the string would otherwise end at the first zero byte.
  EXPECT_EQ(drive_c.read("LEN.DAT"), std::string("0123\0\0\0\0", 8));
}

// The host lets root write a file whose mode has no write bit, and deleting depends on the
// folder's mode, not the file's. The refusals therefore cannot rest on a failing host call alone:
// the file's own mode has to be looked at first, or these checks fail when the tests run as root.
TEST_F(DosTest, AReadOnlyFileIsRefusedForWritingDeleteAndCreateEvenAsRoot) {
  drive_c.write("ro.txt", "keep");
  host_chmod("ro.txt", 0444);
  EXPECT_EQ(open_error("RO.TXT", dos::kOpenWrite), dos::kAccessDenied);
  EXPECT_EQ(open_error("RO.TXT", dos::kOpenReadWrite), dos::kAccessDenied);
  EXPECT_EQ(dos_read("RO.TXT"), "keep");
  EXPECT_EQ(dos::delete_file("RO.TXT"), dos::kAccessDenied);
  dos::Handle h = -1;
  EXPECT_EQ(dos::create_file("RO.TXT", 0, h), dos::kAccessDenied);
  // Create empties an existing file, so the content shows that the refusal came before anything
  // was cut.
  EXPECT_EQ(drive_c.read("ro.txt"), "keep");
}

// Creating, deleting, renaming and making directories all change the folder's entries, so each
// must look at the folder's write bit. As with read-only files, root would get past the host's own
// check.
TEST_F(DosTest, AFolderWithoutItsWriteBitRefusesNewEntriesEvenAsRoot) {
  drive_c.write("ro/old.txt", "old");
  host_chmod("ro", 0555);
  dos::Handle h = -1;
  EXPECT_EQ(dos::create_file("RO\\NEW.TXT", 0, h), dos::kAccessDenied);
  EXPECT_EQ(dos::create_new_file("RO\\NEW.TXT", 0, h), dos::kAccessDenied);
  EXPECT_EQ(dos::make_directory("RO\\SUB"), dos::kAccessDenied);
  EXPECT_EQ(dos::delete_file("RO\\OLD.TXT"), dos::kAccessDenied);
  EXPECT_EQ(dos::rename_file("RO\\OLD.TXT", "RO\\NEW.TXT"), dos::kAccessDenied);
  EXPECT_FALSE(host_exists("ro/NEW.TXT"));
  // A file already there can still be written.
  h = open("RO\\OLD.TXT", dos::kOpenWrite);
  EXPECT_EQ(write(h, "new"), 3u);
  dos::close_file(h);
}

// The read-only attribute holds for later opens, not for the handle that create gives back;
// otherwise a program could never fill a file it creates read-only. The archive bit is there at
// the end although only read-only was asked for.
TEST_F(DosTest, ACreatedReadOnlyFileKeepsAWritableHandle) {
  dos::Handle h = -1;
  ASSERT_EQ(dos::create_file("LOCKED.TXT", dos::kAttrReadOnly, h), dos::kOk);
  EXPECT_EQ(write(h, "data"), 4u);
  dos::close_file(h);
  EXPECT_EQ(drive_c.read("LOCKED.TXT"), "data");
  uint16_t attributes = 0;
  ASSERT_EQ(dos::get_attributes("LOCKED.TXT", attributes), dos::kOk);
  EXPECT_EQ(attributes, dos::kAttrReadOnly | dos::kAttrArchive);
}

TEST_F(DosTest, AFullDiskGivesSuccessWithAShortWrite) {
  // On Linux each write to /dev/full fails for lack of space, which gives a full disk without
  // filling one. The link brings it into the drive under an 8.3 name.
  host_symlink("/dev/full", "full.dat");
  dos::Handle h = open("FULL.DAT", dos::kOpenWrite);
  std::string block(100, 'x');
  uint32_t done = 99;
  // DOS reports a full disk by the count alone: the call succeeds, and a program must compare the
  // bytes written with the bytes asked for.
  EXPECT_EQ(dos::write_file(h, block.data(), 100, done), dos::kOk);
  EXPECT_LT(done, 100u);
  EXPECT_EQ(dos::write_file(h, "", 0, done), dos::kOk);  // no length to set on a device
  dos::close_file(h);
}

// The loop ends only when an open fails, so the last error tells why. Handles 0 to 4 are taken
// from the start, which leaves 254 - 5 + 1 = 250. Once all are closed, the next open must give the
// lowest free number, 5, again.
TEST_F(DosTest, HandlesRunOutAfterTheTableIsFull) {
  drive_c.write("f.txt", "x");
  std::vector<dos::Handle> handles;
  dos::Handle h = -1;
  uint16_t error = dos::kOk;
  while ((error = dos::open_file("F.TXT", dos::kOpenRead, h)) == dos::kOk) handles.push_back(h);
  EXPECT_EQ(error, dos::kTooManyOpenFiles);
  EXPECT_EQ(handles.size(), 250u);  // handles 5 to 254
  for (dos::Handle x : handles) dos::close_file(x);
  EXPECT_EQ(open("F.TXT"), 5);
}

TEST_F(DosTest, FileTimesAreDosLocalTimesOfTheHostMtime) {
  drive_c.write("t.txt", "x");
  dos::Handle h = open("T.TXT", dos::kOpenReadWrite);
  // 2024-06-30 13:45:58
  uint16_t time = (13 << 11) | (45 << 5) | 29;
  // The date packs years since 1980, month and day: (44 << 9) | (6 << 5) | 30 = 22750. The time
  // counts seconds in steps of two, so 58 is stored as 29; an odd second could not come back
  // unchanged.
  uint16_t date = ((2024 - 1980) << 9) | (6 << 5) | 30;
  ASSERT_EQ(dos::set_file_time(h, time, date), dos::kOk);
  uint16_t t = 0, d = 0;
  ASSERT_EQ(dos::get_file_time(h, t, d), dos::kOk);
  EXPECT_EQ(t, time);
  EXPECT_EQ(d, date);
  dos::close_file(h);
  // The host's own view is checked too. A layer that packed and unpacked in UTC would pass the
  // round trip above, but outside UTC it would give another hour here.
  struct stat st{};
  ASSERT_EQ(stat(host("t.txt").c_str(), &st), 0);
  tm local{};
  localtime_r(&st.st_mtime, &local);
  EXPECT_EQ(local.tm_year + 1900, 2024);
  EXPECT_EQ(local.tm_hour, 13);
  EXPECT_EQ(local.tm_sec, 58);
}

// Bit 7 marks a device, here standard output. For a file the low bits hold the drive, counted from
// A: = 0, so C: is 2, and bit 6 stays set until the first write. The word thus goes from 0x42 to 2
// after one byte.
TEST_F(DosTest, DeviceInformationTellsDevicesFromFilesOfADrive) {
  drive_c.write("f.txt", "x");
  uint16_t info = 0;
  ASSERT_EQ(dos::device_info(1, info), dos::kOk);
  EXPECT_TRUE(info & 0x80);
  dos::Handle h = open("F.TXT", dos::kOpenReadWrite);
  ASSERT_EQ(dos::device_info(h, info), dos::kOk);
  EXPECT_EQ(info, 0x0040 | 2);  // drive C:, not written
  write(h, "y");
  ASSERT_EQ(dos::device_info(h, info), dos::kOk);
  EXPECT_EQ(info, 2);
  dos::close_file(h);
  EXPECT_EQ(dos::device_info(200, info), dos::kInvalidHandle);
}

TEST_F(DosTest, TheRegisterCallsReachTheHandles) {
  dos::Handle h = create("REG.DAT");
  write(h, "0123456789");
  pc::Registers r;
  // AH selects the function and AL the origin; CX:DX is one signed 32-bit offset, so FFFF:FFFE is
  // -2. From the end of ten bytes that gives position 8, returned in AX with carry clear.
  r.ax = 0x4202;  // seek from the end
  r.bx = static_cast<uint16_t>(h);
  r.cx = 0xFFFF;
  r.dx = 0xFFFE;  // -2
  ASSERT_TRUE(machine->interrupt(0x21, r));
  EXPECT_FALSE(r.carry);
  EXPECT_EQ(r.ax, 8);
  r = {};
  r.ax = 0x3E00;
  r.bx = static_cast<uint16_t>(h);
  machine->interrupt(0x21, r);
  EXPECT_FALSE(r.carry);
  // The registers are passed again as the first close left them, so this also needs AH and BX to
  // have come through that call unchanged.
  machine->interrupt(0x21, r);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, dos::kInvalidHandle);
}

}  // namespace

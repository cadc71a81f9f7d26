/*
 * Checks the DOS file searches, attribute changes and printer status against a host directory
 * standing in for drive C. Files are made directly on the drive and then looked up through the kv
 * functions. Where an attribute matters, it is read back through the dos layer, so the result does
 * not rest on the function under test. The search calls return 0 or a DOS error, while file_exists
 * returns 1 or 0.
 */
#include "toolkit/lowlevel/file_services.h"

#include <gtest/gtest.h>

#include "platform/dos.h"
#include "support/machine_fixture.h"
#include "toolkit/lowlevel/bios_services.h"

namespace {

using kvtest::MachineTest;

TEST_F(MachineTest, FileExistsIsZeroForADirectory) {
  drive_c.mkdir("DATA");
  EXPECT_EQ(kv::file_exists("C:\\DATA"), 0);
  kv::FindData found;
  EXPECT_EQ(kv::find_first_file("C:\\DATA", dos::kAttrDirectory, found), 0)
      << "the directory is there: only the attribute set keeps it out";
  EXPECT_NE(found.attribute & dos::kAttrDirectory, 0);
}

TEST_F(MachineTest, FileExistsCountsHiddenFiles) {
  drive_c.write("SECRET.DAT", "x");
  ASSERT_EQ(kv::set_file_attributes("C:\\SECRET.DAT", dos::kAttrHidden), 0);
  uint16_t attributes = 0;
  ASSERT_EQ(dos::get_attributes("C:\\SECRET.DAT", attributes), 0);
  // The attribute is read back first because a host that cannot store it would make the plain
  // search below find the file, and the test would fail for no fault of the layer.
  if ((attributes & dos::kAttrHidden) == 0) GTEST_SKIP() << "the host file system keeps no hidden attribute";
  kv::FindData found;
  EXPECT_NE(kv::find_first_file("C:\\SECRET.DAT", 0, found), 0) << "a plain search skips it";
  EXPECT_EQ(kv::file_exists("C:\\SECRET.DAT"), 1);
}

TEST_F(MachineTest, FileExistsTakesWildcardsAndMissesWhatIsNotThere) {
  drive_c.write("NOTES.TXT", "hello");
  EXPECT_EQ(kv::file_exists("C:\\NOTES.TXT"), 1);
  EXPECT_EQ(kv::file_exists("c:\\notes.txt"), 1);
  EXPECT_EQ(kv::file_exists("C:\\*.TXT"), 1);
  EXPECT_EQ(kv::file_exists("C:\\*.DOC"), 0);
  EXPECT_EQ(kv::file_exists("C:\\MISSING.TXT"), 0);
  EXPECT_EQ(kv::file_exists("C:\\NODIR\\NOTES.TXT"), 0);
}

TEST_F(MachineTest, FindFirstFileCopiesTheEntryWithATerminatedName) {
  drive_c.write("NOTES.TXT", "hello");
  kv::FindData found;
  // Filling the name with '#' ensures that the terminator checked at index 13 was written by the
  // call and was not there before.
  found.name.fill('#');
  // 0x27 admits read-only, hidden, system and archive files but not directories, whose bit is
  // 0x10.
  ASSERT_EQ(kv::find_first_file("C:\\N*.*", 0x27, found), 0);
  EXPECT_EQ(kv::found_name(found), "NOTES.TXT");
  EXPECT_EQ(found.size, 5u);
  EXPECT_EQ(found.attribute & dos::kAttrDirectory, 0);
  EXPECT_NE(found.date, 0) << "a file date after 1980";
  EXPECT_EQ(found.name[13], '\0');
}

TEST_F(MachineTest, FindFirstFileGivesTheDosErrorAndLeavesTheCopyAlone) {
  kv::FindData found;
  // A marker value: a failed search must not overwrite the caller's record.
  found.size = 1234;
  int error = kv::find_first_file("C:\\MISSING.TXT", 0x27, found);
  // Either DOS code counts as a missing file, but a missing directory must give the path error.
  EXPECT_TRUE(error == dos::kFileNotFound || error == dos::kNoMoreFiles) << error;
  EXPECT_EQ(found.size, 1234u);
  EXPECT_EQ(kv::find_first_file("C:\\NODIR\\*.*", 0x27, found), dos::kPathNotFound);
}

TEST_F(MachineTest, SetFileAttributesPassesTheDosResultOn) {
  drive_c.write("READ.ME", "x");
  EXPECT_EQ(kv::set_file_attributes("C:\\READ.ME", dos::kAttrReadOnly), 0);
  uint16_t attributes = 0;
  ASSERT_EQ(dos::get_attributes("C:\\READ.ME", attributes), 0);
  EXPECT_NE(attributes & dos::kAttrReadOnly, 0);
  EXPECT_EQ(kv::set_file_attributes("C:\\READ.ME", 0), 0);
  ASSERT_EQ(dos::get_attributes("C:\\READ.ME", attributes), 0);
  EXPECT_EQ(attributes & dos::kAttrReadOnly, 0);
  EXPECT_EQ(kv::set_file_attributes("C:\\GONE.TXT", 0), dos::kFileNotFound);
  EXPECT_EQ(kv::set_file_attributes("C:\\NODIR\\GONE.TXT", 0), dos::kPathNotFound);
}

TEST_F(MachineTest, PrinterStatusIsReadyWithAPrinterBehindTheFirstPort) {
  dos::Settings settings;
  settings.drives['C'] = drive_c.path();
  // The first port prints into a host file, which is enough for it to report ready. 0x90 is bit 7
  // (not busy) plus bit 4 (selected), with no error bit.
  settings.printers[0] = drive_c / "printer.out";
  machine->set_dos_settings(settings);
  EXPECT_EQ(kv::printer_status(0), 0x90);
}

}  // namespace

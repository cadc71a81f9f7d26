// How host folders look from DOS: case-insensitive names, 8.3 visibility,
// executables as .EXE, links, and a folder cache that sees what other
// programs change behind its back.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "dos_test_support.h"
#include "platform/dos_state.h"

namespace {

using kvtest::DosTest;

// Moves a folder's times an hour back, so that a scan of it is trusted
// (a folder changed within the last moments is always read again).
void age_folder(const std::string& folder) {
  // Access and modification time are both set to one hour ago. A failed assertion leaves only this
  // helper, not the test that called it.
  struct timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 3600;
  times[1] = times[0];
  ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
}

// Host names in mixed, lower and upper case are each reached by DOS paths in another case, for
// folders on the way as well as for the last name.
TEST_F(DosTest, NamesResolveWhateverTheirCaseOnEitherSide) {
  drive_c.write("Menu.Dat", "menu");
  drive_c.write("Sub/File.TXT", "file");
  drive_c.write("UPPER/LOWER/x.bat", "bat");
  EXPECT_EQ(dos_read("C:\\MENU.DAT"), "menu");
  EXPECT_EQ(dos_read("menu.dat"), "menu");
  EXPECT_EQ(dos_read("c:\\sub\\FILE.txt"), "file");
  EXPECT_EQ(dos_read("\\upper\\lower\\X.BAT"), "bat");
}

// One base name is longer than eight characters, one holds a blank and one begins with a dot, so
// none has a DOS name. They are all the folder holds, so even "*.*" with 27h finds nothing.
TEST_F(DosTest, HostNamesThatDoNotFit83AreInvisibleNotTruncated) {
  drive_c.write("longfilename.txt", "long");
  drive_c.write("a b.txt", "blank");
  drive_c.write(".hidden", "dot");
  // The DOS name LONGFILE.TXT must not find the host's longer name.
  EXPECT_EQ(open_error("LONGFILE.TXT"), dos::kFileNotFound);
  EXPECT_EQ(open_error("longfilename.txt"), dos::kFileNotFound);
  dos::FindData dta;
  EXPECT_EQ(dos::find_first("*.*", 0x27, dta), dos::kFileNotFound);
}

// The execute bit decides the DOS name. With it, "kvshell" is KVSHELL.EXE and no longer answers to
// KVSHELL; without it, "notes" keeps its plain name and gets no .EXE form. Open and search must
// agree on this.
TEST_F(DosTest, ExecutablesWithoutExtensionShowAsExe) {
  drive_c.write("kvshell", "program");
  drive_c.write("notes", "text");
  host_chmod("kvshell", 0755);
  EXPECT_EQ(dos_read("KVSHELL.EXE"), "program");
  EXPECT_EQ(open_error("KVSHELL"), dos::kFileNotFound);
  EXPECT_EQ(dos_read("NOTES"), "text");
  EXPECT_EQ(open_error("NOTES.EXE"), dos::kFileNotFound);
  dos::FindData dta;
  ASSERT_EQ(dos::find_first("KV*.EXE", 0, dta), dos::kOk);
  EXPECT_STREQ(dta.name.data(), "KVSHELL.EXE");
}

TEST_F(DosTest, CreatingTheExeNameOfAHostProgramOpensThatProgram) {
  drive_c.write("vi", "old program");
  host_chmod("vi", 0755);
  dos::Handle h = create("VI.EXE");
  write(h, "new");
  dos::close_file(h);
  EXPECT_EQ(drive_c.read("vi"), "new");
  EXPECT_FALSE(host_exists("VI.EXE"));
}

// Upper-case letters come before lower-case ones in byte order, so "MENU.DAT" wins although it was
// written second. The search shows the pair as one entry, since DOS has no way to name the other.
TEST_F(DosTest, OfTwoHostNamesFoldingToOneTheFirstInByteOrderShows) {
  drive_c.write("menu.dat", "lower");
  drive_c.write("MENU.DAT", "upper");
  EXPECT_EQ(dos_read("menu.dat"), "upper");
  dos::FindData dta;
  ASSERT_EQ(dos::find_first("MENU.*", 0, dta), dos::kOk);
  EXPECT_EQ(dos::find_next(dta), dos::kNoMoreFiles);
}

// The first link leads to a folder outside the drive by a full path, the second to a file beside
// it by a relative one. A link whose target is missing counts as no file at all.
TEST_F(DosTest, SymbolicLinksAreFollowedAsTheHostFollowsThem) {
  kvtest::TempDir elsewhere;
  elsewhere.write("shared/data.txt", "shared");
  drive_c.write("real.txt", "real");
  host_symlink(elsewhere / "shared", "link");
  host_symlink("real.txt", "alias.txt");
  EXPECT_EQ(dos_read("C:\\LINK\\DATA.TXT"), "shared");
  EXPECT_EQ(dos_read("ALIAS.TXT"), "real");
  host_symlink("missing.txt", "dangling.txt");
  EXPECT_EQ(open_error("DANGLING.TXT"), dos::kFileNotFound);
}

// From \KV one ".." reaches the root, so "..\MISSING.TXT" only lacks its file. A second ".." would
// leave the drive and is a bad path, not a path cut back to the root.
TEST_F(DosTest, DotDotAboveTheRootIsRefusedLikeAMissingPath) {
  drive_c.mkdir("kv");
  EXPECT_EQ(open_error("C:\\..\\etc\\passwd"), dos::kPathNotFound);
  ASSERT_EQ(dos::change_directory("\\KV"), dos::kOk);
  EXPECT_EQ(open_error("..\\..\\x"), dos::kPathNotFound);
  EXPECT_EQ(open_error("..\\MISSING.TXT"), dos::kFileNotFound);
}

TEST_F(DosTest, ADirectoryOnTheWayThatIsMissingOrAFileIsPathNotFound) {
  drive_c.write("file.txt", "x");
  EXPECT_EQ(open_error("NODIR\\X.TXT"), dos::kPathNotFound);
  EXPECT_EQ(open_error("FILE.TXT\\X.TXT"), dos::kPathNotFound);
}

// Each change follows directly on a read of the folder, perhaps within the same tick of its time
// stamp. A cache that compared stamps alone could then miss it, so what was learnt from a folder
// changed so recently must not be relied on.
TEST_F(DosTest, TheCacheSeesFilesCreatedDeletedAndRenamedBehindItsBack) {
  drive_c.mkdir("data");
  EXPECT_EQ(open_error("DATA\\NEW.TXT"), dos::kFileNotFound);
  // Changes by plain host calls, right after the folder was read.
  drive_c.write("data/new.txt", "new");
  EXPECT_EQ(dos_read("DATA\\NEW.TXT"), "new");
  ASSERT_EQ(std::rename(host("data/new.txt").c_str(), host("data/moved.txt").c_str()), 0);
  EXPECT_EQ(open_error("DATA\\NEW.TXT"), dos::kFileNotFound);
  EXPECT_EQ(dos_read("DATA\\MOVED.TXT"), "new");
  ASSERT_EQ(unlink(host("data/moved.txt").c_str()), 0);
  EXPECT_EQ(open_error("DATA\\MOVED.TXT"), dos::kFileNotFound);
  drive_c.mkdir("data/sub");
  drive_c.write("data/sub/deep.txt", "deep");
  EXPECT_EQ(dos_read("DATA\\SUB\\DEEP.TXT"), "deep");
}

// The folder's times stay as they are when a file's mode changes, yet the file's DOS name goes
// from TOOL to TOOL.EXE and back. The folder is aged first so that its scan is trusted and the
// file itself has to be checked.
TEST_F(DosTest, TheCacheSeesAnExecuteBitChangedBehindItsBack) {
  drive_c.write("tool", "t");
  age_folder(drive_c.path());
  EXPECT_EQ(dos_read("TOOL"), "t");
  host_chmod("tool", 0755);  // changes the file, not the folder
  EXPECT_EQ(dos_read("TOOL.EXE"), "t");
  EXPECT_EQ(open_error("TOOL"), dos::kFileNotFound);
  host_chmod("tool", 0644);
  EXPECT_EQ(open_error("TOOL.EXE"), dos::kFileNotFound);
  EXPECT_EQ(dos_read("TOOL"), "t");
}

TEST_F(DosTest, AFolderAlreadySeenIsNotReadAgainWhileItIsUnchanged) {
  for (int i = 0; i < 50; ++i) drive_c.write("f" + std::to_string(i) + ".txt", "x");
  age_folder(drive_c.path());
  dos::HostFolderCache& cache = dos::kernel_state().folders;
  // Names that exist in upper or lower case are found without a scan.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(open_error("F" + std::to_string(i) + ".TXT"), dos::kOk);
  // The host names are all lower case, so trying that spelling is enough to find each one.
  EXPECT_EQ(cache.scans(), 0u);
  // A missing name needs one scan, and no more while the folder is unchanged.
  EXPECT_EQ(open_error("MISSING.TXT"), dos::kFileNotFound);
  EXPECT_EQ(open_error("OTHER.TXT"), dos::kFileNotFound);
  // To prove a name absent, the whole folder must be searched for mixed-case spellings. The first
  // miss pays for that scan and the second uses it.
  EXPECT_EQ(cache.scans(), 1u);
  // A change shows at the next use.
  drive_c.write("Late.Txt", "x");
  EXPECT_EQ(open_error("LATE.TXT"), dos::kOk);
  // "Late.Txt" is neither all upper nor all lower case, so only a new scan can find it.
  EXPECT_EQ(cache.scans(), 2u);
}

// The folder is not aged here: each change by the layer must show in the very next call, however
// recent it is. Changing into D shows that the new directory can be used at once.
TEST_F(DosTest, OurOwnChangesShowAtOnce) {
  dos::Handle h = create("A.TXT");
  dos::close_file(h);
  EXPECT_EQ(open_error("A.TXT"), dos::kOk);
  ASSERT_EQ(dos::rename_file("A.TXT", "B.TXT"), dos::kOk);
  EXPECT_EQ(open_error("A.TXT"), dos::kFileNotFound);
  ASSERT_EQ(dos::delete_file("B.TXT"), dos::kOk);
  EXPECT_EQ(open_error("B.TXT"), dos::kFileNotFound);
  ASSERT_EQ(dos::make_directory("D"), dos::kOk);
  ASSERT_EQ(dos::change_directory("D"), dos::kOk);
}

TEST_F(DosTest, NewEntriesGetTheirDosNameInUpperCase) {
  dos::Handle h = create("c:\\menu.dat");
  dos::close_file(h);
  ASSERT_EQ(dos::make_directory("sub"), dos::kOk);
  EXPECT_TRUE(host_exists("MENU.DAT"));
  EXPECT_TRUE(host_exists("SUB"));
  EXPECT_EQ(dos::host_path("menu.dat"), host("MENU.DAT"));
}

// Both directions are checked. From the host side the last name may be missing still and "." drops
// out, but "My Documents" has no 8.3 form, so nothing below it has a DOS path. From the DOS side
// the host's own spelling comes back.
TEST_F(DosTest, HostPathsShowInDosFormWhenEveryComponentIsVisible) {
  drive_c.write("Work/Report.txt", "x");
  drive_c.write("My Documents/a.txt", "x");
  EXPECT_EQ(dos::dos_path_from_host(host("Work/Report.txt")), "C:\\WORK\\REPORT.TXT");
  EXPECT_EQ(dos::dos_path_from_host(host("Work")), "C:\\WORK");
  EXPECT_EQ(dos::dos_path_from_host(drive_c.path()), "C:\\");
  EXPECT_EQ(dos::dos_path_from_host(host("Work/./new.txt")), "C:\\WORK\\NEW.TXT");  // not there yet
  EXPECT_EQ(dos::dos_path_from_host(host("My Documents/a.txt")), std::nullopt);
  EXPECT_EQ(dos::dos_path_from_host("/definitely/outside"), std::nullopt);
  EXPECT_EQ(dos::host_path("\\WORK\\REPORT.TXT"), host("Work/Report.txt"));
}

// The current directory comes back without drive or leading backslash. A host folder that has no
// DOS path cannot be a start, so the drive begins at its root, which is the empty string.
TEST_F(DosTest, TheDriveHoldingTheHostFolderStartsThere) {
  drive_c.mkdir("Work/Sub");
  drive_c.mkdir("My Documents");
  remap([&](dos::Settings& s) { s.host_working_directory = host("Work/Sub"); });
  std::string directory;
  ASSERT_EQ(dos::current_directory(0, directory), dos::kOk);
  EXPECT_EQ(directory, "WORK\\SUB");
  remap([&](dos::Settings& s) { s.host_working_directory = host("My Documents"); });
  ASSERT_EQ(dos::current_directory(0, directory), dos::kOk);
  EXPECT_EQ(directory, "");
}

// Drives are numbered from A: = 0. With A:, E: and F: mapped, E: (4) is chosen: A: is passed over
// as a floppy drive, and the order in which the drives were set does not matter.
TEST_F(DosTest, StartDriveIsCWhenMappedElseTheFirstHardDrive) {
  EXPECT_EQ(dos::current_drive(), 2);
  kvtest::TempDir d;
  dos::Settings settings;
  settings.drives['A'] = d.path();
  settings.drives['F'] = d.path();
  settings.drives['E'] = d.path();
  machine->set_dos_settings(settings);
  EXPECT_EQ(dos::current_drive(), 4);
}

// 37h asks for every kind of entry but volume labels, and still neither shows. The FIFO is only
// searched for, since opening one for reading would wait for a writer; the null device reads as
// empty at once.
TEST_F(DosTest, DevicesFifosAndSocketsAreNotListedButCanBeOpened) {
  ASSERT_EQ(mkfifo(host("pipe").c_str(), 0644), 0);
  host_symlink("/dev/null", "null.dev");
  dos::FindData dta;
  EXPECT_EQ(dos::find_first("*.*", 0x37, dta), dos::kFileNotFound);
  dos::Handle h = open("NULL.DEV");
  EXPECT_EQ(read_all(h), "");
  dos::close_file(h);
}

}  // namespace

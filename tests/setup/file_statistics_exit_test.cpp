// The file statistics KVSETUP records at its exit: which lines of MENU.DAT
// get them, which get the examined marker, which are left for the next
// time, and when MENU.DAT is not written at all.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/data_file.h"
#include "common/file_statistics.h"
#include "platform/dos.h"
#include "setup/file_statistics_exit.h"
#include "setup_screen_fixture.h"
#include "support/data_files/menu_file_image.h"
#include "toolkit/lowlevel/screen_output.h"

namespace kv {
// GoogleTest finds this through the argument's namespace, so it must stand in kv. With it a failed
// comparison prints the three values instead of raw bytes.
void PrintTo(const FileStatistics& s, std::ostream* os) {
  *os << "{" << s.file_length << ", " << s.first_block_check << ", " << s.all_blocks_check << "}";
}
}  // namespace kv

namespace {

using kvtest::MenuFileImage;
using kvtest::option_line;
namespace key = kvtest::key;

// The state of a line that has not been looked at yet. The exit fills in lines holding it and
// passes over lines with other values, so it must stay distinct from EXAMINED_MARKER.
constexpr kv::FileStatistics NONE = {0, 0, 0};

// The default drive and directory are where SetUp puts the two programs, so a plain call gives a
// line whose program can be found.
kv::MenuLine program_line(char letter, const std::string& command, char drive = 'C', const std::string& dir = "\\APPS") {
  kv::MenuLine line = option_line(letter, std::string("Option ") + letter, command);
  line.drive = drive;
  kv::set_text(line.directory, dir);
  return line;
}

// A test builds a MenuFileImage, stores it with put, runs the exit's work with record and reads
// the result back with image. Nothing is compared in memory alone: the expectations are about what
// stands in the file.
class StatisticsExitTest : public kvtest::SetupScreenTest {
 protected:
  void SetUp() override {
    SetupScreenTest::SetUp();
    drive_c.mkdir("APPS");
    drive_c.write("APPS/PROG.EXE", std::string(100, 'p'));
    drive_c.write("APPS/TOOL.COM", std::string(3000, 't'));
  }
  // The links are removed before the base class takes its turn. unlink removes the link itself and
  // leaves its target alone.
  void TearDown() override {
    for (const std::string& link : links_) ::unlink(link.c_str());
    SetupScreenTest::TearDown();
  }
  void put(const MenuFileImage& image) {
    const MenuFileImage::Bytes bytes = image.bytes();
    drive_c.write("KV/MENU.DAT", std::string(bytes.begin(), bytes.end()));
  }
  MenuFileImage image() const {
    const std::string content = drive_c.read("KV/MENU.DAT");
    return MenuFileImage::from_bytes({content.begin(), content.end()});
  }
  // save_file_statistics over C:\KV\MENU.DAT opened as the exit opens it.
  void record() {
    // Any result but DATA_FILE_NOT_OPEN goes on, which the row with another program's signature
    // needs. The handle is closed before returning, so a test reads the file with nothing left
    // open on it.
    kv::DataHandle handle = kv::CLOSED_HANDLE;
    const int opened = kv::open_data_file(handle, "C:\\KV\\MENU.DAT", kv::DATA_FILE_FLAGS, kv::DATA_FILE_SIGNATURE,
                                          kv::DATA_FILE_CREATE);
    ASSERT_NE(opened, kv::DATA_FILE_NOT_OPEN);
    run([&] {
      kv::save_file_statistics(handle);
      return 0;
    });
    kv::close_handle(handle);
  }
  // The expected values come from file_statistics itself. The tests thus check which file was
  // examined and where the result went, not the arithmetic of the checks.
  static kv::FileStatistics of(const std::string& path) {
    kv::FileStatistics s;
    EXPECT_EQ(kv::file_statistics(path, s.file_length, s.first_block_check, s.all_blocks_check, 3, 0), 0);
    return s;
  }
  // MENU.DAT's modification time set back, to tell a rewrite.
  void age_menu_file() {
    // A time far in the past, 1000000 seconds after the epoch. A write during record would move it
    // to the present, so an unchanged value shows that the file was left alone.
    const std::string path = drive_c / "KV/MENU.DAT";
    struct timespec times[2] = {{1000000, 0}, {1000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  long menu_file_time() const {
    // Zeroed first, so a failing stat gives 0, which cannot pass for the 1000000 set by
    // age_menu_file.
    struct stat st{};
    ::stat((drive_c / "KV/MENU.DAT").c_str(), &st);
    return static_cast<long>(st.st_mtime);
  }
  // The link is noted for TearDown just when it was made, as the assertion leaves the function on
  // failure.
  void link_to(const std::string& name, const std::string& target) {
    const std::string link = drive_c / name;
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    links_.push_back(link);
  }

 private:
  std::vector<std::string> links_;
};

TEST_F(StatisticsExitTest, PlainProgramsGetTheirValuesAndEveryOtherLineWhatItsKindAsks) {
  const kv::FileStatistics prog = of("C:\\APPS\\PROG.EXE");
  const kv::FileStatistics tool = of("C:\\APPS\\TOOL.COM");
  const kv::FileStatistics kept = {7, 8, 9};
  link_to("APPS/BROKEN.EXE", "/proc/self/mem");  // found, but reading it fails
  MenuFileImage menu = MenuFileImage::with_main_menu();
  // PROG.EXE is 100 bytes long, so the kept length of 7 could not come from examining it. If it is
  // still there afterwards, the line was passed over.
  kv::MenuLine recorded = program_line('G', "PROG");
  recorded.file_statistics = kept;
  const struct {
    const char* name;
    kv::MenuLine line;
    kv::FileStatistics expected;
  } cases[] = {
      {"an .EXE program with arguments", program_line('A', "prog /x"), prog},
      {"a .COM program", program_line('B', "TOOL"), tool},
      {"a program that is nowhere", program_line('C', "NOWHERE"), kv::EXAMINED_MARKER},
      {"a program whose file cannot be read", program_line('D', "BROKEN"), kv::EXAMINED_MARKER},
      {"a keyword", program_line('E', "CALL PROG"), NONE},
      {"an empty command", program_line('F', ""), NONE},
      {"a line with statistics", recorded, kept},
      {"a sub-menu", kvtest::sub_menu_line('H', "Sub", 0), NONE},
      {"a custom application", kvtest::custom_line('I', "Custom", 1), NONE},
  };
  std::vector<kv::MenuLine> lines;
  for (const auto& c : cases) lines.push_back(c.line);
  // These two lines get a command that would lead to PROG.EXE, so their empty result shows that
  // the kind of line decides. The indexes 7 and 8 are the positions of the sub-menu and custom
  // rows in the table and must move with them.
  lines[7].command = program_line('H', "PROG").command;  // never looked at
  lines[8].command = program_line('I', "PROG").command;
  menu.put_menu(0, 0, 1, lines);
  put(menu);
  record();
  const MenuFileImage after = image();
  // The lines were stored in table order, so one index serves both the page and the table.
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(after.pages[0].lines[i].file_statistics, cases[i].expected) << cases[i].name;
}

// The second and third lines show that an empty line ends a page: C names a program that exists,
// yet gets nothing because B before it is empty. The walk still goes on to the next page.
TEST_F(StatisticsExitTest, EveryPageInUseIsWalkedAndFreePagesAndLinesAfterAnEmptyOneAreNot) {
  const kv::FileStatistics prog = of("C:\\APPS\\PROG.EXE");
  MenuFileImage menu = MenuFileImage::with_main_menu();
  std::vector<kv::MenuLine> main_menu = {program_line('A', "PROG"), kv::MenuLine{}, program_line('C', "PROG")};
  menu.put_menu(0, 0, 1, main_menu);
  menu.put_menu(1500, 0, 1, {program_line('A', "PROG")});
  menu.put_free_page(3000, 0);
  // Put in after the page is marked free, so the page holds a line that would be filled in if the
  // walk did not skip it.
  menu.page(3000).lines[0] = program_line('A', "PROG");
  put(menu);
  record();
  const MenuFileImage after = image();
  EXPECT_EQ(after.pages[0].lines[0].file_statistics, prog);
  EXPECT_EQ(after.pages[0].lines[2].file_statistics, NONE) << "the page's lines end at an empty one";
  EXPECT_EQ(after.pages[1].lines[0].file_statistics, prog);
  EXPECT_EQ(after.pages[2].lines[0].file_statistics, NONE) << "a free page";
}

// In the second row the line does lack statistics, so the signature is the one thing that keeps
// the file from being written. The time catches a rewrite with the same bytes, which comparing the
// content would miss.
TEST_F(StatisticsExitTest, AMenuFileWithNothingToRecordIsNotWritten) {
  const struct {
    const char* name;
    std::string signature;
    kv::FileStatistics statistics;
  } cases[] = {
      {"every line has statistics", "KV51 ", {100, 2, 3}},
      {"another program's file", "XX99 ", NONE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MenuFileImage menu = MenuFileImage::with_main_menu();
    kv::MenuLine line = program_line('A', "PROG");
    line.file_statistics = c.statistics;
    menu.put_menu(0, 0, 1, {line});
    menu.signature = c.signature;
    put(menu);
    const std::string before = drive_c.read("KV/MENU.DAT");
    age_menu_file();
    record();
    EXPECT_EQ(menu_file_time(), 1000000) << "not written";
    EXPECT_EQ(drive_c.read("KV/MENU.DAT"), before);
  }
}

TEST_F(StatisticsExitTest, TheScreenUnderThePopUpComesBack) {
  MenuFileImage menu = MenuFileImage::with_main_menu();
  menu.put_menu(0, 0, 1, {program_line('A', "prog")});
  put(menu);
  // Fills the rows with letters from 'a' to 'y', a different one for each, so a row not put back,
  // or put back in the wrong place, differs from before.
  for (int r = 0; r < 25; ++r) kv::put_string(0, r, 7, 0, std::string(80, static_cast<char>('a' + r)));
  const std::vector<std::string> before = screen();
  record();
  EXPECT_EQ(screen(), before);
  // Shows that the program was really examined, since an exit that did nothing would leave the
  // screen alone too.
  EXPECT_EQ(image().pages[0].lines[0].file_statistics.file_length, 100u);
}

// The drive letter is stored in lower case in the first half, and the question still names drive
// A. Esc counts as examined: the line gets the marker instead of staying empty.
TEST_F(StatisticsExitTest, AProgramOnADisketteWaitsForItsDisketteOrIsPassedOverWithEsc) {
  MenuFileImage menu = MenuFileImage::with_main_menu();
  menu.put_menu(0, 0, 1, {program_line('A', "PROG", 'a', "\\APPS")});
  put(menu);
  keys({key::ESC});
  watch_for("Insert PROG Diskette In Drive A");
  record();
  EXPECT_GE(seen_row, 0);
  EXPECT_EQ(image().pages[0].lines[0].file_statistics, kv::EXAMINED_MARKER);

  // With the diskette in the drive the program is looked for there.
  kvtest::TempDir diskette;
  diskette.mkdir("APPS");
  diskette.write("APPS/PROG.EXE", std::string(40, 'd'));
  dos::Settings settings;
  // The new settings replace the old ones, so drive C has to be named again or MENU.DAT would be
  // out of reach.
  settings.drives['C'] = drive_c.path();
  settings.drives['A'] = diskette.path();
  machine->set_dos_settings(settings);
  // Stores a line without statistics again, as the marker from the first half would make the exit
  // pass it over. The diskette's PROG.EXE has 40 bytes against 100 on drive C, so the length tells
  // which one was read.
  menu.put_menu(0, 0, 1, {program_line('A', "PROG", 'A', "\\APPS")});
  put(menu);
  record();
  EXPECT_EQ(image().pages[0].lines[0].file_statistics.file_length, 40u);
}

}  // namespace

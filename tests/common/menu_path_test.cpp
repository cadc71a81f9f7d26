// The menu path carried across the run of an application: the level
// records, the "/S" depth and the level file, read back and deleted.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/display_options.h"
#include "common/menu_path.h"
#include "common/program_paths.h"
#include "common/scrambler.h"
#include "frame_fixture.h"

namespace {

using kv::MenuLevelRecord;
using kv::MenuPathEntry;

// Checks a menu level's round trip from path entry to 37-character text record, through a
// scrambled file and back. The two conversion helpers let the expected records be written as plain
// text, and the first tests use them to pin the columns, the limits and the depth number without
// any file. The LevelFile fixture then writes whole files and reads them into one path array,
// which keeps its contents between reads, so a test can preset entries and see which ones a read
// replaced.
MenuLevelRecord record_of(const std::string& text) {
  MenuLevelRecord record{};
  EXPECT_EQ(text.size(), record.size()) << "[" << text << "]";
  for (size_t i = 0; i < record.size() && i < text.size(); ++i) record[i] = static_cast<uint8_t>(text[i]);
  return record;
}

std::string text_of(const MenuLevelRecord& record) { return std::string(record.begin(), record.end()); }

// The columns are 23 for the title, 7 for the page key, 2 for the position and 5 for the
// selection, 37 in all. The title is padded on the right, the numbers on the left.
TEST(MenuLevelRecord, IsWrittenAsTitlePageKeyPositionAndSelection) {
  EXPECT_EQ(text_of(kv::format_menu_level_record({1518, 3, 13, "WORD PROCESSING"})),
            "WORD PROCESSING           1518 3   13");
  // An eight-digit page key does not fit its seven columns and a position below zero is no
  // position, so both are written as 0, while the valid selection 17 stays.
  EXPECT_EQ(text_of(kv::format_menu_level_record({0, 0, -1, ""})), "                             0 0   -1");
  // Too long for its field: the title is cut, a number becomes "none".
  EXPECT_EQ(text_of(kv::format_menu_level_record({12345678, -2, 17, std::string(30, 'T')})),
            std::string(23, 'T') + "      0 0   17");
}

TEST(MenuLevelRecord, EachFieldIsReadWithinItsWidth) {
  struct Case {
    std::string text;
    int level;
    MenuPathEntry expected;
  };
  // Padded to the full 23 columns, so the text added in each case starts exactly at the page key.
  const std::string title = "GAMES                  ";
  for (const Case& c : {
           // Fields touch when a number fills its columns: "   151812   35" splits by width into
           // 1518, 12 and 35. A field that is not a clean number gives 0, or -1 for the selection;
           // a position of 99 is lowered to 12, and selections outside 10 to 35 become -1. The
           // last title ends at its zero byte, which is why that string is built with an explicit
           // length.
           Case{title + "   1518 7   12", 1, {1518, 7, 12, title}},
           Case{title + "   151812   35", 1, {1518, 12, 35, title}},
           Case{title + "      0 0   -1", 0, {0, 0, -1, ""}},  // level 0 has no title
           Case{title + "   15x8 x   1x", 1, {0, 0, -1, title}},
           Case{title + "  -1518-5   99", 1, {0, 0, -1, title}},  // position kept within the page
           Case{title + "   151899    9", 1, {1518, 12, -1, title}},  // 9 is a legend item
           Case{title + "         " + "   36", 1, {0, 0, -1, title}},  // blank fields; 36 is past Z)
           Case{std::string("ABC\0DEFGHIJKLMNOPQRSTUV      5 1   10", 37), 2, {5, 1, 10, "ABC"}},
       }) {
    std::string text = c.text;
    EXPECT_EQ(kv::parse_menu_level_record(record_of(text), c.level), c.expected) << "[" << text << "]";
  }
}

TEST(MenuLevelRecord, AWrittenLevelReadsBackTheSame) {
  // The titles are already 23 characters long because reading keeps the trailing blanks; a shorter
  // one would come back padded and compare unequal. The second entry holds the largest values that
  // survive: seven digits, position 12 and selection 35.
  for (const MenuPathEntry& entry : {MenuPathEntry{1518, 4, 14, "UTILITIES              "},
                                     MenuPathEntry{9999999, 12, 35, "X                      "},
                                     MenuPathEntry{3018, 0, -1, "                       "}}) {
    EXPECT_EQ(kv::parse_menu_level_record(kv::format_menu_level_record(entry), 1), entry) << entry.title;
  }
}

TEST(LevelDepth, IsTheNumberBeforeTheNextSlashWithinTheCapacity) {
  struct Case {
    std::string argument;
    size_t capacity;
    int depth;
  };
  // The depth is an index into the path, so it stops at capacity minus one: "/S9" with six entries
  // gives 5, and "/S6" needs a capacity of seven to stay 6. Missing, negative or non-numeric
  // depths give 0, as does a capacity of 0.
  for (const Case& c : {Case{"/S2/1500/3/17", 6, 2}, Case{"/s4", 6, 4}, Case{"/S", 6, 0}, Case{"/S/3", 6, 0},
                        Case{"/Sx/1", 6, 0}, Case{"/S-1/0", 6, 0}, Case{"/S9/0/0/0", 6, 5}, Case{"/S6", 7, 6},
                        Case{"/S300", 6, 5}, Case{"/S99999999999", 6, 5}, Case{"/S1", 0, 0}}) {
    EXPECT_EQ(kv::level_depth_of(c.argument, c.capacity), c.depth) << c.argument << " in " << c.capacity;
  }
}

class LevelFile : public kvtest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    drive_c.mkdir("TMP");
    user.user_number = 0;
    user.name_suffix = 7;
  }
  // The level file as the shell writes it: each record scrambled on its own.
  void write_levels(const std::vector<MenuPathEntry>& levels, size_t cut = 0) {
    std::string bytes;
    for (const MenuPathEntry& level : levels) {
      MenuLevelRecord record = kv::format_menu_level_record(level);
      kv::scramble_buffer(record, kv::SCRAMBLE_KEY_LEVEL);
      bytes += text_of(record);
    }
    // Cutting bytes off the end leaves the last record incomplete, as a short read would find it.
    bytes.resize(bytes.size() - cut);
    drive_c.write("TMP/00000007.SUB", bytes);
  }
  int read(const std::string& argument, size_t capacity = 6) {
    // The capacity must not exceed the seven entries of the path, since the span is made without a
    // check.
    return kv::read_level_file(argument, std::span(path.data(), capacity), user, "C:\\TMP\\");
  }
  kv::UserRecord user;
  std::array<MenuPathEntry, 7> path{};
};

TEST_F(LevelFile, IsNamedByTheUserNumberAndSuffixInTheTemporaryDirectory) {
  user.user_number = 12;
  user.name_suffix = 3;
  // Five digits of user number and three of suffix make the eight-character name: 12 and 3 give
  // 00012003.
  EXPECT_EQ(kv::level_file_name("C:\\TMP\\", user), "C:\\TMP\\00012003.SUB");
  EXPECT_EQ(kv::level_file_name("C:\\", user), "C:\\00012003.SUB");
}

TEST_F(LevelFile, ThreeLevelsAreReadBackAndTheFileIsDeleted) {
  const std::vector<MenuPathEntry> levels = {{0, 2, 12, ""},
                                             {1518, 1, 11, "WORD PROCESSING        "},
                                             {4518, 3, 13, "EDITORS                "}};
  write_levels(levels);
  // Depth 2 means levels 0 to 2, hence three records; the numbers after the second slash do not
  // affect the result.
  EXPECT_EQ(read("/S2/1500/3/17"), 2);
  EXPECT_EQ(kv::menu_depth(), 2);
  EXPECT_EQ(std::vector<MenuPathEntry>(path.begin(), path.begin() + 3), levels);
  EXPECT_FALSE(host_exists("TMP/00000007.SUB"));
}

TEST_F(LevelFile, AShortReadStopsAtTheLastWholeLevel) {
  write_levels({{0, 0, 10, ""}, {1518, 1, 11, "A                      "}, {4518, 3, 13, "B                      "}},
               1);
  // A leftover title shows that the entry of the incomplete level is cleared, not merely skipped.
  path[2].title = "LEFT OVER";
  EXPECT_EQ(read("/S2"), 1);
  EXPECT_EQ(path[1].page_key, 1518);
  EXPECT_EQ(path[2], MenuPathEntry{}) << "the short level is not entered";
  EXPECT_FALSE(host_exists("TMP/00000007.SUB"));
}

TEST_F(LevelFile, EvenLevelZeroShortGivesTheMainMenu) {
  // Only 7 of the 37 bytes remain, so the 1518 in the record must not reach the path.
  write_levels({{1518, 5, 15, ""}}, 30);
  EXPECT_EQ(read("/S1"), 0);
  EXPECT_EQ(path[0], (MenuPathEntry{0, 0, -1, ""}));
}

TEST_F(LevelFile, ADepthPastTheCapacityReadsOnlyWhatFits) {
  std::vector<MenuPathEntry> levels(8, MenuPathEntry{1518, 1, 11, "L                      "});
  levels[0].title.clear();
  write_levels(levels);
  // Six entries hold levels 0 to 5, so the depth is 5 although the file has eight records.
  EXPECT_EQ(read("/S7", 6), 5);
  EXPECT_EQ(path[6], MenuPathEntry{}) << "nothing beyond the caller's six entries";
  EXPECT_EQ(read("/S7", 7), 0) << "the file went with the first read";
}

TEST_F(LevelFile, AMissingFileGivesDepthZeroAndChangesNothing) {
  path[0] = {0, 0, -1, ""};
  path[1] = {1518, 1, 11, "KEPT"};
  // Starts from a depth other than zero, so the check below proves that the failed read resets it.
  kv::set_menu_depth(4);
  EXPECT_EQ(read("/S1"), 0);
  EXPECT_EQ(kv::menu_depth(), 0);
  EXPECT_EQ(path[1].title, "KEPT");
}

TEST_F(LevelFile, TheSOptionOfTheCommandLineReadsIt) {
  kv::init_program_paths("C:\\KVSHELL.EXE");
  // The variable must be set before the data paths are initialised, and it has no trailing
  // backslash, yet the file is still found inside TMP.
  set_environment({{"TMP", "C:\\TMP"}});
  kv::init_data_paths();
  kv::set_config_name();
  write_levels({{0, 0, 10, ""}, {1518, 2, 12, "SUB                    "}});
  kvtest::Arguments arguments{"C:\\KVSHELL.EXE", "\xFF", "/S1/1518/2/12"};
  kv::ConfigRecord config;
  kv::parse_display_options(arguments.argc(), arguments.argv(), 1, std::span(path.data(), 6), user, config);
  EXPECT_EQ(kv::menu_depth(), 1);
  EXPECT_EQ(path[1].title, "SUB                    ");
  EXPECT_FALSE(host_exists("TMP/00000007.SUB"));
}

TEST(MenuPathEntry, ClearingReleasesTheTitleAndZeroesTheEntry) {
  MenuPathEntry entry{1518, 3, 12, "TITLE"};
  kv::clear_menu_path_entry(entry);
  // The cleared selection is 0, unlike the -1 that a record without a valid selection gives.
  EXPECT_EQ(entry, (MenuPathEntry{0, 0, 0, ""}));
}

}  // namespace

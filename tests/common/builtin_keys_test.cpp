// The built-in scrambler keys, pinned: files written once with them lie in
// tests/files/keys. Each is read back as the record it holds, and what the
// system's writers make of that record now is the same file byte for byte.
// A changed key, or a changed writer, fails here.

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "common/config_defaults.h"
#include "common/config_file.h"
#include "common/data_file.h"
#include "common/menu_file.h"
#include "common/menu_page.h"
#include "common/menu_path.h"
#include "common/text_chain_file.h"
#include "common/text_chain_reader.h"
#include "common/text_chain_store.h"
#include "common/user_file.h"
#include "data_file_fixture.h"
#include "platform/dos.h"
#include "support/test_paths.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/program_records.h"
#include "usagelog/usage_log_file.h"
#include "usagelog/usage_log_state.h"
#include "usagelog/usage_record.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A file that is missing gives an empty vector, which then fails the comparison with what was
// written.
Bytes stored(const std::string& name) {
  std::ifstream in(kvtest::test_file("keys/" + name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The settings of the stored MENU.CNF: the defaults of 14 March 2026 (the
// test clock's day), with passwords and titles of its own.
kv::ConfigRecord pinned_config() {
  // Whatever is not set here comes from default_config, so a changed default breaks the stored
  // MENU.CNF test just as a changed key does.
  kv::ConfigRecord record;
  kv::default_config(record);
  kv::set_text(record.menu_title_1, "PINNED KEYS");
  kv::set_text(record.exit_password, "EXITWORD");
  kv::set_text(record.maintenance_password, "MAINTWORD");
  kv::set_text(record.detection_password, "CHECKWORD");
  record.log_on_flags = kv::LOG_ON_USAGE_TRACKING | kv::LOG_ON_USER_NAME;
  return record;
}

// Drive C and the directory \APPS are the same for each line; only the values that tell the lines
// apart are parameters.
kv::MenuLine pinned_line(uint8_t letter, const char* description, const char* command, uint16_t option_word,
                         uint32_t target) {
  kv::MenuLine line;
  line.letter_index = letter;
  kv::set_text(line.description, description);
  line.drive = 'C';
  kv::set_text(line.directory, "\\APPS");
  kv::set_text(line.command, command);
  line.option_word = option_word;
  line.target = target;
  return line;
}

// The stored MENU.DAT: a main menu whose option opens a sub-menu on the
// second page; pages are keyed by their own offsets.
std::array<kv::MenuPage, 2> pinned_pages() {
  // The argument of empty_menu_page is the page's offset in the file: 0 for the first page,
  // MENU_PAGE_SIZE for the second.
  std::array<kv::MenuPage, 2> pages{kv::empty_menu_page(0), kv::empty_menu_page(kv::MENU_PAGE_SIZE)};
  pages[0].page_level = 1;
  // The target is the offset of the second page, which is how the option reaches its sub-menu.
  pages[0].lines[0] = pinned_line(0, "Tools", "", kv::OPTION_SUB_MENU, kv::MENU_PAGE_SIZE);
  pages[1].page_level = 1;
  pages[1].lines[0] = pinned_line(0, "Word Processor", "WP %USER%", kv::OPTION_RETURN_TO_SUB_MENU, 0);
  pages[1].lines[1] = pinned_line(1, "Spreadsheet", "CALC", kv::OPTION_PAUSE_AFTER, 0);
  return pages;
}

// Starts from the same default record that the reading test passes in, so the fields set here are
// the ones the file has to supply.
kv::UserRecord pinned_user() {
  kv::UserRecord user = kv::default_user_record(0, 0);
  kv::set_text(user.user_name, "ANN");
  kv::set_text(user.project_id, "ALPHA");
  kv::set_text(user.activity, "Word Processor");
  user.usage_record_number = 2;
  return user;
}

const std::vector<std::string> kPinnedLines = {"%F,A,12 \"Which file?\"", "EDIT %F", "PAUSE"};

// Two records that differ in activity, start time (0x5000 and 0x5001) and elapsed seconds (90 and
// 180), so that reading the wrong one, or the same one twice, shows.
std::array<kv::UsageRecord, 2> pinned_usage() {
  std::array<kv::UsageRecord, 2> records{};
  const char* activities[] = {"Word Processor", "Spreadsheet"};
  for (size_t i = 0; i < records.size(); ++i) {
    kv::set_text(records[i].project_id, "ALPHA");
    kv::set_text(records[i].user_name, "ANN");
    kv::set_text(records[i].activity, activities[i]);
    kv::set_text(records[i].command, "WP");
    records[i].start_date = 0x5C6E;
    records[i].start_time = static_cast<uint16_t>(0x5000 + i);
    records[i].elapsed_seconds = static_cast<uint32_t>(90 * (i + 1));
  }
  return records;
}

// The level file of a run two sub-menus deep (selections are option
// fields of the menu form).
std::array<kv::MenuPathEntry, 3> pinned_levels() {
  // The index in this array is the level: entry 0 is the main menu with an empty title, entry 2
  // the deepest sub-menu.
  return {kv::MenuPathEntry{0, 0, 10, ""}, kv::MenuPathEntry{1500, 1, 12, "TOOLS"},
          kv::MenuPathEntry{3000, 2, 14, "TEXT TOOLS"}};
}

class BuiltInKeys : public kvtest::DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    // Removed so that the tests run with the built-in keys whatever the host's environment holds.
    dos::unset_env("KV_SCRAMBLE_KEYS");
    // The log's state is shared by the whole process; it is reset before and after each test so
    // that no directory or record is carried over. The directory is set after the reset, which
    // would otherwise undo it.
    kv::reset_usage_log_state();
    kv::usage_log_state().data_directory = "C:\\";
  }
  void TearDown() override {
    kv::reset_usage_log_state();
    DataFileTest::TearDown();
  }
  // Puts the stored file on drive C: under its name.
  void put_stored(const std::string& name) { write_host_bytes(name, stored(name)); }
};

TEST_F(BuiltInKeys, StoredMenuCnfReadsAndIsWrittenTheSame) {
  put_stored("MENU.CNF");
  kv::ConfigRecord record;
  ASSERT_EQ(kv::read_config("C:\\MENU.CNF", record, 0), kv::CONFIG_OK);
  EXPECT_EQ(record, pinned_config());
  // A file whose signature does not fit is set aside under this name and replaced by defaults, so
  // its absence shows that the stored file itself was read.
  EXPECT_FALSE(host_exists("MENU.BAD"));
  // The stored file goes away first: the writer must make the whole file anew, header included.
  // Bytes left from the stored copy could otherwise hide a difference.
  std::remove((drive_c / "MENU.CNF").c_str());
  // Writes the pinned record, not the one just read, so reading and writing are checked
  // independently of each other.
  ASSERT_EQ(kv::write_config("C:\\MENU.CNF", pinned_config(), 0), kv::CONFIG_OK);
  EXPECT_EQ(host_bytes("MENU.CNF"), stored("MENU.CNF"));
}

TEST_F(BuiltInKeys, StoredMenuDatReadsAndIsWrittenTheSame) {
  put_stored("MENU.DAT");
  kv::DataHandle handle = kv::CLOSED_HANDLE;
  ASSERT_EQ(kv::open_data_file(handle, "C:\\MENU.DAT", kv::DATA_FILE_FLAGS, kv::DATA_FILE_SIGNATURE, 0),
            kv::DATA_FILE_OPEN);
  for (const kv::MenuPage& expected : pinned_pages()) {
    kv::MenuPage page;
    // The offset is the only thing that tells read_menu_page which page is wanted; the other
    // fields are filled by the read.
    page.page_offset = expected.page_offset;
    ASSERT_EQ(kv::read_menu_page(handle, page), static_cast<int>(kv::MENU_PAGE_SIZE));
    EXPECT_EQ(page, expected) << "page at " << expected.page_offset;
  }
  kv::close_handle(handle);
  std::remove((drive_c / "MENU.DAT").c_str());
  // The same open as above but with DATA_FILE_CREATE, as the file was just removed.
  ASSERT_EQ(kv::open_data_file(handle, "C:\\MENU.DAT", kv::DATA_FILE_FLAGS, kv::DATA_FILE_SIGNATURE,
                               kv::DATA_FILE_CREATE),
            kv::DATA_FILE_OPEN);
  for (const kv::MenuPage& page : pinned_pages()) {
    // No position is passed: the page carries its own offset, so the two pages end up where the
    // stored file has them.
    ASSERT_EQ(kv::write_menu_page(handle, page), static_cast<int>(kv::MENU_PAGE_SIZE));
  }
  kv::close_handle(handle);
  EXPECT_EQ(host_bytes("MENU.DAT"), stored("MENU.DAT"));
}

TEST_F(BuiltInKeys, StoredUsageLogReadsAndIsWrittenTheSame) {
  put_stored("USAGE.LOG");
  kv::DataHandle handle = kv::CLOSED_HANDLE;
  // The name is given without directory or extension; the file is USAGE.LOG in the data directory
  // set in SetUp.
  ASSERT_EQ(kv::open_usage_log(handle, "USAGE", false), kv::USAGE_LOG_OPEN);
  EXPECT_TRUE(kv::usage_log_is_current(handle));
  const auto expected = pinned_usage();
  // Record numbers start at 1, the array at 0, hence n - 1 below.
  for (uint32_t n = 1; n <= expected.size(); ++n) {
    ASSERT_EQ(kv::read_usage_record(handle, n), static_cast<int>(kv::USAGE_RECORD_SIZE));
    // read_usage_record has no record parameter: it leaves what it read in the shared state's
    // current_record.
    EXPECT_EQ(kv::usage_log_state().current_record, expected[n - 1]) << "record " << n;
  }
  kv::close_handle(handle);
  std::remove((drive_c / "USAGE.LOG").c_str());
  ASSERT_EQ(kv::open_usage_log(handle, "USAGE", true), kv::USAGE_LOG_OPEN);
  for (uint32_t n = 1; n <= expected.size(); ++n) {
    // The writer takes its record from the same shared place, so it must be filled before each
    // call. It returns 1 on success, where the read returns the record's size.
    kv::usage_log_state().current_record = expected[n - 1];
    ASSERT_EQ(kv::write_usage_record(handle, n), 1);
  }
  kv::close_handle(handle);
  EXPECT_EQ(host_bytes("USAGE.LOG"), stored("USAGE.LOG"));
}

TEST_F(BuiltInKeys, StoredUserFileReadsAndIsWrittenTheSame) {
  put_stored("00000000.USR");
  kv::UserRecord user = kv::default_user_record(0, 0);
  // The record passed in is overwritten from 00000000.USR, so the comparison below covers the
  // fields left at their defaults too.
  ASSERT_EQ(kv::read_user_record("C:", "", user), 1);
  EXPECT_EQ(user, pinned_user());
  std::remove((drive_c / "00000000.USR").c_str());
  ASSERT_EQ(kv::write_user_record("C:", "", pinned_user()), 1);
  EXPECT_EQ(host_bytes("00000000.USR"), stored("00000000.USR"));
}

TEST_F(BuiltInKeys, StoredCustomApplicationReadsAndIsWrittenTheSame) {
  put_stored("MENU.CUS");
  kv::DataHandle handle = kv::CLOSED_HANDLE;
  uint16_t head = 1;
  ASSERT_EQ(kv::open_text_file("C:\\MENU.CUS", handle, head), 1);
  // The text begins at record 1 of the file and is followed along its chain until all three lines
  // are collected.
  EXPECT_EQ(kv::read_text_chain(handle, 1).lines, kPinnedLines);
  kv::close_handle(handle);
  std::remove((drive_c / "MENU.CUS").c_str());
  // Zero goes in as the head because the file was just removed and no chain exists yet.
  head = 0;
  ASSERT_EQ(kv::store_custom_text("C:\\MENU.CUS", handle, head, kPinnedLines, static_cast<int>(kPinnedLines.size())),
            1);
  EXPECT_EQ(host_bytes("MENU.CUS"), stored("MENU.CUS"));
}

// The shell writes the level file; here it is read back, level by level.
TEST_F(BuiltInKeys, StoredLevelFileReads) {
  put_stored("00000000.SUB");
  std::array<kv::MenuPathEntry, 6> path{};
  // The 3000 and the 2 after it are the page key and position of the deepest entry, and the result
  // 2 is that entry's level. Six entries are passed, though only the first three are compared.
  ASSERT_EQ(kv::read_level_file("/S2/3000/2/7", path, kv::default_user_record(0, 0), "C:\\"), 2);
  const auto expected = pinned_levels();
  for (size_t level = 0; level < expected.size(); ++level) {
    EXPECT_EQ(path[level].page_key, expected[level].page_key) << level;
    EXPECT_EQ(path[level].position, expected[level].position) << level;
    EXPECT_EQ(path[level].selection, expected[level].selection) << level;
    std::string title = path[level].title;
    // Cuts the blanks that pad a title. For a title of blanks alone find_last_not_of gives npos,
    // npos + 1 wraps to 0 and the whole text is erased, which matches the empty title of level 0.
    title.erase(title.find_last_not_of(' ') + 1);
    EXPECT_EQ(title, expected[level].title) << level;
  }
  for (kv::MenuPathEntry& entry : path) kv::clear_menu_path_entry(entry);
}

}  // namespace

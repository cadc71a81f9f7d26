// The Print Menu Structure screen: the file-name row shown only for a
// file, the check of the file name before a report (a name required, a
// missing directory made after a backslash put in after its drive, an
// existing file replaced only when asked), and leaving with and without
// saving the settings.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/config_file.h"
#include "setup/menu_report_screen.h"
#include "setup_screen_fixture.h"
#include "support/data_files/menu_file_image.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/program_records.h"

namespace {

using kvtest::STILL_WAITING;
namespace key = kvtest::key;

constexpr int FILE_NAME_ROW = 10;

class PrintScreenTest : public kvtest::SetupScreenTest {
 protected:
  // The menu's single option gives a report something to find, and writing MENU.CNF first gives
  // the tests a file to compare the saved settings with.
  void SetUp() override {
    SetupScreenTest::SetUp();
    kvtest::MenuFileImage menu;
    menu.put_menu(0, 0, 1, {kvtest::option_line('A', "Editor", "EDIT")});
    const auto bytes = menu.bytes();
    drive_c.write("KV/MENU.DAT", std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(kv::write_config("MENU.CNF", kv::config(), 0), kv::CONFIG_OK);
  }
  int screen_run() {
    return run([] { return kv::print_menu_structure(); });
  }
  // Puts the name into working and runs the check on it. The check may rewrite the name there,
  // which checked_name then shows.
  bool check(const std::string& name) {
    kv::set_text(working.menu_report_settings.output_file, name);
    return run([this] { return kv::check_report_file_name(working) ? 1 : 0; }) == 1;
  }
  std::string checked_name() const { return kv::text_of(working.menu_report_settings.output_file); }
  // Reads the settings from the file, so a test can tell what was saved from what is held in
  // memory.
  kv::MenuReportSettings saved_settings() { return saved_config().menu_report_settings; }

  kv::ConfigRecord working = kv::config();
};

// The first run ends with the keys used up and nothing saved, so the second starts from the
// printer again and needs Right to switch to a file. The rows are read while the screen still
// stands.
TEST_F(PrintScreenTest, TheFileNameRowStandsThereOnlyForAFile) {
  kv::set_text(kv::config().menu_report_settings.output_file, "C:\\OUT.TXT");
  keys({key::DOWN});
  std::string printer_row, file_row;
  when_keys_taken([&] { printer_row = row_text(FILE_NAME_ROW, 10, 60); });
  EXPECT_EQ(screen_run(), STILL_WAITING);
  EXPECT_EQ(printer_row.find("Filename"), std::string::npos) << printer_row;

  keys({key::DOWN, key::RIGHT});
  when_keys_taken([&] { file_row = row_text(FILE_NAME_ROW, 10, 60); });
  EXPECT_EQ(screen_run(), STILL_WAITING);
  EXPECT_NE(file_row.find("Filename: ... [C:\\OUT.TXT"), std::string::npos) << file_row << " (the name kept)";
}

TEST_F(PrintScreenTest, TheReportFileNameIsCheckedBeforeAReport) {
  drive_c.mkdir("REPORTS");
  drive_c.write("REPORTS/OLD.TXT", "old");
  // A copy outside REPORTS, for the row whose name has neither drive nor directory.
  drive_c.write("OLD.TXT", "old");
  const struct {
    const char* name;
    const char* file;
    std::vector<uint16_t> answers;
    bool passed;
    const char* asked;  // "" none
  } cases[] = {
      {"an empty name", "", {key::ENTER}, false, "File Name Is Required."},
      {"a directory alone", "C:\\REPORTS\\", {key::ENTER}, false, "File Name Is Required."},
      {"a new file in a directory", "C:\\REPORTS\\NEW.TXT", {}, true, ""},
      {"an existing file, replaced", "C:\\REPORTS\\OLD.TXT", {key::Y}, true, "File Exists. Overwrite?"},
      {"an existing file, kept", "C:\\REPORTS\\OLD.TXT", {key::N}, false, "File Exists. Overwrite?"},
      {"an existing file without a directory", "OLD.TXT", {key::N}, false, "File Exists. Overwrite?"},
      {"a missing directory, not made", "C:\\NEWDIR\\R.TXT", {key::N}, false, "Do You Want To Create This Path?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (uint16_t a : c.answers) keys({a});
    // Drops the watch and the row found in the case before, so a question seen there cannot count
    // for a case that should ask nothing.
    on_idle = nullptr;
    seen_row = -1;
    if (*c.asked != '\0') watch_for(c.asked);
    EXPECT_EQ(check(c.file), c.passed);
    EXPECT_EQ(seen_row >= 0, *c.asked != '\0');
  }
  EXPECT_FALSE(std::filesystem::exists(drive_c / "NEWDIR"));
}

// Neither REPORTS nor MONTHLY exists here, so one Yes has to make both levels.
TEST_F(PrintScreenTest, ADirectoryAfterADriveWithoutABackslashGetsOneAndIsMade) {
  keys({key::Y});
  watch_for("C:\\REPORTS\\MONTHLY");
  EXPECT_TRUE(check("C:REPORTS\\MONTHLY\\MENU.TXT"));
  EXPECT_GE(seen_row, 0) << "the question names the path with its backslash";
  EXPECT_EQ(checked_name(), "C:\\REPORTS\\MONTHLY\\MENU.TXT");
  EXPECT_TRUE(std::filesystem::is_directory(drive_c / "REPORTS/MONTHLY"));
}

TEST_F(PrintScreenTest, ANameThatTheBackslashWouldMakeTooLongIsRefused) {
  // 2 for the drive, 53 for the directories with the backslash put in, 1 for the next backslash
  // and 8 for the file name make 64. The backslash missing after the drive would make 65. The
  // refusal must leave the name as it was typed.
  const std::string name = "C:" + std::string(52, 'D').insert(8, "\\") + "\\" + "FILE.TXT";
  ASSERT_EQ(name.size(), 64u);
  keys({key::ENTER});
  watch_for("File Name Is Too Long.");
  EXPECT_FALSE(check(name));
  EXPECT_GE(seen_row, 0);
  EXPECT_EQ(checked_name(), name);
}

// SetUp has written this file, so the overwrite question would apply to it too. The refusal has to
// come first, or a Yes could replace the menus with a report.
TEST_F(PrintScreenTest, ADataFileOfTheSystemIsRefusedBeforeTheOverwriteQuestion) {
  keys({key::ENTER});
  watch_for("Is A Data File Of The System.");
  EXPECT_FALSE(check("C:\\KV\\MENU.DAT"));
  EXPECT_GE(seen_row, 0);
}

TEST_F(PrintScreenTest, F2WritesTheReportWithTheSettingsOnTheScreen) {
  kv::set_text(kv::config().menu_report_settings.output_file, "C:\\OUT.TXT");
  // Down and Right choose the file, two more Downs reach the title. The title is never saved, so
  // finding it in the report shows that F2 works from the settings on the screen.
  keys({key::DOWN, key::RIGHT, key::DOWN, key::DOWN});
  type("Unsaved Title");
  keys({key::F2});
  when_keys_taken([] {});
  EXPECT_EQ(screen_run(), STILL_WAITING);
  ASSERT_TRUE(std::filesystem::exists(drive_c / "OUT.TXT"));
  EXPECT_NE(drive_c.read("OUT.TXT").find("Unsaved Title"), std::string::npos);
  EXPECT_NE(drive_c.read("OUT.TXT").find("A) Editor"), std::string::npos);
}

TEST_F(PrintScreenTest, LeavingWithChangesSavesThemAsTheAnswerSays) {
  const struct {
    const char* name;
    std::vector<uint16_t> leave;
    int result;
    bool saved;
  } cases[] = {
      {"F10 saves without asking", {key::F10}, kv::KEY_F10, true},
      {"Esc, Yes", {key::ESC, key::Y}, 'Y', true},
      {"Esc, No", {key::ESC, key::N}, kv::KEY_ESC, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Memory and file are both reset, as a row that saves would otherwise leave the passwords flag
    // on for the next and Right would no longer turn it on.
    kv::config().menu_report_settings = {};
    ASSERT_EQ(kv::write_config("MENU.CNF", kv::config(), 0), kv::CONFIG_OK);
    keys({key::RIGHT});  // Print Passwords: Yes
    for (uint16_t k : c.leave) keys({k});
    EXPECT_EQ(screen_run(), c.result);
    EXPECT_EQ((saved_settings().flags & kv::MENU_REPORT_PASSWORDS) != 0, c.saved);
    // Memory must agree with the file: after No neither has the change, after a save both have it.
    EXPECT_EQ((kv::config().menu_report_settings.flags & kv::MENU_REPORT_PASSWORDS) != 0, c.saved);
  }
}

TEST_F(PrintScreenTest, WithoutChangesEscLeavesAtOnce) {
  keys({key::ESC});
  watch_for("Save?");
  EXPECT_EQ(screen_run(), kv::KEY_ESC);
  EXPECT_EQ(seen_row, -1);
}

// Enter answers the error message, and the screen then waits for more keys instead of closing, so
// the user's changes are not lost. The settings in memory are taken over after a successful write,
// never before.
TEST_F(PrintScreenTest, ASaveThatFailsKeepsTheScreenAndTheSettings) {
  std::filesystem::permissions(drive_c / "MENU.CNF", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  keys({key::RIGHT, key::F10, key::ENTER});
  watch_for("Unable To Write To The File!");
  EXPECT_EQ(screen_run(), STILL_WAITING);
  EXPECT_GE(seen_row, 0);
  EXPECT_EQ(kv::config().menu_report_settings.flags & kv::MENU_REPORT_PASSWORDS, 0) << "not taken before it is saved";
}

}  // namespace

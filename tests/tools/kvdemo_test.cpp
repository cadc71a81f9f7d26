/*
 * Runs the kvdemo program as a child process against the test's drive C: and checks the files it
 * leaves by reading them with the library's own readers. One fixture runs it before the test body
 * and follows the menus from the main page to the commands, and also checks the configuration. The
 * other lets a test choose the scramble keys and the target folder, then looks at the exit status
 * and at which keys open the result.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/common_state.h"
#include "common/config_file.h"
#include "common/data_file.h"
#include "common/menu_file.h"
#include "common/menu_page.h"
#include "common/text_chain_file.h"
#include "common/text_chain_reader.h"
#include "platform/dos.h"
#include "support/machine_fixture.h"
#include "toolkit/lowlevel/config_record.h"

namespace {

class DemoInstallation : public kvtest::MachineTest {
 protected:
  // A nonzero exit of kvdemo is a fatal failure in the set-up, so gtest skips the test body and no
  // test reads menus that were not written.
  void SetUp() override {
    MachineTest::SetUp();
    const std::string command = std::string(KV_KVDEMO_PATH) + " '" + drive_c.path() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }

  // The offset goes into the page before the read, because read_menu_page gets no other position.
  // Offset 0 is the main menu; a sub-menu's offset is the target of the option that opens it.
  kv::MenuPage page(uint32_t offset) {
    kv::DataHandle handle = kv::CLOSED_HANDLE;
    EXPECT_EQ(kv::open_data_file(handle, "C:\\KV\\MENU.DAT", kv::DATA_FILE_FLAGS, kv::DATA_FILE_SIGNATURE, 0),
              kv::DATA_FILE_OPEN);
    kv::MenuPage result;
    result.page_offset = offset;
    EXPECT_EQ(kv::read_menu_page(handle, result), static_cast<int>(kv::MENU_PAGE_SIZE));
    kv::close_handle(handle);
    return result;
  }

  // A custom application's target is the start of its text chain in MENU.CUS. It is narrowed to 16
  // bits for the chain reader; the head that open_text_file fills in is not needed here.
  std::vector<std::string> custom_lines(uint32_t first) {
    kv::DataHandle handle = kv::CLOSED_HANDLE;
    uint16_t head = 0;
    EXPECT_TRUE(kv::open_text_file("C:\\KV\\MENU.CUS", handle, head));
    kv::ChainText text = kv::read_text_chain(handle, static_cast<uint16_t>(first));
    kv::close_handle(handle);
    return text.lines;
  }
};

// Every option of the main menu opens a sub-menu of its own, and every
// sub-menu holds more than one application (so none runs at once) of the
// commands a Linux machine has. Running it twice gives the same menus: the
// files are written afresh.
TEST_F(DemoInstallation, EveryMainMenuOptionOpensASubMenuOfApplications) {
  // SetUp has already run kvdemo once, so this second run meets the files of the first.
  const std::string command = std::string(KV_KVDEMO_PATH) + " '" + drive_c.path() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);

  const kv::MenuPage main_menu = page(0);
  std::vector<std::string> commands;
  std::set<uint32_t> targets;
  int options = 0;
  for (const kv::MenuLine& option : main_menu.lines) {
    // An empty description marks an unused line, which counts neither as an option nor as an
    // application.
    if (option.description[0] == '\0') continue;
    ++options;
    ASSERT_TRUE(option.option_word & kv::OPTION_SUB_MENU) << option.description.data();
    // insert reports false in second when the target is already in the set, so two options leading
    // to one page fail here.
    EXPECT_TRUE(targets.insert(option.target).second) << "a sub-menu of its own";
    const kv::MenuPage sub_menu = page(option.target);
    EXPECT_EQ(sub_menu.page_level, 4);
    EXPECT_EQ(sub_menu.owner_page, 0u);
    int applications = 0;
    for (const kv::MenuLine& line : sub_menu.lines) {
      if (line.description[0] == '\0') continue;
      ++applications;
      EXPECT_FALSE(line.option_word & kv::OPTION_SUB_MENU) << line.description.data();
      if (line.option_word & kv::OPTION_CUSTOM_APP) {
        for (const std::string& text : custom_lines(line.target)) commands.push_back(text);
      } else {
        commands.emplace_back(line.command.data());
      }
    }
    EXPECT_GE(applications, 2) << option.description.data();
  }
  EXPECT_GE(options, 3);
  // The commands of all sub-menus are pooled, so it does not matter which menu holds one, but the
  // whole string must match.
  for (const char* expected : {"bash", "top", "less README.TXT", "df -h", "w", "ls -l"}) {
    EXPECT_NE(std::find(commands.begin(), commands.end(), expected), commands.end()) << expected;
  }
  EXPECT_NE(std::find(commands.begin(), commands.end(), "%TEXT,,30 \"Which words of the README?\""),
            commands.end())
      << "a custom application with a prompt";
}

TEST_F(DemoInstallation, ConfigurationTracksUsage) {
  kv::ConfigRecord config;
  ASSERT_EQ(kv::read_config("C:\\KV\\MENU.CNF", config, 0), kv::CONFIG_OK);
  EXPECT_TRUE(config.log_on_flags & kv::LOG_ON_USAGE_TRACKING);
  EXPECT_EQ(std::string(config.menu_title_1.data()), "Kelvara Demonstration");
}

class DemoSetting : public kvtest::MachineTest {
 protected:
  // kvdemo run with `setting` as its KV_SCRAMBLE_KEYS, into `folder` of
  // drive C:; its exit status.
  int run_kvdemo(const std::string& setting, const std::string& folder) {
    // The assignment in front of the command sets the variable for that child alone; the test's
    // own environment stays as it was.
    const std::string command = "KV_SCRAMBLE_KEYS='" + setting + "' " + KV_KVDEMO_PATH + " '" +
                                (drive_c / folder) + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // MENU.CNF of the installation in `folder`, read with the keys `setting`.
  int read_with(const char* setting, const std::string& path, kv::ConfigRecord& config) {
    if (setting != nullptr) {
      dos::set_env("KV_SCRAMBLE_KEYS", setting);
    } else {
      dos::unset_env("KV_SCRAMBLE_KEYS");
    }
    // The reset stands between changing the variable and opening the file, so that the open works
    // with the new setting and not with state left by an earlier call.
    kv::reset_common_state();
    kv::DataHandle handle = kv::CLOSED_HANDLE;
    const int opened = kv::open_data_file(handle, path, kv::DATA_FILE_FLAGS, kv::DATA_FILE_SIGNATURE, 0);
    if (opened == kv::DATA_FILE_OPEN) kv::read_config_at(config, handle, kv::config_record_offset(0));
    kv::close_handle(handle);
    return opened;
  }
  void TearDown() override { kv::reset_common_state(); }
};

// The programs of an installation with its own keys read what kvdemo
// wrote; the folder it is given need not exist yet.
TEST_F(DemoSetting, WritesWithTheKeysOfTheSettingIntoAFolderItMakes) {
  ASSERT_EQ(run_kvdemo("101,202,303,404,505", "site/demo"), 0);
  kv::ConfigRecord config;
  EXPECT_EQ(read_with("101,202,303,404,505", "C:\\SITE\\DEMO\\KV\\MENU.CNF", config), kv::DATA_FILE_OPEN);
  EXPECT_EQ(std::string(config.menu_title_1.data()), "Kelvara Demonstration");
  // The signature depends on the keys: the file that just opened is refused once the setting is
  // gone, and config keeps what it held.
  EXPECT_EQ(read_with(nullptr, "C:\\SITE\\DEMO\\KV\\MENU.CNF", config), kv::DATA_FILE_WRONG_SIGNATURE);
  EXPECT_EQ(read_with("101,202,303,404,505", "C:\\SITE\\DEMO\\KV\\MENU.DAT", config), kv::DATA_FILE_OPEN);
}

TEST_F(DemoSetting, ASettingThatDoesNotParseWritesNothing) {
  // Two numbers are given where the other test gives five. The missing folder shows that the
  // setting is checked before anything is made on the disk.
  EXPECT_EQ(run_kvdemo("101,202", "site"), 1);
  EXPECT_FALSE(std::filesystem::exists(drive_c.path() + "/site"));
}

}  // namespace

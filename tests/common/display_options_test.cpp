// The display options of the command line and how they persist in
// MENU.CNF.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <string>
#include <vector>

#include "common/config_defaults.h"
#include "common/config_file.h"
#include "common/display_options.h"
#include "common/program_paths.h"
#include "frame_fixture.h"

namespace {

using kv::DISPLAY_OPTION_ARROW;
using kv::DISPLAY_OPTION_BIOS;
using kv::DISPLAY_OPTION_COLOR;
using kv::DISPLAY_OPTION_PRINT;
using kv::DISPLAY_OPTION_SCROLL;
using kv::DISPLAY_OPTION_SNOW;

// Each row gives the arguments after the program name, the option word before the call and the
// word expected after it. Arguments act in order on the word the previous one left, and letter
// case does not matter.
TEST(DisplayOptionWords, SetToggleAndFastActOnTheWord) {
  struct Case {
    std::vector<std::string> arguments;
    uint16_t before, after;
  };
  for (const Case& c : {
           Case{{"/SNOW"}, 0, DISPLAY_OPTION_SNOW},
           Case{{"/bios"}, DISPLAY_OPTION_BIOS, DISPLAY_OPTION_BIOS},  // set, not toggled
           Case{{"/SCROLL"}, DISPLAY_OPTION_SCROLL, 0},
           Case{{"/SCROLL", "/scroll"}, DISPLAY_OPTION_SCROLL, DISPLAY_OPTION_SCROLL},
           Case{{"/Arrow"}, 0, DISPLAY_OPTION_ARROW},
           Case{{"/COLOR"}, DISPLAY_OPTION_COLOR, 0},
           Case{{"/PRINT"}, 0, DISPLAY_OPTION_PRINT},
           Case{{"/FAST"}, 0x3F, DISPLAY_OPTION_SCROLL | DISPLAY_OPTION_ARROW},
           Case{{"/fast", "/BIOS"}, 0x3F, DISPLAY_OPTION_BIOS | DISPLAY_OPTION_SCROLL | DISPLAY_OPTION_ARROW},
           Case{{"/FAST", "/BIOS"}, 0x11, DISPLAY_OPTION_BIOS},
           Case{{"/BIOSX", "BIOS", "/S2", "-BIOS"}, 0, 0},
       }) {
    std::vector<const char*> argv = {"KVSHELL"};
    std::string shown;
    for (const std::string& a : c.arguments) {
      // The pointers borrow from the strings of the case, which outlive the call below.
      argv.push_back(a.c_str());
      shown += a + " ";
    }
    uint16_t options = c.before;
    kv::apply_display_options(static_cast<int>(argv.size()), argv.data(), options);
    EXPECT_EQ(options, c.after) << shown << "from " << c.before;
  }
}

class DisplayOptions : public kvtest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    kv::init_program_paths("C:\\KVSHELL.EXE");
    kv::init_data_paths();
    kv::set_config_name();
    // With the root as current directory, the bare name MENU.CNF means the same file that the
    // tests reach on the host through drive_c.
    ASSERT_EQ(dos::change_directory("C:\\"), dos::kOk);
  }
  void parse(kvtest::Arguments arguments) {
    kv::parse_display_options(arguments.argc(), arguments.argv(), 1, path, user, config);
  }
  void store_options(uint16_t options) {
    kv::ConfigRecord record;
    kv::default_config(record);
    record.display_options = options;
    ASSERT_EQ(kv::write_config("MENU.CNF", record, 0), kv::CONFIG_OK);
  }
  // A helper that returns a value cannot use ASSERT_EQ, so a failed read is recorded and the test
  // goes on.
  uint16_t stored_options() {
    kv::ConfigRecord record;
    EXPECT_EQ(kv::read_config("MENU.CNF", record, 0), kv::CONFIG_OK);
    return record.display_options;
  }
  std::array<kv::MenuPathEntry, 6> path{};
  kv::UserRecord user;
  kv::ConfigRecord config;
};

TEST_F(DisplayOptions, GivenOptionsAreStoredForTheUser) {
  store_options(DISPLAY_OPTION_SCROLL | DISPLAY_OPTION_ARROW | DISPLAY_OPTION_SNOW);
  // /FAST drops the stored snow bit and keeps scroll and arrow, then /BIOS is added; the result
  // must be both in memory and in the file.
  parse({"C:\\KVSHELL.EXE", "\xFF", "/FAST", "/BIOS"});
  EXPECT_EQ(config.display_options, DISPLAY_OPTION_BIOS | DISPLAY_OPTION_SCROLL | DISPLAY_OPTION_ARROW);
  EXPECT_EQ(stored_options(), DISPLAY_OPTION_BIOS | DISPLAY_OPTION_SCROLL | DISPLAY_OPTION_ARROW);
}

TEST_F(DisplayOptions, AStartWithoutOptionsDoesNotRewriteMenuCnf) {
  store_options(DISPLAY_OPTION_ARROW);
  // Dated back, so that any write shows in the modification time.
  const struct timeval old_times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimes((drive_c / "MENU.CNF").c_str(), old_times), 0);
  // Arguments with a slash that are no display option must not cause a write either.
  parse({"C:\\KVSHELL.EXE", "\xFF", "/D3", "/S0", "/BIOSX"});
  EXPECT_EQ(config.display_options, DISPLAY_OPTION_ARROW);
  struct stat st{};
  ASSERT_EQ(::stat((drive_c / "MENU.CNF").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1000000000);
}

TEST_F(DisplayOptions, TheShellsMainMenuEntryIsClearedAndTheDepthIsZero) {
  // Stale values in every place checked below, so that a skipped reset shows.
  path[0].title = "OLD";
  path[0].page_key = 1518;
  path[0].selection = 12;
  kv::set_menu_depth(3);
  parse({"C:\\KVSHELL.EXE", "\xFF"});
  EXPECT_EQ(path[0], (kv::MenuPathEntry{0, 0, -1, ""}));
  EXPECT_EQ(kv::menu_depth(), 0);
}

TEST_F(DisplayOptions, AnUnreadableMenuCnfGivesTheDefaultRecord) {
  drive_c.mkdir("MENU.CNF");  // there, but no file to read
  // Bits left over from the caller's record would show in the comparison of the whole record,
  // where snow is the one option expected.
  config.display_options = 0xFFFF;
  parse({"C:\\KVSHELL.EXE", "\xFF", "/SNOW"});
  kv::ConfigRecord defaults;
  kv::default_config(defaults);
  defaults.display_options = DISPLAY_OPTION_SNOW;
  EXPECT_EQ(config, defaults);
}

}  // namespace

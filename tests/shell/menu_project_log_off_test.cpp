// F4 at the menu when the automatic log-off fires in the project dialog:
// the loop takes the log-off path next instead of going on at the menu.

#include <gtest/gtest.h>

#include <string_view>

#include "common/menu_file.h"
#include "common/menu_page.h"
#include "log_on_screen_fixture.h"
#include "shell/idle_timers.h"
#include "shell/launch_batch.h"
#include "shell/menu_loop.h"
#include "shell/menu_loop_hooks.h"
#include "shell/menu_screen.h"
#include "shell/shell_hooks.h"
#include "toolkit/key_codes.h"

namespace {

int project_answer = 0;

class MenuProjectKey : public kvtest::LogOnScreenTest {
 protected:
  void SetUp() override {
    LogOnScreenTest::SetUp();
    // Resetting comes before the hooks are installed, since it would otherwise remove them again.
    reset_shell();
    kv::menu_loop_hooks().check_idle_timers = kv::shell_idle_hook;
    kv::ConfigRecord& cfg = kv::config();
    cfg.function_key_flags = kv::FKEY_F4_SHOWN | kv::FKEY_F4_ACTIVE;
    cfg.log_on_flags = kv::LOG_ON_PROJECT_ID;
    cfg.display_flags |= kv::DISPLAY_HIGHLIGHT_BAR;
    // Replaces the dialog with one that returns at once, so F4 is the sole key the test has to
    // supply.
    kv::shell_hooks().project_id_dialog = [](kv::UserRecord&, std::string_view) { return project_answer; };
    // A main menu that can be read (one that cannot is reported first).
    kv::DataHandle handle = kv::CLOSED_HANDLE;
    ASSERT_EQ(kv::open_data_file(handle, kv::frame_state().paths[kv::PATH_MENU_FILE], kv::DATA_FILE_FLAGS,
                                 kv::DATA_FILE_SIGNATURE, kv::DATA_FILE_CREATE),
              kv::DATA_FILE_OPEN);
    kv::MenuPage page = kv::empty_menu_page(0);
    page.page_level = 1;
    ASSERT_EQ(kv::write_menu_page(handle, page), static_cast<int>(kv::MENU_PAGE_SIZE));
    kv::close_handle(handle);
  }
  void TearDown() override {
    reset_shell();
    LogOnScreenTest::TearDown();
  }
  // Runs before and after each test, so hooks and launch state do not reach the next one.
  static void reset_shell() {
    kv::reset_menu_screen();
    kv::reset_shell_hooks();
    kv::reset_menu_loop_hooks();
    kv::reset_launch_state();
  }
  // Queues F4 and runs a single pass of the loop, so last_result and reload show what that one key
  // led to.
  void pass_with_f4() {
    kv::start_menu_loop(loop, false);
    keys({kvtest::KEY_WORD_F4});
    run([this] {
      kv::run_menu_pass(loop);
      return 0;
    });
  }

  kv::MenuLoop loop;
};

TEST_F(MenuProjectKey, ALogOffInTheProjectDialogLeadsToTheLogOffPath) {
  project_answer = kv::KEY_IDLE_TIMEOUT;
  pass_with_f4();
  // The dialog's timeout code must come through the pass unchanged, because the loop chooses its
  // next path by it.
  EXPECT_EQ(loop.last_result, kv::KEY_IDLE_TIMEOUT);
}

TEST_F(MenuProjectKey, ACancelledProjectDialogGoesOnAtTheMenu) {
  project_answer = 0;
  pass_with_f4();
  EXPECT_EQ(loop.last_result, 0);
  // A cancelled dialog leaves no result, but asks for the menu to be loaded again.
  EXPECT_EQ(loop.reload, 1);
}

}  // namespace

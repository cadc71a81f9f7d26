/*
 * Runs the whole shell inside a test on an emulated PC and stops it once it waits with no key
 * left. SetUp makes an empty installation; a test then changes config_record, writes it and its
 * menu pages, and calls run_shell, which queues the keys and starts the shell. At each wait the
 * idle hook keeps the screen and throws NothingLeftToRead when the input is used up. That hook
 * gets only the event, so it finds the test, machine and console through pointers of this file,
 * which must be set before a run.
 */
#include "shell_fixture.h"

#include "common/config_defaults.h"
#include "common/config_file.h"
#include "common/data_file.h"
#include "common/menu_file.h"
#include "platform/headless_console.h"
#include "shell/launch_batch.h"
#include "shell/menu_loop_hooks.h"
#include "shell/menu_screen.h"
#include "shell/shell_hooks.h"
#include "shell/shell_main.h"
#include "shell/status_lines.h"
#include "support/screen_text.h"
#include "toolkit/form_context.h"
#include "toolkit/input_state.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/video_state.h"
#include "usagelog/usage_log_state.h"

namespace kvtest {

namespace {

ShellTest* current_test = nullptr;
pc::Machine* current_machine = nullptr;
pc::HeadlessConsole* current_console = nullptr;

// The screen is kept before the throw, so that the one the run ends on is among screens_seen too.
void stop_when_idle(kv::InputEvent& event) {
  current_test->note_screen();
  kv::update_clock_line(event);
  if (nothing_left_to_read(event.ready, *current_machine, *current_console)) throw NothingLeftToRead{};
}

}  // namespace

// The cast keeps characters above 7Fh from turning negative where char is signed.
uint16_t key_of(char c) { return pc::key_word_for_char(static_cast<uint8_t>(c)); }

void ShellTest::SetUp() {
  FrameTest::SetUp();
  reset_shell();
  drive_c.mkdir("KV");
  ASSERT_EQ(dos::change_directory("C:\\KV"), dos::kOk);
  kv::default_config(config_record);
  int monochrome = 0;
  kv::default_colours(config_record, monochrome);
  kv::set_text(config_record.menu_title_1, "Test Menu");
  current_test = this;
  current_machine = machine;
  current_console = console;
}

void ShellTest::TearDown() {
  reset_shell();
  current_test = nullptr;
  FrameTest::TearDown();
}

// This state outlives a test object, so it is reset both before and after each test; otherwise
// hooks or a form of one test would reach the next.
void ShellTest::reset_shell() {
  kv::reset_menu_screen();
  kv::reset_menu_loop_hooks();
  kv::reset_shell_hooks();
  kv::reset_launch_state();
  kv::reset_status_line_state();
  kv::reset_usage_log_state();
  kv::reset_input_state();
  kv::reset_form_context();
}

// Changes a test makes to config_record after this call do not reach the file.
void ShellTest::write_config() {
  ASSERT_EQ(kv::write_config("C:\\KV\\MENU.CNF", config_record, 0), kv::CONFIG_OK);
}

// Options beyond MENU_PAGE_LINES are dropped without a word. The page at offset 0 is the main menu
// and gets another level value than the rest.
void ShellTest::write_page(uint32_t offset, uint32_t owner, const std::vector<TestOption>& options) {
  kv::MenuPage page = kv::empty_menu_page(offset);
  page.page_level = offset == 0 ? 1 : 4;
  page.owner_page = owner;
  for (size_t i = 0; i < options.size() && i < kv::MENU_PAGE_LINES; ++i) {
    kv::MenuLine& line = page.lines[i];
    const TestOption& o = options[i];
    line.letter_index = static_cast<uint8_t>(i);
    kv::set_text(line.description, o.description);
    line.drive = 'C';
    kv::set_text(line.directory, "\\KV");
    kv::set_text(line.command, o.command);
    kv::set_text(line.password, o.password);
    line.option_word = o.option_word;
    line.target = o.target;
  }
  kv::DataHandle handle = kv::CLOSED_HANDLE;
  ASSERT_EQ(kv::open_data_file(handle, "C:\\KV\\MENU.DAT", kv::DATA_FILE_FLAGS, kv::DATA_FILE_SIGNATURE,
                               kv::DATA_FILE_CREATE),
            kv::DATA_FILE_OPEN);
  EXPECT_EQ(kv::write_menu_page(handle, page), static_cast<int>(kv::MENU_PAGE_SIZE));
  kv::close_handle(handle);
}

ShellRun ShellTest::run_shell(const std::vector<uint16_t>& keys, const std::vector<std::string>& arguments,
                             uint64_t first_key_after_us) {
  type_keys(*console, *clock, keys, first_key_after_us);
  // Well after the error beep that comes before a box: a beep empties the
  // keyboard buffer of what was typed ahead.
  uint64_t at = clock->now().monotonic_us + first_key_after_us + 100'000 * keys.size();
  // With the default start and three keys, `at` begins 0.4 s from now (100,000 + 3 * 100,000 us),
  // so the answers come at 2.4 s, 4.4 s and so on.
  for (uint16_t k : box_answers) console->key(k, at += 2'000'000);
  // The answers serve one run; the next starts with none.
  box_answers.clear();
  std::vector<std::string> words{"C:\\KV\\KVSHELL.EXE", "\xFF"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // A test may have changed the machine since SetUp (another profile).
  current_test = this;
  current_machine = machine;
  current_console = console;
  kv::menu_loop_hooks().check_idle_timers = stop_when_idle;
  // Waits before the start-up installs the shell's idle hook (the boxes
  // about the usage log) stop the run as well.
  kv::input_state().idle_hook = [](kv::InputEvent& event) { kv::call_check_idle_timers(event); };
  return run_entry(words, kv::shell_main);
}

void ShellTest::note_screen() {
  const std::string now = screen();
  // Only a repeat of the last screen is skipped; one that comes back later is kept again, which
  // preserves the order.
  if (screens_seen.empty() || screens_seen.back() != now) screens_seen.push_back(now);
}

bool ShellTest::was_shown(const std::string& text) const {
  for (const std::string& s : screens_seen) {
    if (s.find(text) != std::string::npos) return true;
  }
  return false;
}

std::string ShellTest::row(int r) const { return pc::screen_row(*machine, r); }

int ShellTest::row_of(const std::string& text) const { return screen_row_of(*machine, text); }

std::string ShellTest::screen() const { return screen_dump(*machine); }

// A text attribute holds the background in its high four bits: bar colour 7 with text colour 0
// gives 7 * 16 + 0 = 112. A text that is not on the screen fails the test, so a missing option is
// not taken for one that is merely not highlighted.
bool ShellTest::highlighted(const std::string& text) const {
  const kv::ColourScheme& c = kv::config().colours;
  const int attribute = attribute_of_text(*machine, text);
  if (attribute < 0) ADD_FAILURE() << "no option " << text << " on the screen";
  return attribute == c.bar_colour * 16 + c.bar_text_colour;
}

int ShellTest::tones() const { return static_cast<int>(console->tones_started().size()); }

}  // namespace kvtest

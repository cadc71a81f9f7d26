/*
 * Runs the usage program on a simulated PC until it ends or has used up its typed keys, and reads
 * the outcome back from the screen and the drive. SetUp lays out the drive and points two
 * file-level pointers at the current machine and console; restart points them at the new pair.
 * run_usage queues the keys and installs an idle hook that looks through those pointers and throws
 * once nothing is left to read, which breaks off a program still waiting for a key. A second run
 * in one test needs restart first, because the program's state is global.
 */
#include "usage_fixture.h"

#include <filesystem>

#include "common/config_defaults.h"
#include "common/config_file.h"
#include "platform/headless_console.h"
#include "support/screen_text.h"
#include "support/test_paths.h"
#include "toolkit/form_context.h"
#include "toolkit/input_event.h"
#include "toolkit/input_state.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/video_state.h"
#include "toolkit/scroll_list.h"
#include "usage/usage_main.h"
#include "usage/usage_state.h"
#include "usagelog/usage_log_state.h"
#include "usagelog/usage_record.h"

namespace kvtest {

namespace {

// The idle hook receives just the event, so it finds the PC through these two; after a change of
// machine they must be set again before the next run.
pc::Machine* current_machine = nullptr;
pc::HeadlessConsole* current_console = nullptr;

void stop_when_idle(kv::InputEvent& event) {
  if (nothing_left_to_read(event.ready, *current_machine, *current_console)) throw NothingLeftToRead{};
}

}  // namespace

uint16_t key_of(char c) { return pc::key_word_for_char(static_cast<uint8_t>(c)); }

std::vector<uint16_t> typed(const std::string& text) {
  std::vector<uint16_t> keys;
  for (char c : text) keys.push_back(key_of(c));
  return keys;
}

std::vector<uint16_t> operator+(std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void UsageTest::SetUp() {
  FrameTest::SetUp();
  reset_usage();
  drive_c.mkdir("KV");
  ASSERT_EQ(dos::change_directory("C:\\KV"), dos::kOk);
  drive_c.write(kv_file("KVUSAGE.EXE"), "program");
  std::filesystem::copy_file(build_path("help/KVUSAGE.HLP"), drive_c / kv_file("KVUSAGE.HLP"));
  kv::default_config(config_record);
  int monochrome = 0;
  kv::default_colours(config_record, monochrome);
  write_config();
  current_machine = machine;
  current_console = console;
}

// Files on the drive stay as the test left them, MENU.CNF included; the current directory is set
// again for the new machine.
void UsageTest::restart(const pc::MachineProfile& profile) {
  use_profile(profile);
  reset_usage();
  ASSERT_EQ(dos::change_directory("C:\\KV"), dos::kOk);
  current_machine = machine;
  current_console = console;
}

void UsageTest::TearDown() {
  reset_usage();
  FrameTest::TearDown();
}

void UsageTest::reset_usage() {
  kv::reset_usage_state();
  kv::reset_usage_log_state();
  kv::reset_list_state();
  kv::reset_input_state();
  kv::reset_form_context();
}

void UsageTest::write_config() { ASSERT_EQ(kv::write_config("C:\\KV\\MENU.CNF", config_record, 0), kv::CONFIG_OK); }

// EXPECT instead of ASSERT, because a fatal assertion cannot leave a function that returns a
// value.
kv::ConfigRecord UsageTest::stored_config() {
  kv::ConfigRecord record;
  EXPECT_EQ(kv::read_config("C:\\KV\\MENU.CNF", record, 0), kv::CONFIG_OK);
  return record;
}

void UsageTest::write_current_log(const std::string& name, size_t records) {
  write_host_bytes(kv_file(name), current_log(Bytes(records * kv::USAGE_RECORD_SIZE, 0)));
}

UsageRun UsageTest::run_usage(const std::vector<uint16_t>& keys, const std::vector<uint16_t>& late_keys,
                              uint64_t late_after_us) {
  type_keys(*console, *clock, keys);
  if (!late_keys.empty()) type_keys(*console, *clock, late_keys, late_after_us);
  kv::input_state().idle_hook = stop_when_idle;
  return run_entry({"C:\\KV\\KVUSAGE.EXE", "\xFF"}, kv::usage_main);
}

std::string UsageTest::row(int r) const { return pc::screen_row(*machine, r); }

int UsageTest::row_of(const std::string& text) const { return screen_row_of(*machine, text); }

std::string UsageTest::screen() const { return screen_dump(*machine); }

// The attribute holds the background in its high four bits: bar colour 1 with text colour 14 gives
// 1 * 16 + 14 = 30. Text that is not on the screen records a failure of its own, so an
// EXPECT_FALSE on the result cannot pass just because the text is missing.
bool UsageTest::highlighted(const std::string& text) const {
  const kv::ColourScheme& c = kv::config().colours;
  const int attribute = attribute_of_text(*machine, text);
  if (attribute < 0) ADD_FAILURE() << "no " << text << " on the screen\n" << screen();
  return attribute == c.bar_colour * 16 + c.bar_text_colour;
}

}  // namespace kvtest

#include "usage_fixture.h"

#include <filesystem>

#include "common/config_defaults.h"
#include "common/config_file.h"
#include "platform/headless_console.h"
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

// The program waits for a key that will never come.
struct NothingLeftToRead {};

pc::Machine* current_machine = nullptr;
pc::HeadlessConsole* current_console = nullptr;

void stop_when_idle(kv::InputEvent& event) {
  if (event.ready == 0 && current_console->pending() == 0 && current_machine->keys_waiting() == 0) {
    throw NothingLeftToRead{};
  }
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

void UsageTest::write_config() {
  ASSERT_EQ(kv::write_config("C:\\KV\\MENU.CNF", config_record, 0), kv::CONFIG_OK);
}

kv::ConfigRecord UsageTest::stored_config() {
  kv::ConfigRecord record;
  EXPECT_EQ(kv::read_config("C:\\KV\\MENU.CNF", record, 0), kv::CONFIG_OK);
  return record;
}

void UsageTest::write_current_log(const std::string& name, size_t records) {
  write_host_bytes(kv_file(name), current_log(Bytes(records * kv::USAGE_RECORD_SIZE, 0)));
}

UsageRun UsageTest::run_usage(const std::vector<uint16_t>& keys) {
  // A tenth of a second apart, as typed: a beep empties the keyboard
  // buffer of what was typed ahead.
  uint64_t at = clock->now().monotonic_us + 100'000;
  for (uint16_t k : keys) {
    console->key(k, at);
    at += 100'000;
  }
  std::vector<std::string> words{"C:\\KV\\KVUSAGE.EXE", "\xFF"};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  kv::input_state().idle_hook = stop_when_idle;
  UsageRun run;
  try {
    kv::usage_main(static_cast<int>(words.size()), argv.data());
  } catch (const pc::ProgramExit& exit) {
    run.ended = true;
    run.code = exit.code;
  } catch (const NothingLeftToRead&) {
    run.waiting = true;
  }
  return run;
}

std::string UsageTest::row(int r) const { return pc::screen_row(*machine, r); }

int UsageTest::row_of(const std::string& text) const {
  for (int r = 0; r < 25; ++r) {
    if (row(r).find(text) != std::string::npos) return r;
  }
  return -1;
}

std::string UsageTest::screen() const {
  std::string out;
  for (int r = 0; r < 25; ++r) out += row(r) + "\n";
  return out;
}

bool UsageTest::highlighted(const std::string& text) const {
  for (int r = 0; r < 25; ++r) {
    const std::string line = row(r);
    const size_t at = line.find(text);
    if (at == std::string::npos) continue;
    const kv::ColourScheme& c = kv::config().colours;
    const uint8_t bar = static_cast<uint8_t>(c.bar_colour * 16 + c.bar_text_colour);
    return pc::screen_attribute(*machine, static_cast<int>(at), r) == bar;
  }
  ADD_FAILURE() << "no " << text << " on the screen\n" << screen();
  return false;
}

}  // namespace kvtest

#pragma once
// The shell's menu screen with a whole installation behind it: the
// program in C:\KV (or where a test puts it), its paths built as start-up
// builds them, an empty DOS environment unless a test gives one, and the
// seams of the log-on, the integrity check and the meter at their
// defaults. A test that runs into a launch gets its exit code back.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include <string>
#include <utility>
#include <vector>

#include "common/common_state.h"
#include "common/frame_state.h"
#include "common/menu_path.h"
#include "common/program_paths.h"
#include "menu_screen_fixture.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "shell/launch_batch.h"
#include "shell/shell_hooks.h"
#include "toolkit/input_state.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/program_records.h"
#include "usagelog/usage_log_file.h"
#include "usagelog/usage_log_state.h"
#include "usagelog/usage_record.h"

namespace kvtest {

// What a run through the shell's code came to: the exit code when it
// ended the program, else -1 and the result it returned.
struct RunOutcome {
  int exit_code = -1;
  int result = 0;
};

class LaunchTest : public MenuScreenTest {
 protected:
  void SetUp() override {
    MenuScreenTest::SetUp();
    reset_launch();
    drive_c.mkdir("KV");
    install("C:\\KV\\KVSHELL.EXE", {});
    kv::config().display_flags = kv::DISPLAY_HIGHLIGHT_BAR | kv::DISPLAY_ERROR_BEEP;
    kv::set_text(kv::user().user_name, "ANN");
    kv::set_text(kv::user().project_state, "None");
    // A dialog still waiting when the script has run out ends the test.
    kv::input_state().idle_hook = [this](kv::InputEvent&) {
      if (!watched_.empty() && !seen_) {
        for (int row = 0; row < 25 && !seen_; ++row) seen_ = row_text(row, 0, 80).find(watched_) != std::string::npos;
        if (seen_) {
          for (int row = 0; row < 25; ++row) seen_screen_ += row_text(row, 0, 80) + "\n";
        }
      }
      if (console->pending() == 0 && machine->keys_waiting() == 0) {
        if (++idle_polls_ > 2000) throw pc::InputClosed{};
      } else {
        idle_polls_ = 0;
      }
    };
  }
  void TearDown() override {
    reset_launch();
    MenuScreenTest::TearDown();
  }

  static void reset_launch() {
    kv::reset_launch_state();
    kv::reset_shell_hooks();
    kv::reset_common_state();
    kv::reset_usage_log_state();
  }

  // The environment (DOS form) and the program's own path, and the paths
  // start-up builds from them.
  void install(const std::string& program, std::vector<std::pair<std::string, std::string>> environment) {
    dos::Settings settings;
    settings.drives['C'] = drive_c.path();
    // A diskette in B: for the disk prompts.
    settings.drives['B'] = drive_b.path();
    settings.host_environment = std::move(environment);
    machine->set_dos_settings(settings);
    kv::init_program_paths(program);
    kv::set_main_batch_path();
    kv::init_data_paths();
    kv::set_config_name();
    kv::set_menu_name();
    kv::frame_state().paths_ready = true;
  }

  // Keys typed one after the other, each 300 ms after the one before
  // (also across calls), far enough apart for the beeps' type-ahead flush.
  void type_keys(std::initializer_list<uint16_t> words) {
    for (uint16_t w : words) type_word(w);
  }
  void type_text(const std::string& text) {
    for (char ch : text) type_word(static_cast<uint16_t>(static_cast<uint8_t>(ch)));
  }
  void type_word(uint16_t word) {
    next_key_us_ = std::max(next_key_us_, clock->monotonic_us()) + 300'000;
    console->key(word, next_key_us_);
  }

  template <typename Body>
  RunOutcome run(Body&& body) {
    RunOutcome outcome;
    try {
      outcome.result = body();
    } catch (const pc::ProgramExit& exit) {
      outcome.exit_code = exit.code;
    }
    return outcome;
  }

  std::string main_batch() const { return drive_c.read("KV/MAIN.BAT"); }

  bool host_exists(const std::string& name) const {
    struct stat st{};
    return ::lstat((drive_c / name).c_str(), &st) == 0;
  }
  void host_remove(const std::string& name) const { std::filesystem::remove(drive_c / name); }
  // A file of the drive whose writes all fail for lack of space.
  void link_to_full_device(const std::string& name) {
    ASSERT_EQ(::symlink("/dev/full", (drive_c / name).c_str()), 0);
  }

  // The first two lines of every MAIN.BAT the shell rewrites.
  static std::string head() { return "@ECHO OFF\r\nKVSHELL \xFF   %1 %2 %3 %4 %5\r\n"; }

  // The shell's menu path, at `depth`.
  void enter_depth(int depth) { kv::set_menu_depth(static_cast<uint8_t>(depth)); }

  // Watches the screen while a dialog waits: true once `text` stood on it.
  void watch_screen_for(std::string text) {
    watched_ = std::move(text);
    seen_ = false;
    seen_screen_.clear();
  }
  bool seen() const { return seen_; }
  // The screen as it stood when the watched text was first seen.
  const std::string& seen_screen() const { return seen_screen_; }

  // Usage tracking on, the logs in C:\KV.
  void track_usage() {
    kv::config().log_on_flags |= kv::LOG_ON_USAGE_TRACKING;
    kv::usage_log_state().data_directory = "C:\\KV";
  }
  // Usage record n of the configured log; zeroes when there is none.
  kv::UsageRecord usage_record(uint32_t n) {
    kv::DataHandle handle = kv::CLOSED_HANDLE;
    kv::read_usage_record(handle, n);
    return kv::usage_log_state().current_record;
  }
  // The event codes of EXCPTION.LOG in order.
  std::vector<int> exception_events() const {
    std::vector<int> codes;
    if (!host_exists("KV/EXCPTION.LOG")) return codes;
    const std::string bytes = drive_c.read("KV/EXCPTION.LOG");
    for (size_t at = 6; at + 26 <= bytes.size(); at += 26) {
      codes.push_back(static_cast<uint8_t>(bytes[at + 20]) | static_cast<uint8_t>(bytes[at + 21]) << 8);
    }
    return codes;
  }
  bool beeped() const { return !console->tones_started().empty(); }

  TempDir drive_b;
  std::vector<kv::MenuPathEntry> menu_path = std::vector<kv::MenuPathEntry>(6, kv::MenuPathEntry{0, 0, -1, ""});

 private:
  int idle_polls_ = 0;
  uint64_t next_key_us_ = 0;
  std::string watched_;
  bool seen_ = false;
  std::string seen_screen_;
};

}  // namespace kvtest

#pragma once
// The shell's log-on, dialogs and idle work on the test PC: a data
// directory C:\DATA and a program directory C:\KV, distinct colours for
// every role, the shell's idle hook installed, keys typed from a script,
// and a wait that fails the test instead of hanging it once the script has
// run out.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/common_state.h"
#include "common/data_file.h"
#include "common/frame_state.h"
#include "common/valid_names_file.h"
#include "platform/headless_console.h"
#include "shell/idle_timers.h"
#include "shell/log_on.h"
#include "shell/menu_loop_hooks.h"
#include "shell/status_lines.h"
#include "support/machine_fixture.h"
#include "toolkit/form_context.h"
#include "toolkit/input_state.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/record_layout.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/video_mode.h"
#include "toolkit/lowlevel/video_state.h"
#include "usagelog/event_record.h"
#include "usagelog/usage_log_state.h"

namespace kvtest {

namespace log_on_colour {
constexpr int TITLE = 14;
constexpr int SELECTION = 7;
constexpr int BORDER = 11;
constexpr int BACKGROUND = 1;
constexpr int GREETING_TEXT = 15;
constexpr int GREETING_BACKGROUND = 3;
constexpr int GREETING_BORDER = 12;
constexpr int CONTRAST = 13;
constexpr int BAR = 4;
constexpr int BAR_TEXT = 10;
}  // namespace log_on_colour

constexpr uint16_t KEY_WORD_ENTER = 0x1C0D;
constexpr uint16_t KEY_WORD_ESC = 0x011B;
constexpr uint16_t KEY_WORD_F4 = 0x3E00;
// What a call that was still waiting when the script ran out gives.
constexpr int STILL_WAITING = 0xEEEE;

class LogOnScreenTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    if (custom_profile) make_machine(*custom_profile);
    reset_all();
    drive_c.mkdir("DATA");
    drive_c.mkdir("KV");
    kv::FrameState& f = kv::frame_state();
    f.paths[kv::PATH_PROGRAM_DIRECTORY] = "C:\\KV";
    f.paths[kv::PATH_DATA_DIRECTORY] = "C:\\DATA";
    f.paths[kv::PATH_MENU_FILE] = "MENU.DAT";
    f.paths[kv::PATH_CONFIG_FILE] = "MENU.CNF";
    f.paths_ready = true;
    kv::usage_log_state().data_directory = "C:\\DATA";
    kv::init_screen();
    kv::ColourScheme& c = kv::config().colours;
    namespace sc = log_on_colour;
    c.title_colour = sc::TITLE;
    c.selection_colour = sc::SELECTION;
    c.border_colour = sc::BORDER;
    c.background_colour = sc::BACKGROUND;
    c.greeting_text_colour = sc::GREETING_TEXT;
    c.greeting_background_colour = sc::GREETING_BACKGROUND;
    c.greeting_border_colour = sc::GREETING_BORDER;
    c.contrast_colour = sc::CONTRAST;
    c.bar_colour = sc::BAR;
    c.bar_text_colour = sc::BAR_TEXT;
    kv::config().display_flags = kv::DISPLAY_ERROR_BEEP;
    kv::init_display();
    kv::install_idle_hook();
    kv::menu_loop_hooks().check_idle_timers = kv::shell_idle_hook;
    kv::set_idle_follower([this](kv::InputEvent& e) { follow(e); });
  }
  void TearDown() override { reset_all(); }

  static void reset_all() {
    kv::reset_video_state();
    kv::reset_program_records();
    kv::reset_input_state();
    kv::reset_form_context();
    kv::reset_frame_state();
    kv::reset_status_line_state();
    kv::reset_idle_state();
    kv::reset_menu_loop_hooks();
    kv::reset_logo_hooks();
    kv::reset_usage_log_state();
    kv::reset_common_state();
  }

  // Keys one after the other, 300 ms apart (after whatever was scheduled
  // before), so the type-ahead flush of an error beep takes none of them.
  void keys(std::initializer_list<uint16_t> words) {
    for (uint16_t w : words) console->key(w, next_key_time());
  }
  void type(std::string_view text) {
    for (char ch : text) console->key(static_cast<uint8_t>(ch), next_key_time());
  }
  void type_line(std::string_view text) {
    type(text);
    keys({KEY_WORD_ENTER});
  }

  // Runs `call`, giving STILL_WAITING when it was still waiting for input
  // after the script.
  int run(const std::function<int()>& call) {
    try {
      return call();
    } catch (const pc::InputClosed&) {
      return STILL_WAITING;
    }
  }

  void write_list(int kind, std::initializer_list<std::pair<std::string_view, std::string_view>> entries) {
    kv::ValidNamesTable table;
    size_t i = 0;
    for (const auto& [name, password] : entries) kv::set_entry(table.entries[i++], name, password);
    ASSERT_EQ(kv::write_valid_list("C:\\DATA", table, kind), 1);
  }

  std::vector<kv::EventRecord> events_of(const std::string& name) const {
    std::vector<kv::EventRecord> out;
    std::string content;
    try {
      content = drive_c.read("DATA/" + name);
    } catch (...) {
      return out;
    }
    const std::vector<uint8_t> bytes(content.begin(), content.end());
    for (size_t at = kv::DATA_FILE_HEADER_SIZE; at + kv::EVENT_RECORD_SIZE <= bytes.size();
         at += kv::EVENT_RECORD_SIZE)
      out.push_back(kv::decode<kv::EventRecord>(std::span<const uint8_t>(bytes).subspan(at).first<kv::EVENT_RECORD_SIZE>()));
    return out;
  }

  std::string row_text(int row, int column = 0, int length = 80) const {
    return pc::screen_text(*machine, row, column, length);
  }
  uint8_t attribute(int column, int row) const { return pc::screen_attribute(*machine, column, row); }

  // A screen of 25 different rows in different colours, for what a screen
  // must leave as it found it.
  void fill_screen() {
    for (int r = 0; r < 25; ++r)
      kv::put_string(0, r, r % 16, (r + 3) % 8, std::string(80, static_cast<char>('a' + r % 26)));
  }
  std::vector<std::string> screen() const {
    std::vector<std::string> rows;
    for (int r = 0; r < 25; ++r) rows.push_back(row_text(r));
    return rows;
  }

  // Error beeps sounded so far (each starts with its 700 Hz tone).
  int beeps() const {
    int n = 0;
    for (const pc::Tone& t : machine->speaker.tones) n += t.frequency_hz == 700 ? 1 : 0;
    return n;
  }

  // The PC to test on, when not the default one (set before SetUp).
  std::optional<pc::MachineProfile> custom_profile;

  // Called after the shell's idle work on every poll while a screen waits.
  std::function<void(kv::InputEvent&)> on_idle;
  // Every idle poll moves the clock on by this much.
  int64_t idle_step_ms = 0;

 private:
  uint64_t next_key_time() {
    last_key_ms_ += 300;
    return clock->monotonic_us() + static_cast<uint64_t>(last_key_ms_) * 1000;
  }
  void follow(kv::InputEvent& e) {
    if (on_idle) on_idle(e);
    if (idle_step_ms != 0) clock->advance_ms(idle_step_ms);
    if (console->pending() == 0 && machine->keys_waiting() == 0) {
      if (++idle_polls_ > 3000) throw pc::InputClosed{};
    } else {
      idle_polls_ = 0;
    }
  }
  int idle_polls_ = 0;
  int64_t last_key_ms_ = 0;
};

}  // namespace kvtest

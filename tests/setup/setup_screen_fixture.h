#pragma once
// KVSETUP's configuration screens on the test PC: the program directory
// C:\KV with MENU.CNF in the current directory C:\, the default
// configuration with a colour of its own for every role the screens draw
// with, keys typed from a script 300 ms apart, and a wait that fails the
// test instead of hanging it once the script has run out.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/common_state.h"
#include "common/config_defaults.h"
#include "common/config_file.h"
#include "common/frame_state.h"
#include "platform/headless_console.h"
#include "setup/program_configuration.h"
#include "setup/setup_state.h"
#include "support/machine_fixture.h"
#include "tools/help_source.h"
#include "toolkit/form_context.h"
#include "toolkit/help_viewer.h"
#include "toolkit/input_event.h"
#include "toolkit/input_state.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/video_mode.h"
#include "toolkit/lowlevel/video_state.h"

namespace kvtest {

// BIOS key words.
namespace key {
constexpr uint16_t F1 = 0x3B00, F2 = 0x3C00, F3 = 0x3D00, F4 = 0x3E00, F8 = 0x4200, F10 = 0x4400;
constexpr uint16_t ESC = 0x011B, ENTER = 0x1C0D, TAB = 0x0F09, BACKSPACE = 0x0E08, SPACE = 0x3920;
constexpr uint16_t UP = 0x4800, DOWN = 0x5000, LEFT = 0x4B00, RIGHT = 0x4D00, HOME = 0x4700, END = 0x4F00;
constexpr uint16_t Y = 0x1579, N = 0x316E;
}  // namespace key

// The running colours: every role its own, none of them the display's
// defaults, so a screen drawn in the defaults and colours put back show.
namespace running {
constexpr uint8_t TITLE = 13, SELECTION = 10, BORDER = 12, BACKGROUND = 1, SCREEN_BORDER = 5;
constexpr uint8_t BAR = 6, BAR_TEXT = 11;
}  // namespace running

// What a call that was still waiting when the script ran out gives.
constexpr int STILL_WAITING = 0xEEEE;

class SetupScreenTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    reset_all();
    drive_c.mkdir("KV");
    kv::FrameState& f = kv::frame_state();
    f.paths[kv::PATH_PROGRAM_DIRECTORY] = "C:\\KV";
    f.paths[kv::PATH_DATA_DIRECTORY] = "C:\\KV";
    f.paths[kv::PATH_CONFIG_FILE] = "MENU.CNF";
    f.paths_ready = true;
    kv::set_help_directory("C:\\KV");
    kv::init_screen();
    kv::ConfigRecord& c = kv::config();
    kv::default_config(c);
    kv::ColourScheme& s = c.colours;
    s.title_colour = running::TITLE;
    s.selection_colour = s.greeting_text_colour = running::SELECTION;
    s.border_colour = s.greeting_border_colour = running::BORDER;
    s.background_colour = s.menu_background_colour = s.greeting_background_colour = running::BACKGROUND;
    s.screen_border_colour = running::SCREEN_BORDER;
    s.bar_colour = s.saved_bar_colour = running::BAR;
    s.bar_text_colour = s.bar_letter_colour = s.saved_bar_text_colour = s.saved_bar_letter_colour = running::BAR_TEXT;
    caller = c;
    kv::form_context().highlight_bar = 1;
    kv::input_state().idle_hook = [this](kv::InputEvent& e) {
      if (on_idle) on_idle(e);
      if (console->pending() == 0 && machine->keys_waiting() == 0) {
        if (++idle_polls_ > 3000) throw pc::InputClosed{};
      } else {
        idle_polls_ = 0;
      }
    };
  }
  void TearDown() override { reset_all(); }

  static void reset_all() {
    kv::reset_video_state();
    kv::reset_program_records();
    kv::reset_input_state();
    kv::reset_form_context();
    kv::reset_frame_state();
    kv::reset_common_state();
    kv::reset_setup_state();
    kv::set_help_directory("");
  }

  // Keys one after the other, 300 ms apart (after whatever was scheduled
  // before), so that the type-ahead flush of an error beep takes none.
  void keys(std::initializer_list<uint16_t> words) {
    for (uint16_t w : words) console->key(w, next_key_time());
  }
  void type(std::string_view text) {
    for (char ch : text) console->key(pc::key_word_for_char(static_cast<uint8_t>(ch)), next_key_time());
  }
  void repeat(uint16_t word, int times) {
    for (int i = 0; i < times; ++i) keys({word});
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

  // The Program Configuration screen as the maintenance menu calls it, on
  // `caller` with the program's record as the in-memory one.
  int configuration(bool write = true) {
    return run([&] { return kv::program_configuration(caller, kv::config(), changed, write); });
  }

  // A help file in the program directory whose page n reads "PAGE n".
  void write_help_file(std::initializer_list<int> pages) {
    std::string source;
    for (int page : pages) source += "@page " + std::to_string(page) + "\nPAGE " + std::to_string(page) + "\n";
    const kv::HelpBuild built = kv::build_help_file(source);
    ASSERT_TRUE(built.errors.empty());
    drive_c.write("KV/KVSETUP.HLP", std::string(built.image.begin(), built.image.end()));
  }

  bool config_file_exists() const { return std::filesystem::exists(drive_c / "MENU.CNF"); }
  // Record 0 of MENU.CNF as the screens wrote it.
  kv::ConfigRecord saved_config() {
    kv::ConfigRecord record;
    EXPECT_TRUE(config_file_exists());
    EXPECT_EQ(kv::read_config("MENU.CNF", record, 0), kv::CONFIG_OK);
    return record;
  }

  std::string row_text(int row, int column = 0, int length = 80) const {
    return pc::screen_text(*machine, row, column, length);
  }
  uint8_t attribute(int column, int row) const { return pc::screen_attribute(*machine, column, row); }
  uint8_t ch(int column, int row) const { return pc::screen_char(*machine, column, row); }
  static constexpr uint8_t attr(int fg, int bg) { return static_cast<uint8_t>(bg * 16 + fg); }
  std::vector<std::string> screen() const {
    std::vector<std::string> rows;
    for (int r = 0; r < 25; ++r) rows.push_back(row_text(r));
    return rows;
  }
  // Whether `text` stands anywhere on the screen.
  bool shows(std::string_view text) const {
    for (const std::string& row : screen())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }

  // The first row that holds `text`, -1 when none does.
  int row_showing(std::string_view text) const {
    for (int r = 0; r < 25; ++r)
      if (row_text(r).find(text) != std::string::npos) return r;
    return -1;
  }
  // Looks for `text` on every poll while a screen waits: `seen_row` is the
  // row it stood on the first time, -1 until then.
  void watch_for(std::string text) {
    seen_row = -1;
    on_idle = [this, text](kv::InputEvent&) {
      if (seen_row < 0) seen_row = row_showing(text);
    };
  }
  int seen_row = -1;

  // Error beeps sounded so far (each starts with its 700 Hz tone).
  int beeps() const {
    int n = 0;
    for (const pc::Tone& t : machine->speaker.tones) n += t.frequency_hz == 700 ? 1 : 0;
    return n;
  }

  // Called on every poll while a screen waits.
  std::function<void(kv::InputEvent&)> on_idle;
  // Calls `look` once, at the first poll that finds nothing after the keys
  // of the script have all been taken and acted on: what the screen shows
  // when it waits for more.
  void when_keys_taken(std::function<void()> look) {
    on_idle = [this, look, done = false](kv::InputEvent& e) mutable {
      if (!done && e.ready == 0 && console->pending() == 0 && machine->keys_waiting() == 0) {
        done = true;
        look();
      }
    };
  }

  kv::ConfigRecord caller;
  bool changed = false;

 private:
  uint64_t next_key_time() {
    last_key_ms_ += 300;
    return clock->monotonic_us() + static_cast<uint64_t>(last_key_ms_) * 1000;
  }
  int idle_polls_ = 0;
  int64_t last_key_ms_ = 0;
};

}  // namespace kvtest

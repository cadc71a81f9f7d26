#pragma once
// A fresh PC for the shell's screens: the screen started, every colour role
// its own colour, the program and shell state at their start, the data
// directory on C:\, and a guard that ends a screen still waiting when the
// key script has run out.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "common/frame_state.h"
#include "common/program_paths.h"
#include "platform/headless_console.h"
#include "shell/hardware_info.h"
#include "shell/system_info.h"
#include "support/machine_fixture.h"
#include "toolkit/form_context.h"
#include "toolkit/input_state.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/video_mode.h"
#include "toolkit/lowlevel/video_state.h"

namespace kvtest {

namespace shell_colour {
constexpr int TITLE = 14, SELECTION = 7, BORDER = 11, BACKGROUND = 1, CONTRAST = 15;
constexpr int GREETING_BORDER = 12, GREETING_BACKGROUND = 3;
}  // namespace shell_colour

class ShellScreenTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    start();
  }
  void TearDown() override { reset_all(); }

  // After make_machine: the toolkit state again for the new machine.
  void start() {
    reset_all();
    kv::init_screen();
    kv::ColourScheme& c = kv::config().colours;
    c.title_colour = shell_colour::TITLE;
    c.selection_colour = shell_colour::SELECTION;
    c.border_colour = shell_colour::BORDER;
    c.background_colour = shell_colour::BACKGROUND;
    c.contrast_colour = shell_colour::CONTRAST;
    c.greeting_border_colour = shell_colour::GREETING_BORDER;
    c.greeting_background_colour = shell_colour::GREETING_BACKGROUND;
    kv::config().display_flags = kv::DISPLAY_ERROR_BEEP | kv::DISPLAY_HIGHLIGHT_BAR;
    kv::program_paths()[kv::PATH_DATA_DIRECTORY] = "C:";
    kv::input_state().idle_hook = [this](kv::InputEvent&) {
      if (console->pending() == 0 && machine->keys_waiting() == 0) {
        if (++idle_polls_ > 2000) throw pc::InputClosed{};
      } else {
        idle_polls_ = 0;
      }
    };
  }

  static void reset_all() {
    kv::reset_video_state();
    kv::reset_program_records();
    kv::reset_input_state();
    kv::reset_form_context();
    kv::reset_frame_state();
    kv::reset_system_info_state();
    kv::reset_system_info_hooks();
  }

  uint64_t in_ms(int64_t ms) const { return clock->monotonic_us() + static_cast<uint64_t>(ms) * 1000; }
  void keys_later(std::initializer_list<uint16_t> words, int spacing_ms = 300) {
    int64_t at = 0;
    for (uint16_t w : words) console->key(w, in_ms(at += spacing_ms));
  }
  int beeps() const {
    int n = 0;
    for (const pc::Tone& t : machine->speaker.tones) n += t.frequency_hz == 700 ? 1 : 0;
    return n;
  }
  std::string text(int column, int row, int length) const { return pc::screen_text(*machine, row, column, length); }
  uint8_t ch(int column, int row) const { return pc::screen_char(*machine, column, row); }
  uint8_t attribute(int column, int row) const { return pc::screen_attribute(*machine, column, row); }
  static constexpr uint8_t attr(int fg, int bg) { return static_cast<uint8_t>(bg * 16 + fg); }

  // Runs a screen; a screen still waiting after the script fails the test.
  template <typename F>
  uint16_t run_screen(F screen) {
    try {
      return screen();
    } catch (const pc::InputClosed&) {
      ADD_FAILURE() << "the screen was still waiting when the script ran out";
      return 0xEEEE;
    }
  }

 private:
  int idle_polls_ = 0;
};

}  // namespace kvtest

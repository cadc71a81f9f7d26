#pragma once
// A fresh PC with a mouse driver, the screen started, distinct colours in
// the configuration and the toolkit's input and form state at their start,
// for the tests of input events and the form engine. Events are scripted
// on the headless console at times from now on; the fake clock runs to
// them while a loop polls.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/machine.h"
#include "support/machine_fixture.h"
#include "toolkit/form_context.h"
#include "toolkit/input_event.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/video_mode.h"
#include "toolkit/lowlevel/video_state.h"

namespace kvtest {

// The colours of the tests: every role its own colour.
namespace colour {
constexpr int TITLE = 14;
constexpr int SELECTION = 7;
constexpr int BORDER = 11;
constexpr int BACKGROUND = 1;
constexpr int GREETING_TEXT = 15;
constexpr int GREETING_BACKGROUND = 3;
constexpr int BAR = 4;
constexpr int BAR_TEXT = 10;
constexpr int BAR_LETTER = 13;
}  // namespace colour

constexpr uint8_t attr(int fg, int bg) { return static_cast<uint8_t>(bg * 16 + fg); }

class InputTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    reset_all();
    machine->set_mouse_present(true);
    kv::init_screen();
    kv::ColourScheme& c = kv::config().colours;
    c.title_colour = colour::TITLE;
    c.selection_colour = colour::SELECTION;
    c.border_colour = colour::BORDER;
    c.background_colour = colour::BACKGROUND;
    c.greeting_text_colour = colour::GREETING_TEXT;
    c.greeting_background_colour = colour::GREETING_BACKGROUND;
    c.bar_colour = colour::BAR;
    c.bar_text_colour = colour::BAR_TEXT;
    c.bar_letter_colour = colour::BAR_LETTER;
    kv::config().display_flags = kv::DISPLAY_ERROR_BEEP;
  }
  void TearDown() override { reset_all(); }

  static void reset_all() {
    kv::reset_video_state();
    kv::reset_program_records();
    kv::reset_input_state();
    kv::reset_form_context();
  }

  // Microseconds on the console's scale, `ms` from now.
  uint64_t in_ms(int64_t ms) const { return clock->monotonic_us() + static_cast<uint64_t>(ms) * 1000; }

  // Each key `spacing_ms` after the one before, the first `spacing_ms` from
  // now: far enough apart that the type-ahead flush of an error beep never
  // takes a key that was meant for later.
  void keys_later(std::initializer_list<uint16_t> words, int spacing_ms = 300) {
    int64_t at = 0;
    for (uint16_t w : words) console->key(w, in_ms(at += spacing_ms));
  }

  // A left click on a cell `at_ms` from now: move, press, release 40 ms
  // later.
  void click_at(int column, int row, int64_t at_ms) {
    console->mouse_move_cell(column, row, in_ms(at_ms));
    console->mouse_button(0, true, in_ms(at_ms));
    console->mouse_button(0, false, in_ms(at_ms + 40));
  }
  void double_click_at(int column, int row, int64_t at_ms) {
    click_at(column, row, at_ms);
    click_at(column, row, at_ms + 200);
  }

  // Error beeps sounded so far (each starts with its 700 Hz tone).
  int beeps() const {
    int n = 0;
    for (const pc::Tone& t : machine->speaker.tones) n += t.frequency_hz == 700 ? 1 : 0;
    return n;
  }

  std::string row_text(int row, int column, int length) const {
    return pc::screen_text(*machine, row, column, length);
  }
  uint8_t attribute(int column, int row) const { return pc::screen_attribute(*machine, column, row); }
};

}  // namespace kvtest

// A probe that the end-to-end tests drive in a real terminal under tmux: a
// text-entry message box asks for a name, the answer is shown on row 22,
// then a Yes/No box asks whether to end; Yes ends the program, No asks for
// the name again.

#include <cstdio>
#include <string>

#include "platform/dos.h"
#include "probe_main.h"
#include "platform/machine.h"
#include "toolkit/input_state.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/video_mode.h"
#include "toolkit/message_box.h"
#include "toolkit/mouse_input.h"

namespace {

constexpr int kResultRow = 22;
constexpr int kNameOptions = 0x001F;  // letters of both cases, digits, space, punctuation

void set_colours() {
  kv::ColourScheme& c = kv::config().colours;
  c.title_colour = 14;
  c.selection_colour = 15;
  c.border_colour = 11;
  c.background_colour = 1;
  c.greeting_text_colour = 15;
  c.greeting_background_colour = 3;
  c.greeting_border_colour = 14;
  c.contrast_colour = 15;
  c.bar_colour = 4;
  c.bar_text_colour = 15;
  c.bar_letter_colour = 14;
}

void show_result(int code, const std::string& name) {
  const kv::ColourScheme& c = kv::config().colours;
  char text[80];
  std::snprintf(text, sizeof text, "Answer %04X  Name [%s]", code, name.c_str());
  kv::put_string(4, kResultRow, c.title_colour, c.background_colour, std::string(70, ' '));
  kv::put_string(4, kResultRow, c.title_colour, c.background_colour, text);
}

int run() {
  kv::init_screen();
  kv::init_display();
  set_colours();
  const kv::ColourScheme& c = kv::config().colours;
  kv::clear_screen(c.selection_colour, c.background_colour);
  kv::put_string(-1, 2, c.title_colour, c.background_colour, "Kelvara dialog probe");
  kv::input_state().use_mouse = kv::detect_mouse(1);
  for (;;) {
    std::string name;
    const int code = kv::message_box("Your name?", kv::MB_INPUT, 1, kNameOptions, 20, &name);
    show_result(code, name);
    if (kv::message_box("End the probe?", kv::MB_YES_NO, 1, 0, 0, nullptr) == 'Y') break;
  }
  dos::terminate(0);
}

}  // namespace

int main() {
  return probe::run_probe([](pc::Machine&) { return run(); });
}

// A small form that the end-to-end tests drive in a real terminal under
// tmux: a name field and a bar of three buttons, run by the form engine
// with the keyboard and the mouse. Each code the form returns is shown on
// row 22 with the name; Esc (or Quit) ends the program.

#include <cstdio>
#include <string>

#include "platform/dos.h"
#include "probe_main.h"
#include "platform/machine.h"
#include "toolkit/form_context.h"
#include "toolkit/form_draw.h"
#include "toolkit/form_item.h"
#include "toolkit/form_layout.h"
#include "toolkit/form_loop.h"
#include "toolkit/input_event.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/video_mode.h"
#include "toolkit/mouse_input.h"

namespace {

constexpr int kButtonRow = 18;
constexpr int kResultRow = 22;
constexpr int kNameField = 3;

void set_colours() {
  kv::ColourScheme& c = kv::config().colours;
  c.title_colour = 14;
  c.selection_colour = 15;
  c.border_colour = 11;
  c.background_colour = 1;
  c.greeting_text_colour = 15;
  c.greeting_background_colour = 1;
  c.bar_colour = 3;
  c.bar_text_colour = 0;
  c.bar_letter_colour = 4;
}

kv::FormItemSetup button(const char* caption, uint16_t code, uint16_t key1, uint16_t key2,
                        int left, int right) {
  kv::FormItemSetup s;
  s.data = caption;
  s.hot_key1 = key1;
  s.hot_key2 = key2;
  s.return_code = code;
  s.flags = kv::ITEM_PAD;
  s.type = kv::ITEM_TYPE_BOX_BUTTON;
  s.link_up = 4;
  s.link_left = left;
  s.link_right = right;
  return s;
}

// The buttons come first, as a key legend does, so the bar layout places
// them; the name field is the form's one body item.
void build(kv::Form& form) {
  kv::add_form_item(form, 1, button("Yes", 'Y', 'Y', 'y', 3, 2));
  kv::add_form_item(form, 0, button("No", 'N', 'N', 'n', 1, 3));
  kv::add_form_item(form, 0, button("Quit", kv::KEY_ESC, kv::KEY_ESC, 'q', 2, 1));
  kv::FormItemSetup name;
  name.row = name.row2 = 8;
  name.col = name.hit_left = 30;
  name.col2 = name.hit_right = 45;
  name.max_length = 16;
  name.value = 0x001F;  // letters of both cases, digits, space and punctuation
  name.type = kv::ITEM_TYPE_TEXT;
  name.link_down = name.link_right = 1;
  kv::add_form_item(form, 0, name);
  kv::form_context().first_field = kNameField;
  kv::form_context().last_field = kNameField;
}

void draw(kv::Form& form) {
  const kv::ColourScheme& c = kv::config().colours;
  kv::clear_screen(c.selection_colour, c.background_colour);
  kv::put_string(-1, 2, c.title_colour, c.background_colour, "Kelvara form probe");
  kv::put_string(24, 8, c.selection_colour, c.background_colour, "Name:");
  kv::draw_form_item(form, kNameField, 0, 0);
  kv::layout_button_bar(3, form, kButtonRow, 20, 60);
}

void show_result(uint16_t code, const std::string& name) {
  const kv::ColourScheme& c = kv::config().colours;
  char text[80];
  std::snprintf(text, sizeof text, "Result %04X  Name [%s]", code, name.c_str());
  kv::put_string(4, kResultRow, c.title_colour, c.background_colour, std::string(70, ' '));
  kv::put_string(4, kResultRow, c.title_colour, c.background_colour, text);
}

int run() {
  kv::init_screen();
  kv::init_display();
  set_colours();
  kv::Form form;
  build(form);
  draw(form);
  kv::input_state().use_mouse = kv::detect_mouse(1);
  kv::InputEvent event;
  kv::init_input_event(event, kv::input_state().use_mouse);
  event.current_item = kNameField;
  const uint16_t exit_keys[] = {kv::KEY_ESC, kv::KEY_ENTER, kv::KEY_TAB, 0};
  for (;;) {
    int final_item = 0;
    const uint16_t code = kv::run_form(form, final_item, 0, exit_keys, event);
    event.current_item = final_item;
    if (code == 0) continue;  // a click moved into the field
    show_result(code, kv::get_form_item(form, kNameField)->data.get());
    if (code == kv::KEY_ESC) break;
  }
  dos::terminate(0);
}

}  // namespace

int main() {
  return probe::run_probe([](pc::Machine&) { return run(); });
}

// The question whether to save changes: "Save?" over Yes, No and Cancel
// in a small box over the caller's screen.

#include <algorithm>

#include "toolkit/form_context.h"
#include "toolkit/form_draw.h"
#include "toolkit/form_layout.h"
#include "toolkit/form_loop.h"
#include "toolkit/frames.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/message_box.h"
#include "toolkit/message_box_parts.h"
#include "toolkit/popup_box.h"

namespace kv {

namespace {

constexpr int QUESTION_COLUMNS = 19;  // the three button texts and 8
constexpr int BUTTON_COUNT = 3;
// The lowest top row that keeps the box (five rows) on the screen.
constexpr int LAST_QUESTION_ROW = 20;

}  // namespace

int ask_save_changes(int item, int top_row) {
  FormContext& ctx = form_context();
  Form* caller = ctx.form;
  if (caller != nullptr && get_form_item(*caller, item) != nullptr)
    draw_form_item(*caller, item, 0, 0);
  // The key that asked (Esc) may have come through the caller's key
  // legend, which then shows that entry highlighted: it goes back to
  // normal, as only the caller's item is highlighted again afterwards.
  const int stray = ctx.highlighted;
  if (caller != nullptr && stray != item && get_form_item(*caller, stray) != nullptr)
    draw_form_item(*caller, stray, 0, 0);
  sound_error_beep(1, 1);
  const SavedForm saved = save_form_context();

  // Plain buttons: a click highlights, a double click answers.
  Form form;
  int count = 0;
  const MessageButton buttons[] = {{"Yes", "", 'Y', 'y', 'Y', true},
                                   {"No", "", 'N', 'n', 'N', true},
                                   {"Cancel", "", 'C', 'c', KEY_ESC, true}};
  for (const MessageButton& b : buttons)
    count = add_form_item(form, count == 0, button_setup(b, ITEM_TYPE_BUTTON, 0));
  link_in_a_ring(form, 0, BUTTON_COUNT);
  add_form_item(form, 0, hidden_key_setup(KEY_ESC));

  int top = top_row;
  int centre = POPUP_CENTRED;
  if (top_row == SAVE_BELOW_ITEM) {
    const FormItem* asked = caller != nullptr ? get_form_item(*caller, item) : nullptr;
    top = asked != nullptr ? std::min(asked->row + 1, LAST_QUESTION_ROW) : SAVE_QUESTION_ROW;
    if (asked != nullptr) {
      const int left = asked->hit_left > 0 ? std::min(asked->hit_left, asked->col) : asked->col;
      centre = (left + std::max(asked->col2, asked->hit_right)) / 2;
    }
  }
  PopupBox box;
  open_popup(3, QUESTION_COLUMNS, centre, top, 0, box, 1);
  const ColourScheme& c = config().colours;
  center_text(box.top + 1, box.left + 2, box.right - 2, "Save?", c.title_colour,
              c.background_colour);
  draw_hline(box.top + 2, box.left + 1, 0xC7, 0xC4, 0xB6, QUESTION_COLUMNS,
             c.greeting_border_colour, c.greeting_background_colour);
  ctx.first_field = ctx.last_field = BUTTON_COUNT - 1;
  layout_button_bar(BUTTON_COUNT, form, box.top + 3, box.left + 2, box.right - 1);

  InputEvent e;
  init_input_event(e, input_state().use_mouse);
  e.current_item = 0;
  // "Yes" is the answer Enter gives: it is shown highlighted from the start.
  draw_form_item(form, 0, 1, 0);
  const uint16_t exit_keys[] = {KEY_ENTER, KEY_ESC, 0};
  uint16_t r = 0;
  do {
    int final_item = 0;
    r = run_form(form, final_item, 0, exit_keys, e);
  } while (r != 'Y' && r != 'N' && r != KEY_ESC && r != KEY_IDLE_TIMEOUT);

  free_form(form);
  restore_form_context(saved);
  // The box goes first, so the caller's item is highlighted on the screen
  // it comes back to even where the box covered it.
  close_popup(box, 1);
  ctx.highlighted = -1;
  if (caller != nullptr && get_form_item(*caller, item) != nullptr) {
    draw_form_item(*caller, item, 1, 0);
    ctx.highlighted = item;
  }
  return r;
}

}  // namespace kv

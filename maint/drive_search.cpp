/*
 * Keeps the list of usable drives, lets the user pick one of them and works out which drive a
 * search visits next. The list is built on the first request and held in the shared browser state;
 * the dialog works from it, while next_search_drive takes its letters as an argument and keeps no
 * state. The dialog saves the caller's form context, runs its own form with its own event and
 * hands back just a code.
 */
#include "maint/drive_search.h"

#include <algorithm>

#include "common/drive_list.h"
#include "maint/maintenance_state.h"
#include "toolkit/form_context.h"
#include "toolkit/form_draw.h"
#include "toolkit/form_loop.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/key_legend.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/lowlevel/string_routines.h"
#include "toolkit/popup_box.h"

namespace kv {

namespace {

constexpr int DIALOG_ROWS = 5;
constexpr int NARROWEST_DIALOG = 21;
constexpr int BUTTON_SPACING = 3;
constexpr int TITLE_ROW = 1;
constexpr int BUTTON_ROW = 3;
constexpr int SEPARATOR_ROW = 4;
constexpr int LEGEND_ROW_IN_BOX = 5;
constexpr int BUTTON_MARGIN = 3;
constexpr int FIRST_LETTER = 'C';
constexpr int LAST_LETTER = 'Z';

void add_button(Form& form, int row, int col, int width, std::string_view label, std::string_view text,
                uint16_t key1, uint16_t key2, uint16_t code, uint16_t flags) {
  FormItemSetup s;
  s.row = s.row2 = row;
  s.col = s.hit_left = col;
  s.col2 = s.hit_right = col + width - 1;
  s.label = label;
  s.data = text;
  s.hot_key1 = key1;
  s.hot_key2 = key2;
  s.return_code = code;
  s.flags = flags;
  s.type = ITEM_TYPE_BUTTON;
  add_form_item(form, 0, s);
}

}  // namespace

const std::string& usable_drive_letters() {
  BrowserState& browser = maintenance_state().browser;
  // A negative count means that the drives have not been checked yet. An empty list with count 0
  // is a valid result and is not built again.
  if (browser.usable_drive_count < 0) browser.usable_drive_count = check_drives(&browser.usable_drives);
  return browser.usable_drives;
}

uint16_t select_drive_dialog(InputEvent& event, int top_row, int centre_column) {
  const std::string drives = usable_drive_letters();
  const int count = static_cast<int>(drives.size());
  // Three columns a drive plus two for the sides: 7 drives give 23, while 6 give 20 and are
  // widened to 21.
  const int width = std::max(BUTTON_SPACING * count + 2, NARROWEST_DIALOG);
  const SavedForm saved = save_form_context();
  PopupBox box;
  open_popup(DIALOG_ROWS, width, centre_column, top_row, SEPARATOR_ROW, box, 0);
  const ColourScheme& c = config().colours;
  center_text(box.top + TITLE_ROW, box.left + 1, box.right - 1, "Select Disk Drive", c.title_colour,
              c.greeting_background_colour);

  Form form;
  const int row_width = BUTTON_SPACING * (count - 1) + 1;
  const int centred = box.left + (box.right - box.left + 1 - row_width) / 2;
  // Centres the row of letters, for example 13 columns for 5 drives, but keeps it at least
  // BUTTON_MARGIN columns from the box's left edge.
  const int first_col = std::max(box.left + BUTTON_MARGIN, centred);
  // Read before the dialog runs, because the same field carries the result at the end. A code that
  // matches no listed drive leaves the first button current.
  const uint16_t current_drive = static_cast<uint16_t>(ascii_upper(static_cast<char>(event.code & 0xFF)));
  int current = 0;
  // The drive buttons must be the first items added: the links, the field range and the current
  // item below use a drive's position in the list as its item index.
  for (int i = 0; i < count; ++i) {
    const char letter = drives[static_cast<size_t>(i)];
    const char small = static_cast<char>(letter >= 'A' && letter <= 'Z' ? letter - 'A' + 'a' : letter);
    // Both cases of the letter work as hot keys, and the upper-case one is returned.
    add_button(form, box.top + BUTTON_ROW, first_col + BUTTON_SPACING * i, 1, "", std::string(1, letter),
               static_cast<uint16_t>(letter), static_cast<uint16_t>(small), static_cast<uint16_t>(letter),
               ITEM_WINDOW);
    if (letter == current_drive) current = i;
  }
  for (int i = 0; i < count; ++i) {
    FormItem& item = *get_form_item(form, i);
    // Links are item indices plus 1. With 3 drives the first button's left link is 3 and the last
    // one's right link is 1, so the row wraps; up and down lead back to the same button.
    item.link_left = (i == 0 ? count - 1 : i - 1) + 1;
    item.link_right = (i == count - 1 ? 0 : i + 1) + 1;
    item.link_up = item.link_down = i + 1;
  }
  const std::string_view cancel = "Cancel";
  const int legend_width = 3 + 1 + static_cast<int>(cancel.size()) + 2;
  add_button(form, box.top + LEGEND_ROW_IN_BOX, box.left + (box.right - box.left + 1 - legend_width) / 2 + 1,
             legend_width, "Esc", cancel, KEY_ESC, 0, KEY_ESC, ITEM_TITLE | ITEM_PAD | ITEM_WINDOW);
  // Has no visible face; it is there so that F10 ends the form with its own code.
  add_button(form, box.top + LEGEND_ROW_IN_BOX, box.left, 1, "", "", KEY_F10, 0, KEY_F10, ITEM_HIDDEN);
  FormContext& ctx = form_context();
  ctx.first_field = 0;
  // The field range covers the drive buttons alone, without Cancel and the F10 item; the lower
  // bound of 0 serves an empty drive list.
  ctx.last_field = std::max(count - 1, 0);
  for (int i = 0; i < form.size(); ++i) draw_form_item(form, i, 0, 0);

  InputEvent dialog;
  init_input_event(dialog, input_state().use_mouse);
  dialog.current_item = dialog.previous_item = current;
  uint16_t code = 0;
  for (;;) {
    int final_item = dialog.current_item;
    code = run_form(form, final_item, 0, {}, dialog);
    dialog.current_item = final_item;
    // The idle timeout leaves the dialog as well, so a caller can receive that code besides a
    // letter, Esc or F10.
    if (code == KEY_ESC || code == KEY_F10 || code == KEY_IDLE_TIMEOUT) break;
    // The limit matters because the cast keeps just the low byte: a key code of 0x143 would
    // otherwise pass for 'C'. Other codes run the form again from the item it stopped on.
    if (code < 0x100 && drives.find(static_cast<char>(code)) != std::string::npos) break;
  }
  free_form(form);
  close_popup(box, 1);
  restore_form_context(saved);
  event.code = code;
  return code;
}

char next_search_drive(char current, char start, bool forward, std::string_view usable) {
  char letter = ascii_upper(current);
  start = ascii_upper(start);
  const auto in_range = [](char c) { return c >= FIRST_LETTER && c <= LAST_LETTER; };
  const auto is_usable = [&](char c) { return usable.find(c) != std::string_view::npos; };
  if (!in_range(start)) {
    // One round from C to Z (or back), then the start drive again.
    int l = in_range(letter) ? letter : (forward ? FIRST_LETTER - 1 : LAST_LETTER + 1);
    for (l += forward ? 1 : -1; in_range(static_cast<char>(l)); l += forward ? 1 : -1) {
      if (is_usable(static_cast<char>(l))) return static_cast<char>(l);
    }
    return start;
  }
  // The 24 letters form a ring, and 24 steps pass each of them once, the start drive included.
  // With start D, usable drives C, D and E and going forward, Z leads to C and C leads to D.
  const int letters = LAST_LETTER - FIRST_LETTER + 1;
  for (int step = 0; step < letters; ++step) {
    if (forward) {
      letter = letter >= LAST_LETTER || letter < FIRST_LETTER ? static_cast<char>(FIRST_LETTER)
                                                              : static_cast<char>(letter + 1);
    } else {
      letter = letter <= FIRST_LETTER || letter > LAST_LETTER ? static_cast<char>(LAST_LETTER)
                                                              : static_cast<char>(letter - 1);
    }
    // The start drive ends the step even when it is not in the usable list; skipping it would hide
    // from the caller that the round is complete.
    if (letter == start || is_usable(letter)) return letter;
  }
  return start;
}

}  // namespace kv

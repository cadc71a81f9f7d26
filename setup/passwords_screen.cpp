/*
 * Runs a masked form whose fields are bound directly to the passwords in the caller's record, then
 * decides for each one whether the edit stands. Because typing overwrites the record at once,
 * edit_passwords copies the old values beforehand and puts them back on Esc or when
 * confirm_new_password returns false. The surrounding form context and lock indicators are saved
 * on entry and restored at the end, so the calling screen can carry on with its own form.
 */
#include "setup/passwords_screen.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "setup/setup_form_parts.h"
#include "toolkit/field_popup.h"
#include "toolkit/form_context.h"
#include "toolkit/form_draw.h"
#include "toolkit/form_options.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/key_legend.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/message_box.h"
#include "toolkit/name_checks.h"
#include "toolkit/popup_box.h"

namespace kv {

namespace {

constexpr int PASSWORD_COUNT = 3;

using PasswordField = std::array<char, 17>;

// The member pointer lets one loop bind, compare and restore the passwords of whichever record is
// passed in.
struct PasswordRow {
  std::string_view label;
  PasswordField ConfigRecord::*field;
  uint16_t code;
};

constexpr PasswordRow ROWS[PASSWORD_COUNT] = {
    {"Exit To DOS", &ConfigRecord::exit_password, 0xEE00},
    {"Maintenance", &ConfigRecord::maintenance_password, 0xED00},
    {"Virus Detection", &ConfigRecord::detection_password, 0xE400},
};

// The positions stay UNPLACED until layout_field_popup arranges the box, and the caller must bind
// the text, as the item shares its data.
FormItemSetup password_field(uint16_t code) {
  FormItemSetup s;
  s.row = s.row2 = s.col = s.col2 = s.hit_left = s.hit_right = UNPLACED;
  s.return_code = code;
  s.max_length = PASSWORD_LENGTH;
  s.value = PASSWORD_FIELD_OPTIONS;
  s.flags = ITEM_SHARED_DATA | ITEM_END_MARK_OUTSIDE | ITEM_HIDDEN | ITEM_DISABLED;
  s.type = ITEM_TYPE_TEXT;
  return s;
}

}  // namespace

// A mistyped secret cannot be seen in a masked field, and a wrong
// maintenance password would lock the user out: a new password counts
// only when it is typed the same way twice (as the shell compares it, so
// a second entry with Caps Lock on matches too).
bool confirm_new_password(std::string_view what, std::string_view password) {
  std::string again;
  const std::string label = "'" + std::string(what) + "'";
  const int r = message_box(std::string(CONFIRM_PASSWORD_LINE) + "\n" + label, MB_INPUT, 1, PASSWORD_FIELD_OPTIONS,
                            PASSWORD_LENGTH, &again);
  // Esc gives up without the mismatch message; the caller still puts the old password back.
  if (r == KEY_ESC) return false;
  if (r == KEY_ENTER && match_password(password, again)) return true;
  message_box(std::string(PASSWORD_MISMATCH_LINE) + "\n" + PASSWORD_KEPT_LINE + "\n" + label, MB_OK, 1, 0, 0, nullptr);
  return false;
}

uint16_t edit_passwords(ConfigRecord& working) {
  const SavedForm saved_form = save_form_context();
  InputState& input = input_state();
  const uint8_t saved_locks = input.lock_indicators;
  input.lock_indicators = 0;
  InputEvent event;
  init_input_event(event, input.use_mouse);

  std::array<PasswordField, PASSWORD_COUNT> before{};
  // Must be taken before the form runs, as the fields write straight into `working`.
  for (int i = 0; i < PASSWORD_COUNT; ++i) before[static_cast<size_t>(i)] = working.*ROWS[i].field;

  Form form;
  const int first = add_accept_legend(form);
  for (const PasswordRow& row : ROWS) {
    add_form_item(form, 0, password_field(row.code));
    form.items.back()->data = ItemText::bound(working.*row.field);
  }
  chain_fields(form, first, first + PASSWORD_COUNT - 1);
  FormContext& ctx = form_context();
  ctx.first_field = first;
  ctx.last_field = first + PASSWORD_COUNT - 1;
  const std::array<std::string_view, PASSWORD_COUNT> labels{ROWS[0].label, ROWS[1].label, ROWS[2].label};
  PopupBox box;
  layout_field_popup(labels, box, "Passwords", "", first, first + PASSWORD_COUNT, first, 0);
  event.current_item = first;
  draw_form_item(form, first, 1, 0);

  static constexpr uint16_t EXIT_KEYS[] = {KEY_ENTER, KEY_ESC, KEY_F2, KEY_F10, KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, 0};
  const uint16_t code = run_popup_form(form, EXIT_KEYS, event, FORM_ENTER_DOWN, {KEY_ESC, KEY_F2, KEY_F10});
  for (int i = 0; i < PASSWORD_COUNT; ++i) {
    PasswordField& field = working.*ROWS[i].field;
    const PasswordField& old = before[static_cast<size_t>(i)];
    if (code == KEY_ESC) {
      field = old;
    } else if (text_of(field) != text_of(old) && field[0] != '\0' &&
               !confirm_new_password(ROWS[i].label, text_of(field))) {
      field = old;
    }
  }

  // The form is still needed for this last drawing, so it is freed afterwards, and the caller's
  // context returns only when the pop-up is closed.
  draw_form_item(form, event.current_item, 0, 0);
  close_popup(box, 1);
  free_form(form);
  restore_form_context(saved_form);
  input.lock_indicators = saved_locks;
  return code;
}

}  // namespace kv

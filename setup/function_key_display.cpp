/*
 * Lets the user set seven shell keys in a pop-up form, turning each key's two bits into one of
 * three choices and back. `function_key_display` saves the surrounding form context, builds its
 * own form as the current one, runs it, and stores the choices before freeing the form and
 * restoring the context. Items and table rows are matched by position alone, so building and
 * storing must both follow the order of `FUNCTION_KEY_ROWS`.
 */
#include "setup/function_key_display.h"

#include <string>
#include <vector>

#include "setup/setup_form_parts.h"
#include "toolkit/field_popup.h"
#include "toolkit/form_context.h"
#include "toolkit/form_draw.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/key_legend.h"
#include "toolkit/popup_box.h"

namespace kv {

namespace {

constexpr int CHOICE_WIDTH = 18;
constexpr int KEY_COUNT = static_cast<int>(FUNCTION_KEY_ROWS.size());

// A text's position is its choice value, 0 to 2, so the order must agree with the FKEY_ constants.
// The list is static and outlives the forms built on it.
const std::vector<std::string>& function_key_choices() {
  static const std::vector<std::string> list{"Off", "Active, Display Off", "Active, Display On"};
  return list;
}

}  // namespace

int function_key_value(uint16_t flags, const FunctionKeyRow& row) {
  if (!(flags & row.active_bit)) return FKEY_OFF;
  return (flags & row.show_bit) ? FKEY_ACTIVE_SHOWN : FKEY_ACTIVE_NOT_SHOWN;
}

uint16_t with_function_key_value(uint16_t flags, const FunctionKeyRow& row, int value) {
  // Both bits are cleared first, so any value other than the two active ones leaves the key off.
  // The bits of other keys pass through unchanged.
  flags = static_cast<uint16_t>(flags & ~(row.show_bit | row.active_bit));
  if (value == FKEY_ACTIVE_NOT_SHOWN) flags |= row.active_bit;
  if (value == FKEY_ACTIVE_SHOWN) flags |= row.active_bit | row.show_bit;
  return flags;
}

void build_function_key_form(Form& form, const ConfigRecord& edited) {
  const int first = add_accept_legend(form);
  for (const FunctionKeyRow& row : FUNCTION_KEY_ROWS) {
    FormItemSetup s = choice_field(UNPLACED, 0, CHOICE_WIDTH - 1, 0, function_key_choices(),
                                   function_key_value(edited.function_key_flags, row), 0);
    s.max_length = CHOICE_WIDTH;
    add_form_item(form, 0, s);
  }
  // The items follow the legend entries without a gap: seven keys take `first` to `first + 6`.
  // `store_function_keys` finds them again through `first_field`.
  chain_fields(form, first, first + KEY_COUNT - 1);
  FormContext& ctx = form_context();
  ctx.first_field = first;
  ctx.last_field = first + KEY_COUNT - 1;
}

void store_function_keys(ConfigRecord& edited) {
  FormContext& ctx = form_context();
  if (ctx.form == nullptr) return;
  for (int i = 0; i < KEY_COUNT; ++i) {
    const FormItem* item = get_form_item(*ctx.form, ctx.first_field + i);
    // Keys stored before a missing item keep their new values; the rest stay as they were.
    if (item == nullptr) return;
    edited.function_key_flags =
        with_function_key_value(edited.function_key_flags, FUNCTION_KEY_ROWS[static_cast<size_t>(i)], item->value);
  }
}

uint16_t function_key_display(ConfigRecord& edited) {
  // Has to come before the form is built, because building replaces the current form's first and
  // last fields.
  const SavedForm saved_form = save_form_context();
  InputState& input = input_state();
  const uint8_t saved_locks = input.lock_indicators;
  input.lock_indicators = 0;
  InputEvent event;
  init_input_event(event, input.use_mouse);

  Form form;
  build_function_key_form(form, edited);
  std::array<std::string_view, FUNCTION_KEY_ROWS.size()> labels{};
  for (size_t i = 0; i < labels.size(); ++i) labels[i] = FUNCTION_KEY_ROWS[i].label;
  const int first = form_context().first_field;
  PopupBox box;
  layout_field_popup(labels, box, "Function Key Display", "", first, first + KEY_COUNT, first, 0);
  event.current_item = first;
  draw_form_item(form, first, 1, 0);

  static constexpr uint16_t EXIT_KEYS[] = {KEY_ENTER, KEY_ESC, KEY_F2, KEY_F10, KEY_UP, KEY_DOWN, 0};
  const uint16_t code = run_popup_form(form, EXIT_KEYS, event, 0, {KEY_ESC, KEY_F2, KEY_F10});
  // The choices are read from the current form's items, so this must happen before the form is
  // freed and the old context returns.
  if (code != KEY_ESC) store_function_keys(edited);

  close_popup(box, 1);
  free_form(form);
  restore_form_context(saved_form);
  input.lock_indicators = saved_locks;
  return code;
}

}  // namespace kv

#include "shell/hot_letters.h"

#include "toolkit/form_context.h"
#include "toolkit/form_draw.h"
#include "toolkit/key_codes.h"

namespace kv {

namespace {

uint16_t letter_of(Form& form, int item) {
  const FormItem* field = get_form_item(form, item);
  return field != nullptr ? field->hot_key1 : 0;
}

// An option a press of its letter may move the highlight to: shown,
// selectable and not one that acts as soon as it is reached.
bool takes_letter(Form& form, int item, uint16_t letter) {
  const FormItem* field = get_form_item(form, item);
  return field != nullptr && field->hot_key1 == letter && (field->flags & (ITEM_HIDDEN | ITEM_DISABLED)) == 0 &&
         (field->type & ITEM_TYPE_ACTION) == 0;
}

// The first option with the letter from `from` on (or after it), wrapping
// once through the option fields; -1 when there is none.
int find_letter(Form& form, const MenuOptionFields& options, uint16_t letter, int from, bool inclusive) {
  const int count = options.count();
  if (count <= 0) return -1;
  int place = from - options.first;
  if (place < 0 || place >= count) {
    place = 0;
    inclusive = true;
  }
  for (int step = inclusive ? 0 : 1; step <= count; ++step) {
    const int item = options.first + (place + step) % count;
    if (takes_letter(form, item, letter)) return item;
  }
  return -1;
}

void select_option(MenuPathEntry& level, int item, const MenuOptionFields& options) {
  level.selection = static_cast<int16_t>(item);
  level.position = static_cast<int8_t>(item - options.first);
}

void move_to(InputEvent& event, Form& form, int from, int to) {
  if (from != to) draw_form_item(form, from, 0, 0);
  draw_form_item(form, to, 1, 0);
  event.current_item = to;
  event.previous_item = to;
  form_context().highlighted = to;
  const FormItem* field = get_form_item(form, to);
  if (field != nullptr) event.code = field->return_code;
}

}  // namespace

int cycle_hot_letter(InputEvent& event, MenuPathEntry& level, const HotLetterCounts& counts,
                     HotLetterCycle& cycle, Form& form, const MenuOptionFields& options) {
  const int chosen = event.current_item;
  // Only an option field is a letter's; anything else runs as it is.
  if (chosen < options.first || chosen >= options.end) {
    cycle = HotLetterCycle{};
    return 0;
  }

  // Enter or a click runs the option the form loop ended on: the one the
  // user sees highlighted, or the one clicked.
  if (event.raw_key == KEY_ENTER || event.raw_key == 0) {
    draw_form_item(form, chosen, 1, 0);
    select_option(level, chosen, options);
    cycle = HotLetterCycle{};
    return 0;
  }

  // A letter: the form loop has moved to the next option with that hot
  // key after the one highlighted before (`previous_item`).
  const uint16_t letter = letter_of(form, chosen);
  const int before = event.previous_item;
  if (counts[letter & 0xFF] <= 1) {
    move_to(event, form, chosen, chosen);
    select_option(level, chosen, options);
    cycle = HotLetterCycle{};
    return 0;
  }
  // Several options share the letter. A press that goes on with the
  // letter being cycled steps to the next of them; any other press (a new
  // letter, or the highlight moved by other keys meanwhile) starts on the
  // highlighted option when it has the letter, else on the next one.
  const bool going_on = cycle.letter == letter && cycle.last_item == before;
  const int target = find_letter(form, options, letter, before, !going_on);
  if (cycle.last_item >= 0 && cycle.last_item != target && cycle.last_item != chosen) {
    draw_form_item(form, cycle.last_item, 0, 0);
  }
  const int shown = target >= 0 ? target : chosen;
  move_to(event, form, chosen, shown);
  select_option(level, shown, options);
  cycle.letter = letter;
  cycle.last_item = shown;
  return 1;
}

}  // namespace kv

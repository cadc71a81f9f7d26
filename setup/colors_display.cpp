/*
 * Runs the screen on which colours and display options are edited, with a preview that follows
 * each change. Changes are made in a private copy of the caller's record: the form loop reports a
 * changed field, the copy and the preview are brought up to date, and on leaving the copy is
 * compared with the original. Accepted settings go into three records, the caller's, the working
 * one and the one in memory. The colours in memory are set aside while the screen is up, so each
 * way out must either put them back or replace them.
 */
#include "setup/colors_display.h"

#include <string>

#include "common/config_defaults.h"
#include "setup/config_choices.h"
#include "setup/config_form.h"
#include "setup/function_key_display.h"
#include "setup/setup_form_parts.h"
#include "setup/setup_state.h"
#include "toolkit/date_time.h"
#include "toolkit/form_context.h"
#include "toolkit/form_layout.h"
#include "toolkit/form_loop.h"
#include "toolkit/help_viewer.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/message_box.h"
#include "toolkit/mouse_input.h"

namespace kv {

namespace {

constexpr std::string_view HELP_FILE = "KVSETUP.HLP";
// The log-on bits that the preview borrows from the working record; they are swapped out again
// before records are compared.
constexpr uint16_t SHOWN_NAMES = LOG_ON_SHOW_USER | LOG_ON_SHOW_PROJECT;
// The headings over the two groups of fields.
constexpr int HEADING_COL = 5;
constexpr int COLOURS_HEADING_ROW = 5;
constexpr int DISPLAY_HEADING_ROW = 14;

// Needs a form in the form context and a valid index, since the result is dereferenced unchecked.
FormItem& item_at(int index) { return *get_form_item(*form_context().form, index); }

int colour_value(uint8_t colour) { return clamped_choice(colour, COLOUR_COUNT); }

// Steps the colour field past every value `clash` refuses, the way the
// user was going, and gives the value it comes to.
template <typename Clash>
uint8_t step_past(InputEvent& event, int index, uint8_t old_colour, Clash clash) {
  // The value before the change tells skip_choice_value which way the user was going.
  int previous = colour_value(old_colour);
  FormItem& item = item_at(index);
  // The item is read afresh after each skip. The guard ends the loop after COLOUR_COUNT steps even
  // if clash refuses every value.
  for (int guard = 0; guard < COLOUR_COUNT && clash(item.value); ++guard)
    skip_choice_value(index, event, previous, COLOUR_COUNT);
  return static_cast<uint8_t>(item.value);
}

// Screen Border stands just above the Highlight Bar row, Menu Border just
// below the Selections In Bar row.
void link_around_bar_items(int bar_item, int bar_text_item, bool around) {
  // Links hold the item's index plus one. With the bar rows at indexes 5 and 6, the borders are
  // items 4 and 7: going around, Screen Border leads to 8 and Menu Border to 5; otherwise they
  // lead to 6 and 7.
  FormItem& screen_border = item_at(bar_item - 1);
  FormItem& menu_border = item_at(bar_text_item + 1);
  screen_border.link_down = screen_border.link_right = around ? bar_text_item + 2 : bar_item + 1;
  menu_border.link_up = menu_border.link_left = around ? bar_item : bar_text_item + 1;
}

// Takes both bar rows out of use: they are disabled, blanked on the screen and bypassed by the
// cursor links.
void hide_bar_items(int bar_item, int bar_text_item) {
  const ColourScheme& c = config().colours;
  for (int index : {bar_item, bar_text_item}) {
    set_field_enabled(index, 0);
    const FormItem& item = item_at(index);
    // Blanks from hit_left through col2 + 2 inclusive, hence the last + 1: hit_left 5 and col2 40
    // give 38 spaces.
    put_string(item.hit_left, item.row, c.selection_colour, c.background_colour,
               std::string(static_cast<size_t>(item.col2 + 2 - item.hit_left + 1), ' '));
  }
  link_around_bar_items(bar_item, bar_text_item, true);
}

void show_bar_items(const ConfigRecord& edited, int first_field, int bar_item, int bar_text_item) {
  link_around_bar_items(bar_item, bar_text_item, false);
  // The values must be in the items before the rows are redrawn. apply_selection_mode sets them
  // once more after it has brought back the kept bar colours.
  item_at(bar_item).value = colour_value(edited.colours.bar_colour);
  item_at(bar_text_item).value = colour_value(edited.colours.bar_text_colour);
  const ColourScheme& c = config().colours;
  const std::vector<std::string_view> labels = colours_labels();
  redraw_form_rows(labels, bar_item, bar_text_item + 1, first_field, c.selection_colour, c.background_colour, 0);
}

// Switches between no bar, bar, and bar with mnemonics, keeping the flags, the bar colours and the
// two bar rows in step. The saved_ colours are only read here, so that turning the bar off does
// not lose the user's choice.
void apply_selection_mode(InputEvent& event, int mode, ConfigRecord& edited, const ConfigRecord& caller,
                          int first_field, int bar_item, int bar_text_item, bool& bar_items_hidden,
                          bool& bar_just_chosen) {
  ColourScheme& c = edited.colours;
  if (mode == SELECTION_NO_BAR) {
    // Without a bar the chosen line must look like the others, so the bar takes the background
    // colour and its text the selection colour.
    c.bar_colour = c.background_colour;
    c.bar_text_colour = c.bar_letter_colour = c.selection_colour;
    if (!bar_items_hidden) hide_bar_items(bar_item, bar_text_item);
    set_flag(edited.display_flags, DISPLAY_HIGHLIGHT_BAR | DISPLAY_MNEMONICS, false);
    bar_items_hidden = true;
    return;
  }
  // Raised for the plain bar so that the mnemonics bit is cleared below; it is lowered again at
  // the end, and a later choice of mnemonics then sets the bit.
  if (mode == SELECTION_BAR) bar_just_chosen = true;
  if (bar_items_hidden) {
    show_bar_items(edited, first_field, bar_item, bar_text_item);
    bar_items_hidden = false;
  }
  // The bar colours come back from those kept while the bar was off; a
  // kept bar the colour of the background (a record that never had the
  // bar) is shown the other way round, so that it can be seen.
  if (c.saved_bar_colour == c.background_colour && !(caller.display_flags & DISPLAY_HIGHLIGHT_BAR)) {
    // With background 1, kept bar 1 and kept text 7, the bar becomes 7 and its text 1.
    c.bar_colour = c.saved_bar_text_colour;
    c.bar_text_colour = c.bar_letter_colour = c.saved_bar_colour;
  } else {
    c.bar_colour = c.saved_bar_colour;
    c.bar_text_colour = c.bar_letter_colour = c.saved_bar_text_colour;
  }
  set_flag(edited.display_flags, DISPLAY_HIGHLIGHT_BAR, true);
  set_flag(edited.display_flags, DISPLAY_MNEMONICS, !bar_just_chosen);
  item_at(bar_item).value = colour_value(c.bar_colour);
  item_at(bar_text_item).value = colour_value(c.bar_text_colour);
  draw_field(event, bar_item, 0);
  draw_field(event, bar_text_item, 0);
  bar_just_chosen = false;
}

}  // namespace

// Carries one changed field over into the edited record and repaints only the preview parts it
// affects. The field's return code picks the case; an unknown code changes nothing.
void apply_display_change(InputEvent& event, int changed_item, ConfigRecord& edited, const ConfigRecord& caller,
                          const PreviewBox& preview, int first_field, int bar_item, int bar_text_item,
                          bool& bar_items_hidden, bool& bar_just_chosen) {
  FormItem& item = item_at(changed_item);
  const int v = item.value;
  ColourScheme& c = edited.colours;
  uint16_t& d = edited.display_flags;
  const bool bar_on = (d & DISPLAY_HIGHLIGHT_BAR) != 0;
  constexpr unsigned STATUS_LINES = PREVIEW_MENU_FRAME | PREVIEW_DATE_TIME | PREVIEW_USER_PROJECT;
  unsigned parts = 0;
  switch (item.return_code) {
    case CODE_DATE_FORMAT:
      // Only the flag is set here; the style number is taken from the form later, by
      // display_settings_changed.
      set_flag(d, DISPLAY_DATE, v != CONFIG_NO_DATE);
      parts = STATUS_LINES;
      break;
    case CODE_TIME_FORMAT:
      set_flag(d, DISPLAY_TIME, v != CONFIG_NO_TIME);
      parts = STATUS_LINES;
      break;
    case CODE_MENU_BORDER:
      set_flag(d, DISPLAY_BORDER, v != 0);
      parts = STATUS_LINES;
      break;
    case CODE_GREETING:
      set_flag(d, DISPLAY_GREETING, v != 0);
      parts = PREVIEW_INNER_FRAME | PREVIEW_GREETING;
      break;
    case CODE_SCREEN_BORDER_COLOUR:
      c.screen_border_colour = static_cast<uint8_t>(v);
      parts = PREVIEW_RING;
      break;
    case CODE_BORDERS_COLOUR:
      c.border_colour = static_cast<uint8_t>(v);
      // The status lines are painted while the greeting border still has its old colour; the inner
      // frame and greeting follow below with the new one.
      paint_preview(edited, preview, STATUS_LINES);
      c.greeting_border_colour = c.border_colour;
      parts = PREVIEW_INNER_FRAME | PREVIEW_GREETING;
      break;
    case CODE_TITLES_COLOUR:
      // Titles in the background colour could not be read, so that value is skipped.
      c.title_colour = step_past(event, changed_item, c.title_colour, [&](int x) { return x == c.background_colour; });
      parts = PREVIEW_TITLE | PREVIEW_LEGEND | PREVIEW_GREETING;
      break;
    case CODE_SELECTIONS_COLOUR:
      c.selection_colour =
          step_past(event, changed_item, c.selection_colour, [&](int x) { return x == c.background_colour; });
      c.greeting_text_colour = c.selection_colour;
      parts = PREVIEW_SELECTIONS;
      break;
    case CODE_BACKGROUND_COLOUR:
      // The background must differ from whatever is written on it. The bar counts only while it is
      // on, because turning it off makes its colour a copy of the background. Stepping up from 6
      // to 7 with selections in 7 goes on to 8.
      c.background_colour = step_past(event, changed_item, c.background_colour, [&](int x) {
        return (bar_on && x == c.bar_colour) || x == c.selection_colour || x == c.title_colour;
      });
      c.menu_background_colour = c.greeting_background_colour = c.background_colour;
      // The ring has a colour of its own and does not depend on the background.
      parts = PREVIEW_ALL & ~PREVIEW_RING;
      break;
    case CODE_BAR_COLOUR:
      c.bar_colour = step_past(event, changed_item, c.bar_colour,
                               [&](int x) { return x == c.background_colour || x == c.bar_text_colour; });
      // Kept apart so that the colour survives a spell without the bar.
      c.saved_bar_colour = c.bar_colour;
      parts = PREVIEW_SELECTIONS;
      break;
    case CODE_BAR_TEXT_COLOUR:
      c.bar_text_colour = step_past(event, changed_item, c.bar_text_colour, [&](int x) { return x == c.bar_colour; });
      c.bar_letter_colour = c.saved_bar_text_colour = c.saved_bar_letter_colour = c.bar_text_colour;
      parts = PREVIEW_SELECTIONS;
      break;
    case CODE_SELECTION_MODE:
      apply_selection_mode(event, v, edited, caller, first_field, bar_item, bar_text_item, bar_items_hidden,
                           bar_just_chosen);
      parts = PREVIEW_SELECTIONS;
      break;
    default:
      break;
  }
  paint_preview(edited, preview, parts);
}

// Does more than compare: it first moves the time and date styles from the form into the edited
// record. The whole records are then compared, so borrowed log-on bits must have been taken out
// beforehand.
int display_settings_changed(ConfigRecord& edited, const ConfigRecord& caller) {
  Form* form = form_context().form;
  if (form != nullptr) {
    for (const auto& item : form->items) {
      // The comparison uses the clamped value, so a stored style outside the choices does not
      // count as a change while the user leaves the field alone.
      if (item->return_code == CODE_TIME_FORMAT && item->value != clamped_choice(edited.time_style, TIME_CHOICE_COUNT))
        edited.time_style = static_cast<uint8_t>(item->value);
      if (item->return_code == CODE_DATE_FORMAT && item->value != clamped_choice(edited.date_style, DATE_CHOICE_COUNT))
        edited.date_style = static_cast<uint8_t>(item->value);
    }
  }
  return edited == caller ? 0 : 1;
}

void copy_display_settings(const ConfigRecord& source, ConfigRecord& target) {
  target.colours = source.colours;
  // Flags outside DISPLAY_SCREEN_BITS keep the target's values. If the mask were 0Fh, target 35h
  // and source 0Ah would give 3Ah.
  target.display_flags = static_cast<uint16_t>((target.display_flags & ~DISPLAY_SCREEN_BITS) |
                                               (source.display_flags & DISPLAY_SCREEN_BITS));
  target.date_style = source.date_style;
  target.time_style = source.time_style;
  target.function_key_flags = source.function_key_flags;
}

namespace {

// Holds the state of one visit to the screen. run does not reset the bar flags, so each visit
// needs a new object; the records are held by reference and must outlive it.
class ColorsDisplayScreen {
 public:
  ColorsDisplayScreen(ConfigRecord& in_memory, ConfigRecord& caller, ConfigRecord& working, PreviewBox& preview,
                      bool& changed)
      : in_memory_(in_memory), caller_(caller), working_(working), preview_(preview), changed_(changed) {}

  uint16_t run(std::string_view title_name);

 private:
  // The preview shows the log-on display bits as chosen on the Program
  // Configuration screen; the record keeps its own for the comparison.
  void show_working_names() {
    edited_.log_on_flags = static_cast<uint16_t>((edited_.log_on_flags & ~SHOWN_NAMES) |
                                                 (working_.log_on_flags & SHOWN_NAMES));
  }
  void keep_own_names() {
    edited_.log_on_flags = static_cast<uint16_t>((edited_.log_on_flags & ~SHOWN_NAMES) | own_names_);
  }
  void back_to_item() {
    draw_field(event_, event_.current_item, 1);
    layout_config_legend(first_legend_);
  }
  // Esc or F10: the code the screen ends with, or 0 to stay.
  uint16_t leave(uint16_t code);
  void accept();

  ConfigRecord& in_memory_;
  ConfigRecord& caller_;
  ConfigRecord& working_;
  PreviewBox& preview_;
  bool& changed_;
  ConfigRecord edited_;
  uint16_t own_names_ = 0;
  // The colours in memory on entry, put back when nothing is accepted.
  ColourScheme running_;
  InputEvent event_;
  int first_legend_ = 0;
  int bar_item_ = 0;
  int bar_text_item_ = 0;
  bool bar_items_hidden_ = false;
  bool bar_just_chosen_ = false;
};

uint16_t ColorsDisplayScreen::leave(uint16_t code) {
  draw_field(event_, event_.current_item, 0);
  // The borrowed bits have to go before the comparison, or they would look like an edit and be
  // saved.
  keep_own_names();
  if (!display_settings_changed(edited_, caller_)) {
    in_memory_.colours = running_;
    return code;
  }
  // Only Esc asks; F10 saves at once. Y returns 'Y', N drops the edits and returns 'N', and
  // another answer returns 0, which keeps the loop in run going.
  if (code == KEY_ESC) {
    layout_config_legend(first_legend_);
    const int answer = ask_save_changes(event_.current_item, SAVE_BELOW_ITEM);
    if (answer == 'N') {
      in_memory_.colours = running_;
      return 'N';
    }
    if (answer != 'Y') {
      // The user stays on the screen, so the preview needs the borrowed bits again.
      show_working_names();
      return 0;
    }
    code = 'Y';
  }
  accept();
  return code;
}

void ColorsDisplayScreen::accept() {
  // The mouse is used only with the highlight bar.
  if ((edited_.display_flags ^ caller_.display_flags) & DISPLAY_HIGHLIGHT_BAR) {
    set_program_mouse((edited_.display_flags & DISPLAY_HIGHLIGHT_BAR) ? detect_mouse(1) : 0);
  }
  // The copies come after the mouse test, which needs the caller's old flags. The last one also
  // replaces the colours in memory, so running_ is not put back.
  copy_display_settings(edited_, caller_);
  copy_display_settings(edited_, working_);
  copy_display_settings(edited_, in_memory_);
  changed_ = true;
}

uint16_t ColorsDisplayScreen::run(std::string_view title_name) {
  InputState& input = input_state();
  input.lock_indicators = LOCK_WATCH_ALL;
  init_input_event(event_, input.use_mouse);
  edited_ = caller_;
  // Must be taken before show_working_names overwrites these bits.
  own_names_ = edited_.log_on_flags & SHOWN_NAMES;
  show_working_names();
  // Saved before default_colours is given the record; leave relies on this copy.
  running_ = in_memory_.colours;
  int monochrome = 0;
  default_colours(in_memory_, monochrome);

  const SavedForm saved_form = save_form_context();
  Form form;
  int unused = 0;
  build_config_form(form, first_legend_, edited_, CONFIG_FORM_COLOURS, unused);
  FormContext& ctx = form_context();
  const int first = ctx.first_field;
  // These offsets depend on the field order of the built form: Screen Border has to be at first +
  // 4 and Menu Border at first + 7, where link_around_bar_items expects them.
  bar_item_ = first + 5;
  bar_text_item_ = first + 6;
  std::string title(COLOURS_TITLE);
  if (!title_name.empty()) title += " '" + std::string(title_name) + "'";
  const std::vector<std::string_view> labels = colours_labels();
  draw_config_screen(title, first_legend_, labels, edited_, preview_, false);
  const ColourScheme& c = config().colours;
  put_string(HEADING_COL, COLOURS_HEADING_ROW, c.title_colour, c.background_colour, "Colors");
  put_string(HEADING_COL, DISPLAY_HEADING_ROW, c.title_colour, c.background_colour, "Display");
  // Only a mode without the bar hides its colours: a record with the
  // mnemonics bit alone is in mnemonics mode and keeps them.
  if (selection_mode(edited_.display_flags) == SELECTION_NO_BAR) {
    hide_bar_items(bar_item_, bar_text_item_);
    bar_items_hidden_ = true;
  }
  event_.current_item = first;
  draw_field(event_, first, 1);

  static constexpr uint16_t EXIT_KEYS[] = {KEY_HOME, KEY_END,  KEY_ENTER,     KEY_ESC, KEY_F1, KEY_F8,
                                           KEY_UP,   KEY_DOWN, KEY_TAB, KEY_SHIFT_TAB, KEY_F10, 0};
  uint16_t code = 0;
  uint16_t result = 0;
  while (result == 0) {
    if (code != KEY_F10) {
      int final_item = 0;
      code = run_form(form, final_item, 0, EXIT_KEYS, event_);
    }
    const int current = back_to_field(event_);
    switch (code) {
      case KEY_F1:
        draw_field(event_, current, 0);
        show_help(HELP_FILE, COLOURS_HELP_PAGE, 0);
        back_to_item();
        break;
      case KEY_F8:
        draw_lower_frame(0, 0, 0, 0);
        // F10 on the function key screen ends this one as well: the code is passed on and caught
        // by the test after the switch. Other keys return to the current field.
        if (function_key_display(edited_) == KEY_F10) {
          code = KEY_F10;
        } else {
          back_to_item();
        }
        break;
      case KEY_HOME:
      case KEY_END:
        move_to_end_field(event_, code == KEY_END);
        break;
      default:
        // A change is reported as the field's own return code, so other exit keys fall through
        // here without effect.
        if (current >= first && current <= ctx.last_field && code == item_at(current).return_code) {
          apply_display_change(event_, current, edited_, caller_, preview_, first, bar_item_, bar_text_item_,
                               bar_items_hidden_, bar_just_chosen_);
        }
        break;
    }
    if (code == KEY_ESC || code == KEY_F10) result = leave(code);
  }
  // The form is freed before the context of the screen underneath is restored.
  free_form(form);
  restore_form_context(saved_form);
  return result;
}

}  // namespace

// Returns KEY_ESC or KEY_F10, or 'Y' or 'N' when Esc led to the question. changed is only ever set
// to true, so the caller must initialise it.
uint16_t edit_colors_display(ConfigRecord& in_memory, ConfigRecord& caller, ConfigRecord& working,
                             std::string_view title_name, PreviewBox& preview, bool& changed) {
  ColorsDisplayScreen screen(in_memory, caller, working, preview, changed);
  return screen.run(title_name);
}

}  // namespace kv

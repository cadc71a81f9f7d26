/*
 * Runs the Program Configuration form on a working copy of the caller's record. The loop in run()
 * takes one key at a time: a changed choice goes through apply_choice() into the working copy, a
 * function key opens help or another screen, and Esc or F10 goes to leave(). That compares the
 * working copy with the caller's record, and save() copies the settings out and writes them. The
 * form has to be built before the screen is drawn, since building it sets the legend positions.
 */
#include "setup/program_configuration.h"

#include <vector>

#include "common/config_file.h"
#include "setup/colors_display.h"
#include "setup/config_choices.h"
#include "setup/config_form.h"
#include "setup/config_save.h"
#include "setup/passwords_screen.h"
#include "setup/setup_form_parts.h"
#include "setup/setup_state.h"
#include "toolkit/form_context.h"
#include "toolkit/form_layout.h"
#include "toolkit/form_loop.h"
#include "toolkit/help_viewer.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/message_box.h"

namespace kv {

namespace {

constexpr std::string_view HELP_FILE = "KVSETUP.HLP";

// Lives for one visit. The caller owns caller_, in_memory_ and changed_, which must outlast the
// object; working_ is its own, so edits that were not saved go with it.
class ProgramConfigurationScreen {
 public:
  ProgramConfigurationScreen(ConfigRecord& caller, ConfigRecord& in_memory, bool& changed, bool write)
      : caller_(caller), in_memory_(in_memory), changed_(changed), write_(write),
        labels_(config_labels(config_form_has_usage_row())) {}

  uint16_t run();

 private:
  FormItem& item(int index) { return *get_form_item(form_, index); }
  void draw_item(int index, int highlighted) { draw_field(event_, index, highlighted); }
  void draw_screen() {
    PreviewBox none;
    draw_config_screen(CONFIGURATION_TITLE, first_legend_, labels_, working_, none, true);
  }
  // After a screen of its own: everything drawn afresh, the highlight on
  // the first field.
  void come_back() {
    init_input_event(event_, input_state().use_mouse);
    draw_screen();
    input_state().lock_indicators = LOCK_WATCH_ALL;
    event_.current_item = form_context().first_field;
    draw_item(event_.current_item, 1);
  }
  void show_legend_key(int index, bool shown) {
    set_field_enabled(index, shown ? 1 : 0);
    layout_config_legend(first_legend_);
  }
  void apply_choice(uint16_t code, int value);
  // Esc or F10: the code the screen ends with, or 0 to stay.
  uint16_t leave(uint16_t code);
  bool save();

  ConfigRecord& caller_;
  ConfigRecord& in_memory_;
  bool& changed_;
  bool write_;
  const std::vector<std::string_view> labels_;
  ConfigRecord working_;
  Form form_;
  InputEvent event_;
  int first_legend_ = 0;
  // Set while the form is built. F4's entry must directly follow F3's, because apply_choice()
  // reaches it as f3_index_ + 1.
  int f3_index_ = 0;
};

void ProgramConfigurationScreen::apply_choice(uint16_t code, int value) {
  switch (code) {
    case CODE_DETECTION:
      working_.detection_flags = with_detection_choice(working_.detection_flags, value);
      break;
    case CODE_ERROR_BEEP:
      set_flag(working_.display_flags, DISPLAY_ERROR_BEEP, value != 0);
      // The new setting is heard at once; switching it off only drops
      // the keys typed ahead, as a beep would.
      error_beep(value != 0 ? 1 : 0, 0);
      break;
    case CODE_OPENING_LOGO:
      set_flag(working_.display_flags, DISPLAY_LOGO, value != 0);
      break;
    case CODE_BLANKING_TIME:
      // The choice's value is stored as it is, in one byte, so it must stay within 0 to 255.
      working_.blanking_time = static_cast<uint8_t>(value);
      break;
    case CODE_AUTO_LOG_OFF_TIME:
      working_.auto_log_off_time = static_cast<uint8_t>(value);
      break;
    case CODE_USAGE_TRACKING:
      set_flag(working_.log_on_flags, LOG_ON_USAGE_TRACKING, value != 0);
      break;
    case CODE_USER_LOG_ON:
      working_.log_on_flags = with_log_on_choice(working_.log_on_flags, USER_NAME_LOG_ON, value);
      show_legend_key(f3_index_, log_on_choice_validates(value));
      break;
    case CODE_PROJECT_LOG_ON:
      working_.log_on_flags = with_log_on_choice(working_.log_on_flags, PROJECT_ID_LOG_ON, value);
      show_legend_key(f3_index_ + 1, log_on_choice_validates(value));
      break;
    default:
      break;
  }
}

bool ProgramConfigurationScreen::save() {
  sync_config_fields(working_, working_, true);
  // Must come before caller_ is overwritten, as it needs the old flags. Going from 0 to 1 requests
  // the statistics; going from 1 to 2 does not.
  if (caller_.detection_flags == 0 && working_.detection_flags != 0) statistics_requested() = true;
  sync_config_fields(in_memory_, working_, true);
  sync_config_fields(caller_, working_, true);
  // Set before the write, so that it stays set when the write fails. Without write_ the save
  // counts as done once the records are filled.
  changed_ = true;
  return !write_ || save_config_record(working_) == CONFIG_OK;
}

uint16_t ProgramConfigurationScreen::leave(uint16_t code) {
  draw_item(event_.current_item, 0);
  bool written = true;
  // With false the call serves as a comparison, and a false result means that nothing differs from
  // caller_. A write may still be due then, for a change saved earlier.
  if (!sync_config_fields(caller_, working_, false)) {
    if (changed_ && write_) written = save_config_record(working_) == CONFIG_OK;
  } else {
    if (code == KEY_ESC) {
      layout_config_legend(first_legend_);
      const int answer = ask_save_changes(event_.current_item, SAVE_BELOW_ITEM);
      // Any other answer returns 0, which keeps the loop in run() going. F10 skips the question
      // and saves straight away.
      if (answer != 'Y' && answer != 'N') return 0;
      if (answer == 'N') return KEY_ESC;
    }
    written = save();
  }
  // A failed write keeps the program running, so the settings can still be
  // saved: they stay in memory and the changed flag makes the next leaving
  // write them.
  return written ? code : KEY_ESC;
}

uint16_t ProgramConfigurationScreen::run() {
  input_state().lock_indicators = LOCK_WATCH_ALL;
  // Both records start equal to the caller's, so an untouched form compares as unchanged in
  // leave().
  working_ = caller_;
  in_memory_ = caller_;
  init_input_event(event_, input_state().use_mouse);
  build_config_form(form_, first_legend_, working_, CONFIG_FORM_CONFIGURATION, f3_index_);
  draw_screen();
  const FormContext& ctx = form_context();
  event_.current_item = ctx.first_field;
  draw_item(event_.current_item, 1);

  static constexpr uint16_t EXIT_KEYS[] = {KEY_HOME, KEY_END, KEY_ENTER, KEY_ESC, KEY_UP, KEY_DOWN,
                                           KEY_TAB,  KEY_SHIFT_TAB, KEY_F1, KEY_F2, KEY_F3, KEY_F4,
                                           KEY_F5,   KEY_F8,  KEY_F10, 0};
  uint16_t code = 0;
  uint16_t result = 0;
  while (result == 0) {
    if (code != KEY_F10) {
      int final_item = 0;
      code = run_form(form_, final_item, 0, EXIT_KEYS, event_);
    }
    // A legend key moves the highlight to its own entry. From here on the current item is a field
    // again, which the redraws below and leave() rely on.
    const int current = back_to_field(event_);
    switch (code) {
      case KEY_F1:
        draw_item(current, 0);
        show_help(HELP_FILE, CONFIGURATION_HELP_PAGE, 0);
        draw_item(current, 1);
        layout_config_legend(first_legend_);
        break;
      case KEY_F2:
      case KEY_F3:
      case KEY_F4: {
        uint16_t r = 0;
        if (code == KEY_F2) {
          PreviewBox preview;
          r = edit_colors_display(in_memory_, caller_, working_, "", preview, changed_);
        } else {
          r = setup_state().edit_valid_names(code == KEY_F3 ? VALID_NAMES_USERS : VALID_NAMES_PROJECTS);
        }
        if (r == KEY_F10) {
          // F10 in the inner screen ends this one too: the test after the switch hands it to
          // leave() in the same pass.
          code = KEY_F10;
        } else {
          come_back();
        }
        break;
      }
      case KEY_F8:
        draw_lower_frame(0, 0, 0, 0);
        if (edit_passwords(working_) == KEY_F10) {
          code = KEY_F10;
        } else {
          layout_config_legend(first_legend_);
        }
        break;
      case KEY_HOME:
      case KEY_END:
        move_to_end_field(event_, code == KEY_END);
        break;
      default:
        // The range is tested first because item() needs a valid index. The code must match the
        // field's own, so an arrow or Enter that ended the form changes no setting.
        if (current >= ctx.first_field && current <= ctx.last_field && code == item(current).return_code &&
            item(current).type == ITEM_TYPE_CHOICE)
          apply_choice(code, item(current).value);
        break;
    }
    if (code == KEY_ESC || code == KEY_F10) result = leave(code);
  }
  free_form(form_);
  return result;
}

}  // namespace

uint16_t program_configuration(ConfigRecord& caller, ConfigRecord& in_memory, bool& changed, bool write) {
  ProgramConfigurationScreen screen(caller, in_memory, changed, write);
  return screen.run();
}

}  // namespace kv

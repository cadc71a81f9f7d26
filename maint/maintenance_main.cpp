/*
 * Drives the program from start-up to exit around one loop. maintenance_main shows the menu
 * through MaintenanceMenu::show, runs the screen for the code it gets and lets that screen's
 * return code decide whether the menu comes back or the loop ends in leave_maintenance. The
 * highlight lives in the event of maintenance_state, which outlasts each showing, while the form
 * is built again each time because the list of choices can change during the run. Screens that are
 * installed separately are reached through maintenance_hooks.
 */
#include "maint/maintenance_main.h"

#include <array>

#include "common/chain_program.h"
#include "common/components.h"
#include "common/critical_error.h"
#include "common/data_file.h"
#include "common/frame_state.h"
#include "common/program_frame.h"
#include "common/program_paths.h"
#include "common/text_chain_file.h"
#include "maint/dir_caches.h"
#include "maint/maintenance_hooks.h"
#include "maint/maintenance_state.h"
#include "maint/menu_editors.h"
#include "platform/dos.h"
#include "toolkit/choice_box.h"
#include "toolkit/form_context.h"
#include "toolkit/form_draw.h"
#include "toolkit/form_loop.h"
#include "toolkit/help_viewer.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_routines.h"

namespace kv {

namespace {

constexpr std::string_view MAINTENANCE_TITLE = "M A I N T E N A N C E";
constexpr std::string_view SETUP_HELP_FILE = "KVSETUP.HLP";
constexpr std::string_view MENU_NAME = "MENU";
// Esc at the menu, and the code that ends the menu loop.
constexpr uint16_t END_OF_MENU = 1;

bool usage_installed() { return (component_flags().first & COMPONENT_USAGE) != 0; }

// The form of one showing of the menu and the run over it.
class MaintenanceMenu {
 public:
  uint16_t show();
  void after_help();
  void after_utilities(bool had_usage);

 private:
  // Kept as a member because after_help draws on the form after show has returned.
  Form form_;
  int first_ = 0;
  int count_ = 0;
};

uint16_t MaintenanceMenu::show() {
  std::vector<std::string> texts;
  std::vector<uint16_t> codes;
  for (const MaintenanceChoice& choice : maintenance_choices(usage_installed())) {
    texts.push_back(choice.text);
    codes.push_back(choice.code);
  }
  count_ = static_cast<int>(texts.size());
  first_ = choice_box(form_, texts, codes, MAINTENANCE_TITLE, 0);
  MaintenanceState& state = maintenance_state();
  InputEvent& event = state.menu_event;
  // Later showings keep the event's item, so the menu opens on the choice used last.
  if (state.first_showing) {
    event.current_item = event.previous_item = first_;
    state.first_showing = false;
  }
  // A key that took the highlight to a legend item leaves the choice it
  // came from.
  auto on_a_choice = [&](int item) { return item >= first_ && item < first_ + count_; };
  // With first_ 6 and count_ 5 the choices are items 6 to 10. If a key left current_item on 2 and
  // previous_item on 8, the highlight goes back to 8; if both lie outside, it goes to first_.
  if (!on_a_choice(event.current_item)) {
    event.current_item = on_a_choice(event.previous_item) ? event.previous_item : first_;
  }
  draw_form_item(form_, event.current_item, 1, 0);
  form_context().highlighted = event.current_item;
  int final_item = 0;
  const uint16_t code = run_form(form_, final_item, 0, {}, event);
  if (on_a_choice(event.current_item)) draw_form_item(form_, event.current_item, 0, 0);
  return code;
}

void MaintenanceMenu::after_help() {
  InputEvent& event = maintenance_state().menu_event;
  // F1 may have moved the highlight to its legend item, so the item before it is made current
  // again.
  event.current_item = event.previous_item;
  if (get_form_item(form_, event.current_item) != nullptr) draw_form_item(form_, event.current_item, 1, 0);
}

// The utilities may remove or restore KVUSAGE: the highlight stays on
// "Utilities" as the entry before it comes or goes.
void MaintenanceMenu::after_utilities(bool had_usage) {
  InputEvent& event = maintenance_state().menu_event;
  const bool has_usage = usage_installed();
  // Utilities is the fifth choice with usage tracking and the fourth without. If the highlight is
  // on first_ + 4 and usage tracking was removed, it moves to first_ + 3; if the flag did not
  // change, neither test applies.
  if (had_usage && !has_usage) --event.current_item;
  if (!had_usage && has_usage) ++event.current_item;
  event.previous_item = event.current_item;
}

// The exit: the caches go, the statistics are recorded when asked for, and
// the shell takes over.
[[noreturn]] void leave_maintenance(const MenuFilePaths& files) {
  delete_dir_caches();
  if (maintenance_state().statistics_requested && config().detection_flags != 0) {
    // close_handle below runs whether or not the open succeeded, so the handle needs a defined
    // value from the start.
    DataHandle handle = CLOSED_HANDLE;
    // Only a MENU.DAT of this system is worth recording over.
    if (open_data_file(handle, files.menu, DATA_FILE_FLAGS, DATA_FILE_SIGNATURE, DATA_FILE_CREATE) ==
        DATA_FILE_OPEN) {
      maintenance_hooks().save_file_statistics(handle);
    }
    close_handle(handle);
  }
  // Handing over to the shell needs the setup component; without it the screen is shut down and
  // the program ends with code 0.
  if (component_flags().first & COMPONENT_SETUP) {
    chain_program(user(), mouse_in_use(), frame_state().d_value, CALLER_SETUP, "KVSHELL.EXE", "MAIN.BAT");
  }
  shutdown_screen(user(), mouse_in_use());
  dos::terminate(0);
}

}  // namespace

std::vector<MaintenanceChoice> maintenance_choices(bool usage) {
  std::vector<MaintenanceChoice> choices = {
      {"Create/Modify Main Menu", CHOICE_MAIN_MENU},
      {"Create/Modify Sub-Menus", CHOICE_SUB_MENUS},
      {"Program Configuration", CHOICE_CONFIGURATION},
  };
  // The position of Utilities shifts with this entry but its code does not, so the switch in
  // maintenance_main works for both lists.
  if (usage) choices.push_back({"Usage Tracking", CHOICE_USAGE_TRACKING});
  choices.push_back({"Utilities", CHOICE_UTILITIES});
  return choices;
}

MenuFilePaths maintenance_file_paths() {
  const std::string& data = program_path(PATH_DATA_DIRECTORY);
  return {program_menu_file(), text_file_path(data, MENU_NAME, CUSTOM_TEXT_EXTENSION),
          text_file_path(data, MENU_NAME, HELP_TEXT_EXTENSION)};
}

void maintenance_main(int argc, const char* const* argv) {
  install_critical_error_handler();
  input_state().lock_indicators = 0;
  // startup gets this path first, and the same array then goes to both editors, so it lasts for
  // the whole run.
  std::array<MenuPathEntry, MENU_EDIT_PATH_LEVELS> path{};
  startup(argc, argv, 0, path, user());
  MaintenanceState& state = maintenance_state();
  init_input_event(state.menu_event, input_state().use_mouse);

  const MenuFilePaths files = maintenance_file_paths();
  MaintenanceMenu menu;
  uint16_t code = 0;
  for (;;) {
    if (code != KEY_F10) code = menu.show();
    switch (code) {
      case CHOICE_MAIN_MENU: code = edit_menus(files, EDITOR_MAIN_MENU, path); break;
      case CHOICE_SUB_MENUS: code = edit_menus(files, EDITOR_CHOOSER, path); break;
      case CHOICE_CONFIGURATION: {
        // The screen works on a copy; whatever it did, the copy is the
        // configuration of the rest of the run.
        ConfigRecord copy = config();
        code = maintenance_hooks().program_configuration(copy);
        config() = copy;
        InputEvent& event = state.menu_event;
        // The menu event was initialised once, before the loop, so its mouse flag is brought in
        // line here in case the configuration screen changed the mouse setting.
        if (input_state().use_mouse) {
          event.flags |= INPUT_MOUSE;
        } else {
          event.flags = static_cast<uint16_t>(event.flags & ~INPUT_MOUSE);
        }
        break;
      }
      case CHOICE_USAGE_TRACKING:
        // The caches are deleted here because this way out does not pass through
        // leave_maintenance. The case has no break, as the hand-over to KVUSAGE ends this run.
        delete_dir_caches();
        chain_program(user(), mouse_in_use(), frame_state().d_value, CALLER_SETUP, "KVUSAGE.EXE");
      case CHOICE_UTILITIES: {
        draw_lower_frame(0, 0, 0, 0);
        // Must be read before the utilities run, since after_utilities compares it with the state
        // afterwards.
        const bool had_usage = usage_installed();
        code = maintenance_hooks().utilities_menu();
        menu.after_utilities(had_usage);
        break;
      }
      case KEY_ESC: code = END_OF_MENU; break;
      case KEY_F1:
        show_help(SETUP_HELP_FILE, MAINTENANCE_HELP_PAGE, 1);
        menu.after_help();
        break;
      default: break;
    }
    // END_OF_MENU has the same value as CHOICE_MAIN_MENU. They do not clash because the switch has
    // by now replaced that choice with the editor's return code.
    if (code == END_OF_MENU || code == KEY_F10) break;
  }
  leave_maintenance(files);
}

}  // namespace kv

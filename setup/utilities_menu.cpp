/*
 * Runs a three-line menu in a loop: a pass builds the form afresh, waits for a choice and hands
 * its code to the loop, which carries out the task and then looks at the program directory again.
 * The second and third lines change label and code with what is installed, so one line serves both
 * removal and restoring. The event lives across the passes, which keeps the highlight on the line
 * last used.
 */
#include "setup/utilities_menu.h"

#include <array>
#include <string>

#include "common/components.h"
#include "common/program_paths.h"
#include "setup/menu_report_screen.h"
#include "setup/program_files_utility.h"
#include "toolkit/choice_box.h"
#include "toolkit/form_context.h"
#include "toolkit/form_draw.h"
#include "toolkit/form_loop.h"
#include "toolkit/help_viewer.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/file_services.h"

namespace kv {

namespace {

constexpr std::string_view HELP_FILE = "KVSETUP.HLP";

bool installed(std::string_view file) {
  return file_exists(program_path(PATH_PROGRAM_DIRECTORY) + "\\" + std::string(file)) != 0;
}

bool usage_installed() { return (component_flags().first & COMPONENT_USAGE) != 0; }

// Changes the one bit and leaves the other component bits as they are; run_menu reads it back when
// it next builds the labels.
void set_usage_installed(bool on) {
  ComponentFlags& flags = component_flags();
  flags.first = static_cast<uint8_t>(on ? flags.first | COMPONENT_USAGE : flags.first & ~COMPONENT_USAGE);
}

// Shows the menu and runs it once: the code it ended with.
uint16_t run_menu(bool appscout, InputEvent& event, bool& first_showing) {
  const std::array<std::string, 3> entries = {
      "Print Menu Structure",
      appscout ? "Delete Search Database Files" : "Retrieve Search Database Files",
      usage_installed() ? "Delete Usage Tracking Files" : "Retrieve Usage Tracking Files",
  };
  // Must stay in step with the labels above: both test the same state, so a line reading "Delete"
  // also returns a delete code.
  const std::array<uint16_t, 3> codes = {UTILITY_PRINT_MENU,
                                         appscout ? UTILITY_DELETE_SEARCH : UTILITY_RETRIEVE_SEARCH,
                                         usage_installed() ? UTILITY_DELETE_USAGE : UTILITY_RETRIEVE_USAGE};
  Form form;
  const int first = choice_box(form, entries, codes, UTILITIES_TITLE, 0);
  const int last = first + static_cast<int>(entries.size()) - 1;
  if (first_showing || event.current_item < first || event.current_item > last) event.current_item = first;
  first_showing = false;
  draw_form_item(form, event.current_item, 1, 0);
  form_context().highlighted = event.current_item;
  int final_item = 0;
  static constexpr uint16_t NO_KEYS[] = {0};
  const uint16_t code = run_form(form, final_item, FORM_KEEP_HINT, NO_KEYS, event);
  // A legend key leaves the highlight where it was.
  if (event.current_item < first || event.current_item > last) event.current_item = event.previous_item;
  // The previous item may lie outside the menu as well, so the range is tested again before
  // drawing.
  if (event.current_item >= first && event.current_item <= last) draw_form_item(form, event.current_item, 0, 0);
  free_form(form);
  return code;
}

}  // namespace

uint16_t utilities_menu() {
  input_state().lock_indicators = 0;
  bool appscout = installed(APPSCOUT_FILE);
  InputEvent event;
  init_input_event(event, input_state().use_mouse);
  bool first_showing = true;
  uint16_t code = 0;
  for (;;) {
    // The print screen can end with F10; the menu is then skipped and the switch returns that key
    // at once.
    if (code != KEY_F10) code = run_menu(appscout, event, first_showing);
    switch (code) {
      case UTILITY_PRINT_MENU:
        code = print_menu_structure();
        init_input_event(event, input_state().use_mouse);
        // An item of -1 is outside the menu's range, so run_menu starts again on the first line.
        event.current_item = event.previous_item = -1;
        break;
      case UTILITY_DELETE_SEARCH:
      case UTILITY_RETRIEVE_SEARCH:
        manage_program_files(code == UTILITY_DELETE_SEARCH ? TASK_DELETE_SEARCH_DATABASE
                                                           : TASK_RETRIEVE_SEARCH_DATABASE);
        // Read from the disk again, not assumed from the task, so a removal that did not take
        // place still leaves the right choice on offer.
        appscout = installed(APPSCOUT_FILE);
        break;
      case UTILITY_DELETE_USAGE:
      case UTILITY_RETRIEVE_USAGE:
        manage_program_files(code == UTILITY_DELETE_USAGE ? TASK_DELETE_USAGE_TRACKING : TASK_RETRIEVE_USAGE_TRACKING);
        set_usage_installed(installed(KVUSAGE_FILE));
        break;
      case KEY_F1:
        show_help(HELP_FILE, UTILITIES_HELP_PAGE, 0);
        break;
      case KEY_ESC:
      case KEY_F10:
        return code;
      default:
        break;
    }
  }
}

}  // namespace kv

/*
 * Runs the usage program from start-up to hand-back: usage_main prepares the log list and the
 * settings, run_main_menu sends each choice to its screen, and the key that ended the menu picks
 * the program chained to next. One ScrollList, held in usage_state, is passed to every screen, so
 * it has to exist before the menu starts and is released once the menu has returned. Screens
 * answer with a key code: F10 ends the whole menu, while other answers bring the menu back.
 */
#include "usage/usage_main.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "common/chain_program.h"
#include "common/components.h"
#include "common/menu_path.h"
#include "common/program_frame.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "toolkit/choice_box.h"
#include "toolkit/form_draw.h"
#include "toolkit/form_loop.h"
#include "toolkit/help_viewer.h"
#include "toolkit/input_event.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/interrupt_vectors.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/message_box.h"
#include "usage/criteria_screen.h"
#include "usage/log_discovery.h"
#include "usage/usage_configuration.h"
#include "usage/usage_help.h"
#include "usage/usage_settings.h"
#include "usage/usage_state.h"
#include "usagelog/usage_log_frame.h"

namespace kv {

namespace {

constexpr int CRITICAL_ERROR_VECTOR = 0x24;
// The choice box's flags: the list at its usual rows.
constexpr int MENU_FLAGS = 0x0009;

// Paired by position with CHOICE_CODES: "Print Reports" comes back from the form as code 1.
// Reorder both lists together.
const std::vector<std::string> CHOICES = {"Print Reports", "Delete Data", "Usage Configuration"};
constexpr uint16_t CHOICE_CODES[] = {CHOICE_PRINT_REPORTS, CHOICE_DELETE_DATA, CHOICE_USAGE_CONFIGURATION};

// A saved vector of 0 points to no handler, so the machine's default one is called instead. The
// register block is handed on untouched.
void chain_critical_error(pc::Registers& r) {
  pc::Machine& m = pc::machine();
  const pc::FarPtr saved = usage_state().saved_critical_error_vector;
  m.invoke(saved != 0 ? saved : m.default_vector(CRITICAL_ERROR_VECTOR), CRITICAL_ERROR_VECTOR, r);
}

int usage_message_box(std::string_view text, int kind) { return message_box(text, kind, 0, 0, 0, nullptr); }

// Print Reports and Delete Data: the logs are found the first time.
uint16_t run_report_choice(uint16_t choice, ScrollList& logs) {
  logs.empty_text = std::string();
  // With no logs there is nothing to select from. The 0 returned is not F10, so the main menu is
  // drawn again.
  if (find_usage_logs(logs) == 0) {
    error_beep(1, 1);
    message_box(NO_LOGS_MESSAGE, MB_CANCEL_ONLY, 0, 0, 0, nullptr);
    return 0;
  }
  return run_criteria_screen(choice == CHOICE_PRINT_REPORTS ? 1 : 0, logs);
}

// The main menu until Esc on it or F10 anywhere; that key.
uint16_t run_main_menu(ScrollList& logs) {
  InputEvent event;
  init_input_event(event, input_state().use_mouse);
  int highlighted = -1;
  for (;;) {
    Form form;
    const int first = choice_box(form, CHOICES, CHOICE_CODES, USAGE_MENU_TITLE, MENU_FLAGS);
    // On the first pass highlighted is -1, which lies below first, so the bar starts on the first
    // choice; later passes return to the entry last used.
    event.current_item = highlighted >= first ? highlighted : first;
    draw_form_item(form, event.current_item, 1, 0);
    int final_item = 0;
    const uint16_t code = run_form(form, final_item, 0, {}, event);
    if (code == KEY_F1) {
      // The entry that was highlighted before the legend took the key.
      highlighted = event.previous_item >= first ? event.previous_item : first;
      free_form(form);
      show_help(USAGE_HELP_FILE, MAIN_MENU_HELP_PAGE, 0);
      continue;
    }
    // Items below first are not choices, so ending on one leaves the remembered entry alone.
    if (final_item >= first) highlighted = final_item;
    draw_form_item(form, final_item, 0, 0);
    // Freed before the switch, so that neither the return on Esc or F10 nor a long stay in a
    // screen keeps the form.
    free_form(form);
    uint16_t next = 0;
    switch (code) {
      case CHOICE_PRINT_REPORTS:
      case CHOICE_DELETE_DATA:
        next = run_report_choice(code, logs);
        break;
      case CHOICE_USAGE_CONFIGURATION:
        next = usage_configuration(logs);
        break;
      case KEY_ESC:
      case KEY_F10:
        return code;
      default:
        break;
    }
    if (next == KEY_F10) return KEY_F10;
    // The event still holds the input that picked the choice; it starts afresh before the menu
    // reads again. The F1 path skips this.
    init_input_event(event, input_state().use_mouse);
  }
}

}  // namespace

void install_chain_critical_error() {
  UsageState& state = usage_state();
  pc::Machine& m = pc::machine();
  // The handler is registered once for each machine, told apart by its serial; a later call on the
  // same machine reuses the address.
  if (state.handler_machine != m.serial()) {
    state.handler_machine = m.serial();
    state.handler_address = m.register_host_handler(chain_critical_error);
  }
  // The old vector must be read before the new one is set, or the handler would pass errors on to
  // itself.
  state.saved_critical_error_vector = get_interrupt_vector(CRITICAL_ERROR_VECTOR);
  set_interrupt_vector(CRITICAL_ERROR_VECTOR, state.handler_address);
}

std::string_view hand_back_target(uint16_t key, const ComponentFlags& components) {
  const bool setup_installed = (components.first & COMPONENT_SETUP) != 0;
  return key == KEY_F10 && setup_installed ? "KVSHELL.EXE" : "KVSETUP.EXE";
}

void usage_main(int argc, const char* const* argv) {
  UsageState& state = usage_state();
  state.logs = std::make_unique<ScrollList>();
  input_state().lock_indicators = 0;
  install_chain_critical_error();
  std::array<MenuPathEntry, 1> menu_path{};
  startup(argc, argv, 0, menu_path, user());
  start_usage_log(usage_message_box);
  // Done before the menu, so that the screens start from settings that are within their lists.
  clamp_usage_settings(config());

  const uint16_t key = run_main_menu(*state.logs);

  // The nodes go first, while the list that leads to them still exists.
  free_list_nodes(*state.logs);
  state.logs.reset();
  if ((component_flags().first & COMPONENT_USAGE) != 0) {
    chain_program(user(), mouse_in_use(), frame_state().d_value, CALLER_USAGE,
                  hand_back_target(key, component_flags()));
  }
  // Reached without the usage component, or if chain_program returns: the program then ends with
  // exit code 0.
  shutdown_screen(user(), mouse_in_use());
  dos::terminate(0);
}

}  // namespace kv

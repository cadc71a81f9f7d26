/*
 * Runs the shell's menu as repeated passes over one MenuLoop record and the shared menu screen. A
 * pass loads and lays out the current level's page when reload is set, then obtains a key code
 * from the form engine, from a page that runs at once, or from a pending time-out, and then
 * dispatches on that code. Handlers do not draw the next page themselves: they change the menu
 * level, set reload and leave the work to the next pass. A time-out inside a dialog is mostly left
 * in last_result, which the next wait turns into a log-off. start_menu_loop must run before the
 * first pass, since it sets the wait options and prepares the event.
 */
#include "shell/menu_loop.h"

#include <span>
#include <string>

#include "common/chain_program.h"
#include "common/components.h"
#include "common/frame_state.h"
#include "common/menu_view.h"
#include "common/program_frame.h"
#include "common/program_paths.h"
#include "shell/exit_to_dos.h"
#include "shell/file_messages.h"
#include "shell/launch_batch.h"
#include "shell/menu_loop_hooks.h"
#include "shell/menu_screen.h"
#include "shell/message_rows.h"
#include "shell/run_at_once.h"
#include "shell/run_selection.h"
#include "shell/shell_hooks.h"
#include "shell/shell_key_legend.h"
#include "shell/signed_on_user.h"
#include "shell/status_lines.h"
#include "toolkit/form_context.h"
#include "toolkit/form_draw.h"
#include "toolkit/form_loop.h"
#include "toolkit/form_options.h"
#include "toolkit/frames.h"
#include "toolkit/help_viewer.h"
#include "toolkit/key_codes.h"
#include "toolkit/key_legend.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/message_box.h"
#include "usagelog/event_log.h"
#include "usagelog/usage_records.h"

namespace kv {

namespace {

constexpr std::string_view SHELL_HELP_FILE = "KVSHELL.HLP";
constexpr int MAIN_MENU_HELP_PAGE = 2;
constexpr int SUB_MENU_HELP_PAGE = 3;
constexpr int SCREEN_FRAME_LAYOUT = 100;
constexpr std::string_view HELP_ERROR = "Error:\nCould Not Display\nHelp Information.";

void beep() { error_beep(1, 1); }

bool highlight_bar() { return (config().display_flags & DISPLAY_HIGHLIGHT_BAR) != 0; }

// The range is half open: with first_option 10 and end_option 30, items 10 to 29 are options and
// 30 is not.
bool is_option_item(int item) {
  const MenuScreen& s = menu_screen();
  return item >= s.first_option && item < s.end_option;
}

// The option fields lie where the last layout put them and show what the
// last load bound: drawn for a page that was not laid out, they would
// write its texts over another menu.
bool page_on_screen(const MenuLoop& loop) { return loop.drawn_page == menu_screen().level().page_key; }

// Silently does nothing for an item outside the form or an option whose page is not on the screen,
// so callers may pass stale item numbers. Only highlighting updates the form context; removing a
// highlight leaves its highlighted item as it was.
void draw_item(const MenuLoop& loop, int item, int highlighted) {
  MenuScreen& s = menu_screen();
  if (item < 0 || item >= s.form.size()) return;
  if (is_option_item(item) && !page_on_screen(loop)) return;
  draw_form_item(s.form, item, highlighted, 0);
  if (highlighted) form_context().highlighted = item;
}

// Items outside the option range are left alone, so a current item that is not an option causes no
// drawing.
void unhighlight(const MenuLoop& loop) {
  if (is_option_item(loop.event.current_item)) draw_item(loop, loop.event.current_item, 0);
}

void lay_out_legend() {
  MenuScreen& s = menu_screen();
  lay_out_shell_legend(s.form, s.first_option);
}

// The option fields show the lines load_menu bound into the page buffers.
void bind_option_items() {
  MenuScreen& s = menu_screen();
  for (int item = s.first_option; item < s.end_option; ++item) {
    FormItem* field = get_form_item(s.form, item);
    if (field == nullptr) continue;
    const BoundField& bound = s.fields[static_cast<size_t>(item)];
    // A field without bound data gets an empty text, so it cannot go on pointing at the line of a
    // page loaded earlier.
    field->data = bound.data != nullptr ? ItemText::bound(std::span<char>(bound.data, bound.width)) : ItemText();
  }
  s.options = bind_option_lines(s.fields, s.first_option, s.end_option, s.first_page, s.second_page);
}

// Stores the choice in the current level's path entry, from which show_page later restores the
// highlight. The position is relative to the first option: with first_option 10, item 13 is stored
// as selection 13 and position 3. Items that are not options leave the entry unchanged.
void remember_selection(MenuLoop& loop, int item) {
  MenuScreen& s = menu_screen();
  if (!is_option_item(item)) return;
  s.level().selection = static_cast<int16_t>(item);
  s.level().position = static_cast<int8_t>(item - s.first_option);
  (void)loop;
}

// Callers make sure the depth is above 0. The level is changed first, so the selection read
// afterwards is the parent's and the highlight returns to the option that led here.
void leave_level(MenuLoop& loop) {
  MenuScreen& s = menu_screen();
  set_menu_level(menu_depth() - 1);
  loop.reload = 1;
  loop.event.current_item = s.level().selection;
}

void go_to_main_menu(MenuLoop& loop) {
  set_menu_level(0);
  loop.reload = 1;
}

// ---- Page part ----------------------------------------------------------

void show_page(MenuLoop& loop) {
  MenuScreen& s = menu_screen();
  if (!loop.legend_built) {
    build_shell_key_legend(s.form, s.first_option, s.end_option, s.letters);
    loop.legend_built = true;
  }
  form_context().form = &s.form;
  form_context().first_field = s.first_option;
  form_context().last_field = s.end_option - 1;
  set_level_keys(s.form, s.first_option);

  const int depth = menu_depth();
  MenuPathEntry& level = s.level();
  // The owner is the page key one level up: at depth 2 it comes from path entry 1. The main menu
  // has no parent and passes 0.
  const uint32_t owner = depth > 0 ? static_cast<uint32_t>(s.path[static_cast<size_t>(depth - 1)].page_key) : 0;
  loop.loaded = load_menu(s.fields, s.letters, static_cast<uint32_t>(level.page_key), s.menu_handle,
                          program_path(PATH_MENU_FILE), s.first_page, s.second_page, true, owner);
  bind_option_items();
  // An unreadable sub-menu keeps the previous page's counts and run-at-once result. That does no
  // harm because wait_for_key tests for the failed load before it looks at them, and then leaves
  // the level.
  if (loop.loaded == 0 && depth > 0) {
    loop.reload = 0;
    return;
  }

  loop.option_count = count_menu_options(s.form, s.options, level, loop.single_option);
  // More than one option means the user has to choose, so the flag is dropped before
  // page_runs_at_once sees it.
  if (loop.option_count > 1) loop.run_at_once_flag = 0;
  loop.runs_at_once = page_runs_at_once(depth, loop.run_at_once_flag, loop.option_count, loop.single_option);

  // A page that is not to run at once is laid out as well when another
  // screen has taken its place meanwhile (the log-on after a time-out).
  if (page_is_laid_out(loop.run_at_once_state, loop.runs_at_once) ||
      (!loop.runs_at_once && !page_on_screen(loop))) {
    const ColourScheme& c = config().colours;
    // Blanking is skipped when a handler cleared redraw, as on_option does after Esc. The flag is
    // set again below, so the skip holds for one layout only.
    if (loop.redraw) fill_rect(2, 2, 77, 23, c.selection_colour, c.background_colour, ' ');
    layout_menu_page(s.form, s.options, loop.box, loop.option_count, loop.counts, level, loop.first_visible,
                     loop.last_visible, true);
    // Must be set before the highlight is drawn further down, because draw_item refuses option
    // fields while drawn_page differs from the current page key.
    loop.drawn_page = level.page_key;
    loop.redraw = 1;
    lay_out_legend();
    if (config().log_on_flags & (LOG_ON_SHOW_USER | LOG_ON_SHOW_PROJECT)) draw_status_line();
  } else if (loop.runs_at_once && loop.single_option != 0) {
    clear_message_rows();
  } else if (loop.runs_at_once) {
    layout_key_legend(0, s.first_option, LEGEND_ROW, LEGEND_START_COL, LEGEND_END_COL, 0, 1, 0, 0);
  } else {
    // The page on the screen waits for a key again (back from a sub-menu
    // that ran at once or was empty): its keys are shown, also where a
    // password or a question took the message rows meanwhile.
    lay_out_legend();
  }

  // Unlike a sub-menu, the main menu has no level to fall back to, so the problem is reported here
  // and the loop carries on. The told flag keeps later reloads from repeating the message.
  if (depth == 0 && loop.loaded == 0 && !loop.main_menu_unreadable_told) {
    loop.main_menu_unreadable_told = true;
    if (report_file_problem(UNREADABLE_FILE, program_path(PATH_MENU_FILE)) == KEY_IDLE_TIMEOUT)
      loop.last_result = KEY_IDLE_TIMEOUT;
  }

  // The main menu shows its highlight unless the run-at-once state is 1. A sub-menu shows it only
  // in state 0 when it waits for a key; a page that runs at once just gets its current item set,
  // with nothing drawn.
  if (depth == 0) {
    if (loop.run_at_once_state != 1) {
      loop.event.current_item = level.selection;
      draw_item(loop, level.selection, 1);
    }
  } else if (loop.run_at_once_state == 0 && !loop.runs_at_once) {
    loop.event.current_item = level.selection;
    draw_item(loop, level.selection, 1);
  } else if (loop.runs_at_once) {
    loop.event.current_item = level.selection;
  }
  loop.reload = 0;
}

// ---- Wait part ----------------------------------------------------------

void wait_for_key(MenuLoop& loop) {
  MenuScreen& s = menu_screen();
  InputEvent& event = loop.event;
  const bool load_failed = loop.loaded == 0 && menu_depth() > 0;
  if (loop.last_result == KEY_IDLE_TIMEOUT || load_failed) {
    if (loop.last_result == KEY_IDLE_TIMEOUT) {
      event.code = KEY_IDLE_TIMEOUT;
    } else {
      // A sub-menu link that leads nowhere readable is left as with Esc.
      const int answer = report_file_problem(UNREADABLE_FILE, program_path(PATH_MENU_FILE));
      event.code = answer == KEY_IDLE_TIMEOUT ? KEY_IDLE_TIMEOUT : KEY_ESC;
    }
  } else if (menu_depth() > 0 && loop.runs_at_once) {
    // The step reads the code left from the pass before, so event.code must not be cleared ahead
    // of this call. The next state is kept for the following pass.
    const RunAtOnceStep step = run_at_once_step(loop.run_at_once_state, loop.option_count, event.code);
    if (step.beep) beep();
    event.code = step.code;
    loop.run_at_once_state = step.next_state;
  } else {
    // Once a page really waits for the user, the run-at-once sequence is over, and later pages
    // start from state 0.
    loop.run_at_once_flag = 0;
    loop.run_at_once_state = 0;
    // The highlight run_form starts from must be on the screen: a dialog
    // that refused may have taken it away.
    if (is_option_item(event.current_item)) draw_item(loop, event.current_item, 1);
    // The item travels in its own variable because the event goes to the same call; copying it
    // back afterwards lets final_item decide the current item.
    int final_item = event.current_item;
    run_form(s.form, final_item, loop.run_options, ExitKeyList{}, event);
    event.current_item = final_item;
  }
  // Only numbers below 0 or past the options are corrected. With options 10 to 29, item 30 becomes
  // 10, while item 4 stays as it is.
  if (event.current_item >= s.end_option || event.current_item < 0) event.current_item = s.first_option;
  if (event.previous_item >= s.end_option || event.previous_item < 0) event.previous_item = s.first_option;
}

// ---- Dispatch ------------------------------------------------------------

void on_escape(MenuLoop& loop) {
  unhighlight(loop);
  if (menu_depth() == 0) {
    beep();
  } else {
    leave_level(loop);
  }
}

// The current item goes back to the previous one, so the highlight returns to where it was before
// F1. A time-out in the help viewer reaches the next wait through last_result.
void on_help(MenuLoop& loop) {
  clear_message_rows();
  const int result = show_help(SHELL_HELP_FILE, menu_depth() == 0 ? MAIN_MENU_HELP_PAGE : SUB_MENU_HELP_PAGE, 0);
  loop.event.current_item = loop.event.previous_item;
  lay_out_legend();
  loop.last_result = result;
}

void on_maintenance(MenuLoop& loop) {
  MenuScreen& s = menu_screen();
  unhighlight(loop);
  const int result = check_maintenance_password(user(), loop.event, MAINTENANCE_ACTIVITY,
                                                text_of(config().maintenance_password), 0);
  // Any result but 0 keeps the user in the menu. Only a time-out is passed on, and wait_for_key
  // draws the highlight again.
  if (result != 0) {
    if (result == KEY_IDLE_TIMEOUT) loop.last_result = result;
    return;
  }
  // The menu file is closed and the form freed before control goes to the other program.
  // legend_built is cleared with them, since it vouches for a form that no longer exists.
  close_handle(s.menu_handle);
  free_form(s.form);
  loop.legend_built = false;
  const char* target = (component_flags().first & COMPONENT_SETUP) ? "KVSETUP.EXE" : "KVUSAGE.EXE";
  chain_program(user(), frame_state().mouse_present, frame_state().d_value, CALLER_SHELL, target);
}

void on_system_information(MenuLoop& loop) {
  unhighlight(loop);
  const uint16_t clock = config().idle_timers_active;
  config().idle_timers_active = 0;
  const uint16_t result = call_show_system_information();
  draw_screen_frame("", SCREEN_FRAME_LAYOUT, 0);
  // The information screens and the new frame have covered the menu, so no page counts as drawn.
  // This makes show_page lay out a waiting page again, even when the level has not changed.
  loop.drawn_page = -1;
  if (result == KEY_F10) set_menu_level(0);
  if (result == KEY_IDLE_TIMEOUT) {
    log_off(loop);
  } else {
    // The clock line stops while the screens cover it, not for good.
    config().idle_timers_active = clock;
  }
  loop.reload = 1;
}

// Whether the dialog was accepted or not, the names are trimmed, the clock is restored and the
// page is loaded again. After a time-out that reload still happens first, and the wait that
// follows logs off.
void on_project(MenuLoop& loop) {
  unhighlight(loop);
  const uint16_t clock = config().idle_timers_active;
  config().idle_timers_active = 0;
  clear_message_rows();
  const int accepted = call_project_id_dialog(user(), "Project Id");
  if (accepted == 1 && (config().log_on_flags & (LOG_ON_SHOW_USER | LOG_ON_SHOW_PROJECT))) draw_status_line();
  if (accepted == KEY_IDLE_TIMEOUT) loop.last_result = KEY_IDLE_TIMEOUT;
  trim_user_names();
  config().idle_timers_active = clock;
  loop.reload = 1;
}

// Result 0 returns to the main menu and a time-out is kept for the next wait. With any other
// result the level stays, and exit_to_dos decides through reload whether the page is loaded again.
void on_exit(MenuLoop& loop) {
  MenuScreen& s = menu_screen();
  unhighlight(loop);
  int reload = loop.reload;
  const int result = exit_to_dos(user(), loop.event, s.path, reload);
  loop.reload = reload;
  if (result == 0) {
    go_to_main_menu(loop);
  } else if (result == KEY_IDLE_TIMEOUT) {
    loop.last_result = result;
  }
}

void on_option_help(MenuLoop& loop) {
  MenuScreen& s = menu_screen();
  loop.event.current_item = loop.event.previous_item;
  const int item = loop.event.current_item;
  remember_selection(loop, item);
  const FormItem* field = get_form_item(s.form, item);
  const MenuLine* line = s.options.line(item);
  // Help needs an option with a bound line and a positive hint, and the highlight bar switched on;
  // otherwise the key only beeps.
  if (field != nullptr && line != nullptr && field->hint > 0 && highlight_bar()) {
    clear_message_rows();
    const int result = call_show_option_help(user(), *line);
    if (result == 0) {
      beep();
      message_box(HELP_ERROR, MB_CANCEL_ONLY, 0, 0, 0, nullptr);
    }
    lay_out_legend();
    if (result == KEY_IDLE_TIMEOUT) loop.last_result = result;
  } else {
    beep();
  }
}

// Works from the previous item, where the highlight stood before the key. With options 10 to 15
// visible and the highlight on 12, End moves it to 15; a second End finds it there already,
// redraws it and beeps. Without navigation the key just beeps.
void on_home_or_end(MenuLoop& loop, bool home) {
  const int target = home ? loop.first_visible : loop.last_visible;
  const int previous = loop.event.previous_item;
  if ((loop.run_options & FORM_NO_NAVIGATION) == 0 && previous != target) {
    draw_item(loop, previous, 0);
    draw_item(loop, target, 1);
    loop.event.current_item = target;
  } else {
    draw_item(loop, previous, 1);
    loop.event.current_item = previous;
    beep();
  }
}

// Takes each code dispatch does not name. run_selection may change the level path and reload
// itself, so the depth is read again only after it returns.
void on_option(MenuLoop& loop) {
  MenuScreen& s = menu_screen();
  remember_selection(loop, loop.event.current_item);
  int reload = loop.reload;
  const int result = run_selection(user(), loop.event, reload, loop.option_count, loop.counts, s.form, s.options,
                                   s.path, loop.cycle, loop.run_at_once_state);
  loop.reload = reload;
  loop.last_result = result;
  loop.redraw = 1;
  if (result == SELECTION_CANCELLED) {
    lay_out_legend();
  } else if (result == SELECTION_REFUSED || result == KEY_ESC) {
    if (menu_depth() == 0) {
      lay_out_legend();
    } else {
      if (result == KEY_ESC) loop.redraw = 0;
      // Esc goes up a level, and so does a refusal on a page with fewer than two options, where
      // there is nothing else to choose. A refusal on a page with two or more options stays on
      // that page and loads it again.
      if (result == KEY_ESC || loop.option_count < 2) set_menu_level(menu_depth() - 1);
      loop.reload = 1;
      loop.event.current_item = s.level().selection;
    }
  }
}

void dispatch(MenuLoop& loop) {
  switch (loop.event.code) {
    case KEY_ESC: on_escape(loop); break;
    case KEY_F1: on_help(loop); break;
    case KEY_F2: on_maintenance(loop); break;
    case KEY_F3: on_system_information(loop); break;
    case KEY_F4: on_project(loop); break;
    case KEY_F5:
      // F5 removes the highlight and then shares the log-off path with the automatic time-out.
      unhighlight(loop);
      [[fallthrough]];
    case KEY_IDLE_TIMEOUT:
      config().idle_timers_active = 0;
      log_off(loop);
      break;
    case KEY_F10: on_exit(loop); break;
    case KEY_ALT_H: on_option_help(loop); break;
    case KEY_HOME: on_home_or_end(loop, true); break;
    case KEY_END: on_home_or_end(loop, false); break;
    // A click on nothing chooses nothing.
    case KEY_MOUSE_OUTSIDE: break;
    default: on_option(loop); break;
  }
}

}  // namespace

// Prepares the loop before its first pass. Without the highlight bar, navigation is switched off
// for the form engine, which on_home_or_end also respects. A start below the main menu sets the
// run-at-once flag for the page it returns to.
void start_menu_loop(MenuLoop& loop, bool frame_drawn) {
  ConfigRecord& cfg = config();
  loop.run_options = FORM_HOT_KEY_CYCLE;
  if ((cfg.display_flags & DISPLAY_HIGHLIGHT_BAR) == 0) loop.run_options |= FORM_NO_NAVIGATION;
  if (menu_depth() != 0) loop.run_at_once_flag = 1;
  if (cfg.auto_log_off_time != 0) cfg.log_on_flags |= LOG_ON_LOGGED_ON;
  init_input_event(loop.event, frame_state().mouse_present);
  // Hands these two functions to the shell hooks, so code elsewhere in the shell can clear the
  // message rows or bring back the legend without knowing this loop.
  shell_hooks().clear_message_rows = clear_message_rows;
  shell_hooks().lay_out_legend = lay_out_legend;
  if (!frame_drawn) draw_screen_frame("", SCREEN_FRAME_LAYOUT, 0);
}

void run_menu_pass(MenuLoop& loop) {
  if (loop.reload) show_page(loop);
  wait_for_key(loop);
  dispatch(loop);
}

void run_menu_loop(MenuLoop& loop) {
  for (;;) run_menu_pass(loop);
}

void log_off(MenuLoop& loop) {
  UserRecord& u = user();
  ConfigRecord& cfg = config();
  if (cfg.log_on_flags & (LOG_ON_USAGE_TRACKING | LOG_ON_USER_NAME | LOG_ON_PROJECT_ID)) {
    // The event is written while the user record still holds the signed-on user; clearing it first
    // would lose who logged off.
    write_log_off_event(u);
    clear_signed_on_user(u);
  }
  if (!text_of(cfg.log_off_command).empty() || (component_flags().second & COMPONENT_LOGOFF_BATCH)) {
    // Ends the program when MAIN.BAT is written; otherwise the menu goes on.
    write_launch_batch(u, nullptr, menu_screen().path, LOG_OFF_BATCH);
  } else if ((component_flags().first & COMPONENT_LOGO) || (cfg.log_on_flags & (LOG_ON_USER_NAME | LOG_ON_PROJECT_ID))) {
    call_show_logo_and_log_on(u);
    loop.drawn_page = -1;
  }
  go_to_main_menu(loop);
  // wait_for_key tests last_result before anything else, so a time-out left here would log off
  // again on each following pass.
  loop.last_result = 0;
  loop.event.code = 0;
  // Switches the idle work back on after dispatch or the F3 handler set it to 0. For this reason
  // on_system_information does not restore its saved value after a log-off.
  cfg.idle_timers_active = 3;
}

}  // namespace kv

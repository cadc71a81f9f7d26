// The logo and log-on screen and the log-on's user and project steps.

#include "shell/log_on.h"

#include <string>

#include "common/components.h"
#include "common/frame_state.h"
#include "common/valid_names_file.h"
#include "shell/cursor_shape.h"
#include "shell/idle_timers.h"
#include "shell/logo.h"
#include "shell/menu_loop_hooks.h"
#include "shell/screen_blanking.h"
#include "toolkit/frames.h"
#include "toolkit/input_event.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/bios_services.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/display_adapter.h"
#include "toolkit/lowlevel/mouse_services.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/video_mode.h"
#include "toolkit/lowlevel/video_state.h"
#include "usagelog/event_log.h"
#include "usagelog/event_record.h"
#include "usagelog/usage_records.h"

namespace kv {

namespace {

// The logo display the log-on screen uses, unless a test puts another one.
LogoHooks default_logo_hooks() {
  LogoHooks hooks;
  hooks.show_logo = [](uint8_t adapter, uint8_t second_adapter, std::string& name, int& state,
                       int& second_state, std::string_view directory) {
    show_logo(adapter, second_adapter, name, state, second_state, directory);
  };
  hooks.restore_text_display = [](int state, int second_state) { restore_text_display(state, second_state); };
  return hooks;
}

LogoHooks g_logo_hooks = default_logo_hooks();

// The "/D" value of a batch loop in which a log-on screen has been shown.
constexpr uint16_t D_VALUE_LOGGED_ON = 4;
constexpr int CELL_PIXELS = 8;

bool mouse_in_use() { return input_state().use_mouse != 0; }

bool tracking() { return (config().log_on_flags & LOG_ON_USAGE_TRACKING) != 0; }

void record_exception(const UserRecord& user, uint16_t code) {
  EventRecord record;
  build_event_record(record, user, code);
  append_event_record(record, EXCEPTION_LOG_NAME);
}

void confine_pointer(int top, int bottom, int left, int right) {
  set_mouse_y_range(top * CELL_PIXELS, bottom * CELL_PIXELS + CELL_PIXELS - 1);
  set_mouse_x_range(left * CELL_PIXELS, right * CELL_PIXELS + CELL_PIXELS - 1);
}

// A log-on without a checked name works with the menu of the program
// directory.
void use_program_directory_menu() {
  ProgramPaths& paths = frame_state().paths;
  const std::string& dir = paths[PATH_PROGRAM_DIRECTORY];
  paths[PATH_CONFIG_FILE] = dir + "\\MENU.CNF";
  paths[PATH_MENU_FILE] = dir + "\\MENU.DAT";
}

enum class Step { Accepted, Failed, Restart };

Step user_step(UserRecord& user, ValidNameList& list, int& first_box) {
  const uint16_t flags = config().log_on_flags;
  set_text(user.user_name, "");
  read_log_on_list(list, VALID_USERS);
  first_box = 1;
  for (;;) {
    std::string name;
    int index = -1;
    const int r = enter_log_on_item(name, "User Name", first_box, list, ENTRY_USER_NAME, index);
    if (r == ENTRY_FAILED && tracking()) {
      set_text(user.user_name, DENIED_NAME);
      record_exception(user, EVENT_INVALID_USER);
    }
    if (r != ENTRY_ACCEPTED) return Step::Failed;
    set_text(user.user_name, name);
    if ((flags & LOG_ON_VALIDATE_USERS) == 0) use_program_directory_menu();
    const bool asks_password = index >= 0 && list.count > 0 && (flags & LOG_ON_VALIDATE_USERS) &&
                               !entry_password(list.table.entries[static_cast<size_t>(index)]).empty();
    if (!asks_password) return Step::Accepted;
    std::string password;
    first_box = 1;
    const int p = enter_log_on_item(password, "User Name Password", first_box, list,
                                    ENTRY_USER_PASSWORD, index);
    if (p == ENTRY_ACCEPTED) return Step::Accepted;
    if (p == ENTRY_FAILED && tracking()) record_exception(user, EVENT_INVALID_USER_PASSWORD);
    // Back to the user name, in the box that is up.
  }
}

Step project_step(UserRecord& user, ValidNameList& list, int& first_box) {
  const uint16_t flags = config().log_on_flags;
  set_text(user.project_id, "");
  read_log_on_list(list, VALID_PROJECTS);
  for (;;) {
    std::string id;
    int index = -1;
    first_box = 1;
    const int r = enter_log_on_item(id, "Project Id", first_box, list, ENTRY_PROJECT_ID, index);
    if (r == ENTRY_FAILED && tracking()) {
      set_text(user.project_id, DENIED_NAME);
      record_exception(user, EVENT_INVALID_PROJECT);
    }
    if (r != ENTRY_ACCEPTED) return (flags & LOG_ON_USER_NAME) ? Step::Restart : Step::Failed;
    set_text(user.project_id, id);
    const bool asks_password = index >= 0 && list.count > 0 && (flags & LOG_ON_VALIDATE_PROJECTS) &&
                               !entry_password(list.table.entries[static_cast<size_t>(index)]).empty();
    if (!asks_password) return Step::Accepted;
    std::string password;
    first_box = 1;
    const int p = enter_log_on_item(password, "Project Id Password", first_box, list,
                                    ENTRY_PROJECT_PASSWORD, index);
    if (p == ENTRY_ACCEPTED) return Step::Accepted;
    if (p == ENTRY_FAILED && tracking()) record_exception(user, EVENT_INVALID_PROJECT_PASSWORD);
  }
}

// Waits for any key or click over the logo, with the keyboard emptied
// before and after, so nothing typed at the logo reaches the log-on.
void wait_over_logo() {
  flush_keyboard();
  InputEvent event;
  init_input_event(event, input_state().use_mouse);
  while (poll_input(event) == 0) {
  }
  flush_keyboard();
}

void show_logo_round(std::string& logo_name, uint8_t& second_adapter) {
  LogoHooks& hooks = g_logo_hooks;
  if (!hooks.show_logo) return;
  int state = -3, second_state = -3;
  const VideoState& v = video_state();
  hooks.show_logo(v.adapter, second_adapter, logo_name, state, second_state,
                  frame_state().paths[PATH_DATA_DIRECTORY]);
  // A second display nothing was done for is left alone from now on.
  if (second_state == -3) second_adapter = 0;
  if (state < LOGO_TEXT_MODE) return;
  IdleState& idle = idle_state();
  idle.logo_display_code = state;
  wait_over_logo();
  if (hooks.restore_text_display) hooks.restore_text_display(state, second_state);
  idle.logo_display_code = LOGO_TEXT_MODE;
}

// The shape the cursor has when it shows. A cursor the screen has hidden
// reads back as the hidden shape; putting that back after the logo would
// hide the cursor of every later field, so the shape it had before it was
// hidden is taken instead (the start-up shape when none is known).
void shown_cursor_shape(int& start, int& end) {
  get_cursor_shape(start, end);
  const auto hidden = [](int s, int e) { return (s & 0x20) != 0 || (s & 0x1F) > (e & 0x1F); };
  if (!hidden(start, end)) return;
  const VideoState& v = video_state();
  const int before_start = v.hidden_cursor_lines >> 8, before_end = v.hidden_cursor_lines & 0xFF;
  if (v.hidden_cursor_lines != 0 && !hidden(before_start, before_end)) {
    start = before_start;
    end = before_end;
  } else {
    start = v.startup_cursor_start;
    end = v.startup_cursor_end;
  }
}

// The screen layer starts afresh after a logo may have changed the mode;
// what the program found at its start stays, for its exit.
void reinitialise_screen() {
  VideoState& v = video_state();
  const int mode = v.startup_mode, columns = v.startup_columns;
  const int cursor_start = v.startup_cursor_start, cursor_end = v.startup_cursor_end;
  init_screen();
  v.startup_mode = mode;
  v.startup_columns = columns;
  v.startup_cursor_start = cursor_start;
  v.startup_cursor_end = cursor_end;
}

}  // namespace

LogoHooks& logo_hooks() { return g_logo_hooks; }

void reset_logo_hooks() { g_logo_hooks = default_logo_hooks(); }

int log_on(UserRecord& user) {
  const uint16_t flags = config().log_on_flags;
  ValidNameList list;
  if (mouse_in_use()) set_mouse_position(user.pointer_x, user.pointer_y);
  int first_box = 1;
  for (;;) {
    if (flags & LOG_ON_USER_NAME) {
      if (user_step(user, list, first_box) != Step::Accepted) return 0;
    }
    if (flags & LOG_ON_PROJECT_ID) {
      const Step s = project_step(user, list, first_box);
      if (s == Step::Restart) continue;
      if (s == Step::Failed) return 0;
    }
    break;
  }
  if (tracking() && (flags & LOG_ON_LOG_TIMES)) {
    EventRecord record;
    build_event_record(record, user, EVENT_USER_LOG_ON);
    append_event_record(record, LOG_IN_OUT_LOG_NAME);
  }
  return 1;
}

int show_logo_and_log_on(UserRecord& user) {
  ConfigRecord& cfg = config();
  int cursor_start = 0, cursor_end = 0;
  shown_cursor_shape(cursor_start, cursor_end);
  cfg.idle_timers_active = 0;
  input_state().idle_hook = [](InputEvent& event) { call_check_idle_timers(event); };
  if (mouse_in_use()) {
    int x = 0, y = 0, left = 0, right = 0;
    get_mouse_state(x, y, left, right);
    user.pointer_x = static_cast<uint16_t>(x);
    user.pointer_y = static_cast<uint16_t>(y);
  }
  FrameState& frame = frame_state();
  if (frame.d_value == 0) frame.d_value = D_VALUE_LOGGED_ON;

  cfg.log_on_flags &= static_cast<uint16_t>(~LOG_ON_LOGGED_ON);
  VideoState& v = video_state();
  identify_display_adapter(v.adapter, v.second_adapter, v.display_type,
                           (cfg.display_options & DISPLAY_OPTION_COLOR) ? 1 : 0);
  uint8_t second_adapter = v.second_adapter;

  InputEvent restart;
  restart.code = KEY_RESTART_IDLE_TIMERS;
  if (input_state().idle_hook) input_state().idle_hook(restart);

  const bool log_on_configured = (cfg.log_on_flags & (LOG_ON_USER_NAME | LOG_ON_PROJECT_ID)) != 0;
  const bool logo_installed = (component_flags().first & COMPONENT_LOGO) != 0;
  if (logo_installed || log_on_configured) {
    // The logo's file name is chosen on the first round and tried first
    // on the later ones.
    std::string logo_name;
    for (;;) {
      set_border_colour(0);
      if (cfg.display_flags & DISPLAY_LOGO) show_logo_round(logo_name, second_adapter);
      reinitialise_screen();
      set_cursor_shape(cursor_start, cursor_end);
      set_blink(0);
      draw_screen_frame("", 0, 0);
      if (mouse_in_use()) {
        confine_pointer(0, 24, 0, 79);
        confine_pointer(1, 23, 2, 77);
      }
      if (!log_on_configured || log_on(user) == 1) break;
    }
  }
  cfg.log_on_flags |= LOG_ON_LOGGED_ON;
  cfg.idle_timers_active = IDLE_TIMERS_ON;
  return 1;
}

}  // namespace kv

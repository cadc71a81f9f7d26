#include "shell/run_selection.h"

#include <algorithm>
#include <string>

#include "common/break_handling.h"
#include "common/data_file.h"
#include "common/user_file.h"
#include "common/frame_state.h"
#include "common/program_frame.h"
#include "common/program_paths.h"
#include "platform/crt.h"
#include "platform/dos.h"
#include "shell/launch_batch.h"
#include "shell/shell_hooks.h"
#include "shell/write_failure.h"
#include "toolkit/form_draw.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/message_box.h"
#include "usagelog/event_log.h"
#include "usagelog/usage_log_file.h"
#include "usagelog/usage_records.h"
#include "shell/shell_strings.h"

namespace kv {

namespace {

constexpr std::string_view INVALID_ACTIVITY = "Invalid";
constexpr std::string_view PROJECT_ITEM = "Project Id";
constexpr int OPTION_PASSWORD_LENGTH = 16;



bool usage_tracking() { return (config().log_on_flags & LOG_ON_USAGE_TRACKING) != 0; }

void write_exception(const UserRecord& user, uint16_t event_code) {
  EventRecord record{};
  build_event_record(record, user, event_code);
  append_event_record(record, EXCEPTION_LOG_NAME);
}

// Begins the usage record of an activity; one that cannot be written is
// reported, and the activity goes on unrecorded. The key that closed the
// report, or 0.
int begin_record(UserRecord& user, std::string_view command, std::string_view activity) {
  DataHandle handle = CLOSED_HANDLE;
  const int result = begin_usage_record(handle, command, activity, user.usage_record_number);
  close_handle(handle);
  if (result == WRITE_DONE) return 0;
  return report_write_failure(result, usage_log_path(configured_usage_log_name()));
}

// What a run changes before the program ends, as it was before its
// MAIN.BAT was written, so that a run that cannot go ahead is taken back.
struct RunBefore {
  UserRecord user;
  int break_mode = BREAK_MODE_RESTORE;
  LaunchState launch;
};

RunBefore state_before_run(const UserRecord& user) { return {user, break_restore_mode(), launch_state()}; }

// The run does not go ahead: MAIN.BAT keeps only its first two lines, so
// its body never runs; its level file goes; the usage record begun for it
// is taken off the log again; the user record and the break hand-over are
// as before.
void take_back_run(UserRecord& user, const MenuLine& line, const RunBefore& before) {
  write_main_batch({});
  if ((line.option_word & OPTION_RETURN_TO_SUB_MENU) != 0) {
    crt::unlink(level_file_name(program_path(PATH_TEMP_DIRECTORY), user));
  }
  if (user.usage_record_number != before.user.usage_record_number && user.usage_record_number != 0) {
    DataHandle handle = CLOSED_HANDLE;
    withdraw_usage_record(handle, user.usage_record_number);
    close_handle(handle);
  }
  user = before.user;
  set_break_restore_mode(before.break_mode);
  launch_state() = before.launch;
}

// The usage record's command: what follows the first "BATCH" of the
// command (the batch file it calls), else the whole command.
std::string usage_command_word(std::string_view command) {
  const std::string upper = upper_case(std::string(command));
  const size_t batch = upper.find("BATCH");
  if (batch == std::string::npos) return trim_blanks(command);
  return trim_blanks(command.substr(batch + 5));
}

// Ends the program for the run, once its usage record is begun and the
// user record is saved. Without the user record the next start would come
// back to the wrong menu, leave the usage record open and, after a run
// with log-off, skip the log-on: a run whose user record cannot be saved
// is taken back and reported (SELECTION_REFUSED or KEY_IDLE_TIMEOUT).
// shutdown_screen saves the same record again; should that fail, this one
// stays.
int launch(UserRecord& user, Form& form, const MenuLine& line, const std::string& title, const RunBefore& before) {
  user.activity = {};
  set_text(user.activity, title);
  if (user.meter_present == 0 && usage_tracking()) {
    const int key =
        begin_record(user, usage_command_word(trim_blanks(text_of(line.command).substr(0, COMMAND_LENGTH))), title);
    if (key == KEY_IDLE_TIMEOUT) {
      take_back_run(user, line, before);
      return KEY_IDLE_TIMEOUT;
    }
  }
  const int saved = save_user_record(program_path(PATH_PROGRAM_DRIVE), program_path(PATH_PROGRAM_FOLDER), user);
  if (saved != WRITE_DONE) {
    const std::string file = user_file_name(program_path(PATH_PROGRAM_DRIVE), program_path(PATH_PROGRAM_FOLDER), user);
    take_back_run(user, line, before);
    return report_write_failure(saved, file) == KEY_IDLE_TIMEOUT ? KEY_IDLE_TIMEOUT : SELECTION_REFUSED;
  }
  free_form(form);
  shutdown_screen(user, mouse_in_use());
  call_hand_over_to_meter(user, METER_LAUNCH, (line.option_word & OPTION_DISABLE_BREAK) != 0);
  dos::terminate(0);
}

int report_level_file_failure(int written, const UserRecord& user) {
  const int code = report_write_failure(written == BATCH_LEVEL_NO_SPACE ? WRITE_DISK_FULL : WRITE_FAILED,
                                        level_file_name(program_path(PATH_TEMP_DIRECTORY), user));
  return code == KEY_IDLE_TIMEOUT ? KEY_IDLE_TIMEOUT : SELECTION_REFUSED;
}

// MAIN.BAT could not be written: the user is told and stays in the menu,
// so the last run's body never runs again by mistake.
int report_batch_not_created() {
  error_beep(1, 1);
  const std::string text =
      crt::format("%s\n%s.", "Error creating batch file", program_path(PATH_MAIN_BATCH).c_str());
  const int code = message_box(text, MB_OK, 0, 0, 0, nullptr);
  return code == KEY_IDLE_TIMEOUT ? KEY_IDLE_TIMEOUT : SELECTION_REFUSED;
}

int report_unsafe_name() {
  error_beep(1, 1);
  const int code = message_box("The user name or project ID cannot\ngo into the command of this option.", MB_OK,
                               0, 0, 0, nullptr);
  return code == KEY_IDLE_TIMEOUT ? KEY_IDLE_TIMEOUT : SELECTION_REFUSED;
}

}  // namespace

int run_selection(UserRecord& user, InputEvent& event, int& reload, int option_count, const HotLetterCounts& counts,
                  Form& form, const MenuOptionFields& options, std::span<MenuPathEntry> menu_path,
                  HotLetterCycle& cycle, int& run_at_once_state) {
  if (menu_path.empty()) return SELECTION_NOTHING;
  const int depth = std::min<int>(menu_depth(), static_cast<int>(menu_path.size()) - 1);
  MenuPathEntry& level = menu_path[static_cast<size_t>(depth)];

  if ((config().display_flags & DISPLAY_MNEMONICS) != 0 && run_at_once_state == 0) {
    if (cycle_hot_letter(event, level, counts, cycle, form, options) == 1) return SELECTION_REDISPLAY;
  }

  const MenuLine* line = options.line(event.current_item);
  const std::string description = line != nullptr ? trim_blanks(text_of(line->description)) : std::string();
  if (description.empty()) {
    error_beep(1, 1);
    return SELECTION_REDISPLAY;
  }

  const std::string password = trim_trailing_blanks(text_of(line->password).substr(0, OPTION_PASSWORD_LENGTH));
  if (!password.empty()) {
    call_clear_message_rows();
    const int answer = call_ask_password(password, description, OPTION_PASSWORD_LENGTH);
    if (answer == KEY_IDLE_TIMEOUT) return KEY_IDLE_TIMEOUT;
    if (answer != 0) {
      if (answer != KEY_ESC && usage_tracking()) write_exception(user, EVENT_BAD_OPTION_PASSWORD);
      call_lay_out_legend();
      return answer == KEY_ESC ? SELECTION_REFUSED : SELECTION_REDISPLAY;
    }
  }

  if ((line->option_word & OPTION_SUB_MENU) != 0) {
    // The path holds the main menu and five sub-menu levels.
    if (static_cast<size_t>(depth) + 1 >= menu_path.size()) {
      error_beep(1, 1);
      return SELECTION_REDISPLAY;
    }
    MenuPathEntry& entered = menu_path[static_cast<size_t>(depth) + 1];
    clear_menu_path_entry(entered);
    entered.page_key = static_cast<int32_t>(line->target);
    entered.position = 0;
    entered.selection = -1;
    entered.title = upper_case(description);
    set_menu_depth(static_cast<uint8_t>(depth + 1));
    reload = 1;
    run_at_once_state = 0;
    cycle = HotLetterCycle{};
    return SELECTION_REDISPLAY;
  }

  // Programs are started from sub-menus only.
  if (depth == 0) {
    error_beep(1, 1);
    return SELECTION_NOTHING;
  }

  const std::string command = trim_blanks(text_of(line->command).substr(0, COMMAND_LENGTH));
  if (command.empty() && (line->option_word & OPTION_CUSTOM_APP) == 0) {
    error_beep(1, 1);
    cycle.last_item = level.selection;
    return SELECTION_REDISPLAY;
  }

  const std::string title = trim_blanks(text_of(line->description).substr(0, TITLE_LENGTH));
  const int item = event.current_item;
  if (option_count > 1) draw_form_item(form, item, 0, 0);

  if ((config().detection_flags & DETECTION_CHECK_PROGRAMS) != 0) {
    const int check = call_check_program_before_launch(title, *line, user);
    if (check == KEY_IDLE_TIMEOUT) return KEY_IDLE_TIMEOUT;
    if (check != 0) return SELECTION_REFUSED;
  }

  call_clear_message_rows();
  if ((line->option_word & OPTION_CHANGE_PROJECT) != 0) {
    // The automatic log-off at the project dialog signs the user off; it
    // never lets the application run.
    const int project = call_project_id_dialog(user, PROJECT_ITEM);
    if (project == KEY_IDLE_TIMEOUT) return KEY_IDLE_TIMEOUT;
    if (project != 1) return SELECTION_REFUSED;
  }

  const RunBefore before = state_before_run(user);
  const int written = write_launch_batch(user, line, menu_path, LAUNCH_BATCH);
  switch (written) {
    case BATCH_WRITTEN:
      return launch(user, form, *line, title, before);
    case BATCH_NOT_CREATED:
      return report_batch_not_created();
    case BATCH_UNSAFE_NAME:
      return report_unsafe_name();
    case BATCH_LEVEL_NOT_WRITTEN:
    case BATCH_LEVEL_NO_SPACE:
      return report_level_file_failure(written, user);
    case BATCH_CANCELLED:
      if (option_count > 1) {
        draw_form_item(form, item, 1, 0);
        return SELECTION_CANCELLED;
      }
      return KEY_ESC;
    case KEY_IDLE_TIMEOUT:
      return KEY_IDLE_TIMEOUT;
    default:
      return SELECTION_NOTHING;
  }
}

int check_maintenance_password(UserRecord& user, InputEvent& event, std::string_view activity,
                               std::string_view stored, int row_switch) {
  if (row_switch >= 0) call_clear_message_rows();
  const std::string password = trim_trailing_blanks(std::string(stored));
  const int answer = call_ask_password(password, activity, OPTION_PASSWORD_LENGTH);
  switch (answer) {
    case 0:
      if (usage_tracking()) begin_record(user, "", activity);
      return 0;
    case KEY_IDLE_TIMEOUT:
      event.code = KEY_IDLE_TIMEOUT;
      return KEY_IDLE_TIMEOUT;
    case KEY_ESC:
      if (row_switch >= 0) call_lay_out_legend();
      return KEY_ESC;
    default:
      if (usage_tracking()) {
        set_text(user.project_state, DENIED_NAME);
        begin_record(user, "", INVALID_ACTIVITY);
      }
      if (row_switch >= 0) call_lay_out_legend();
      return 1;
  }
}

}  // namespace kv

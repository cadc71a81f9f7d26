#include "shell/shell_main.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "common/components.h"
#include "common/config_file.h"
#include "common/critical_error.h"
#include "common/frame_state.h"
#include "common/program_frame.h"
#include "common/program_paths.h"
#include "platform/dos.h"
#include "shell/file_messages.h"
#include "shell/log_on_hooks.h"
#include "shell/menu_loop_hooks.h"
#include "shell/menu_screen.h"
#include "shell/shell_hooks.h"
#include "shell/shell_strings.h"
#include "shell/signed_on_user.h"
#include "shell/system_info.h"
#include "shell/write_failure.h"
#include "toolkit/help_viewer.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/message_box.h"
#include "usagelog/usage_log_check.h"
#include "usagelog/usage_log_file.h"
#include "usagelog/usage_log_frame.h"
#include "usagelog/usage_records.h"

namespace kv {

namespace {

constexpr int USAGE_MESSAGE_ROW = 23;
constexpr std::string_view INVALID_LOG = "Current Log File Is Not Valid.\nUsage Tracking Will Be Turned Off.";

int usage_message_box(std::string_view text, int kind) { return message_box(text, kind, 0, 0, 0, nullptr); }

// The numeric value of KV as the run-time's atoi reads it.
uint16_t numeric_value(const std::string& text) {
  return static_cast<uint16_t>(std::atoi(text.c_str()));
}

// The usage log of this installation is checked (created when missing, an
// older one offered for conversion). True when it can be used. A log whose
// contents are not a usable log switches the tracking off for good; one
// that only cannot be written (a read-only file or folder) is reported and
// goes untracked for this start only, so MENU.CNF keeps the tracking for
// when the log can be written again.
bool usage_log_ready(UserRecord& u) {
  ConfigRecord& cfg = config();
  uint32_t record_count = 0;
  std::string log_name = configured_usage_log_name();
  uint16_t version = 0;
  const int checked =
      check_usage_log(record_count, log_name, true, true, true, USAGE_MESSAGE_ROW, false, version);
  if (checked == USAGE_LOG_USABLE) return true;
  cfg.log_on_flags &= static_cast<uint16_t>(~LOG_ON_USAGE_TRACKING);
  if (usage_log_unwritable(log_name)) {
    report_file_problem(WRITE_FAILED_MESSAGE, usage_log_path(usage_log_base_name(log_name)));
    return false;
  }
  error_beep(1, 1);
  message_box(INVALID_LOG, MB_OK, 0, 0, 0, nullptr);
  write_config(program_path(PATH_CONFIG_FILE), cfg, u.user_number);
  return false;
}

// With a usable log the record of the run that just ended is closed,
// before or after the log-on as the last run asks.
void close_record_around_log_on(UserRecord& u) {
  // The last application logged off after it: its record belongs to the
  // user who ran it, so it is ended before someone else logs on.
  const bool before_log_on = u.close_usage_record != 0;
  if (before_log_on) end_open_usage_record(u.usage_record_number);
  decide_log_on(false, u);
  if (!before_log_on) end_open_usage_record(u.usage_record_number);
}

}  // namespace

void end_open_usage_record(uint32_t number) {
  if (number == 0) return;
  DataHandle handle = CLOSED_HANDLE;
  if (open_usage_log(handle, configured_usage_log_name(), false) != USAGE_LOG_OPEN) return;
  // Only a record not ended yet is ended; one that a deletion of usage
  // records has moved is found below its old number.
  const int ended = end_usage_record(handle, number);
  close_handle(handle);
  if (ended == USAGE_RECORD_NOT_WRITTEN || ended == USAGE_RECORD_NO_SPACE) {
    report_write_failure(ended == USAGE_RECORD_NO_SPACE ? WRITE_DISK_FULL : WRITE_FAILED,
                         usage_log_path(configured_usage_log_name()));
  }
}

void start_shell(int argc, const char* const* argv, MenuLoop& loop) {
  install_log_on_hooks();
  install_critical_error_handler();
  MenuScreen& screen = menu_screen();
  set_menu_depth(0);
  UserRecord& u = user();
  startup(argc, argv, 1, screen.path, u);
  // A title comes back from the level file padded to its field; the
  // description it was made from had its blanks trimmed.
  for (MenuPathEntry& level : screen.path) level.title = trim_trailing_blanks(std::move(level.title));
  start_usage_log(usage_message_box);

  u.meter_present = static_cast<uint8_t>(call_hand_over_to_meter(u, METER_START_UP, false) == 1 ? 1 : 0);
  trim_user_names();

  int frame_drawn = 0;
  if (frame_state().d_value == 0) {
    const std::optional<std::string> kv = dos::get_env("KV");
    if (!kv) {
      // An alarm left unanswered until the automatic log-off goes the
      // log-off way.
      if (call_run_startup_integrity_check(u, frame_drawn) == KEY_IDLE_TIMEOUT) loop.last_result = KEY_IDLE_TIMEOUT;
    } else {
      frame_state().d_value = numeric_value(*kv);
    }
  }

  // The log-on follows whatever became of the usage log: a log that cannot
  // be used turns the tracking off, and the start goes on as one without.
  if ((config().log_on_flags & LOG_ON_USAGE_TRACKING) && usage_log_ready(u)) {
    close_record_around_log_on(u);
  } else {
    const bool force = frame_state().d_value == 0 ||
                       (u.close_usage_record != 0 && (component_flags().first & COMPONENT_LOGO));
    decide_log_on(force, u);
  }

  u.close_usage_record = 0;
  system_info_hooks().show_help = [](std::string_view file, int page) {
    return static_cast<uint16_t>(show_help(file, page, 0));
  };
  input_state().idle_hook = [](InputEvent& event) { call_check_idle_timers(event); };
  start_menu_loop(loop, frame_drawn != 0);
}

void shell_main(int argc, const char* const* argv) {
  MenuLoop loop;
  start_shell(argc, argv, loop);
  run_menu_loop(loop);
}

}  // namespace kv

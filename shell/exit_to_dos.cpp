/*
 * Decides whether the user may leave and, if so, ends the program once the exit batch is on disk.
 * exit_to_dos asks for the password, writes the batch, notes the new activity, saves the user
 * record and then gives up the form and the screen. The order matters: the steps that can still
 * send the user back to the menu come before the ones that end the session. Write failures after
 * the batch are reported but no longer stop the exit.
 */
#include "shell/exit_to_dos.h"

#include <string>
#include <utility>

#include "common/data_file.h"
#include "common/frame_state.h"
#include "common/program_frame.h"
#include "common/program_paths.h"
#include "common/user_file.h"
#include "platform/crt.h"
#include "platform/dos.h"
#include "shell/launch_batch.h"
#include "shell/shell_hooks.h"
#include "shell/write_failure.h"
#include "toolkit/form_context.h"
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

constexpr std::string_view EXIT_ITEM = "Exit";
constexpr int EXIT_PASSWORD_LENGTH = 16;
// The most of EXIT2DOS.TXT's first line that is read.
constexpr size_t EXIT_MESSAGE_LINE_LIMIT = 19;


bool usage_tracking() { return (config().log_on_flags & LOG_ON_USAGE_TRACKING) != 0; }

}  // namespace

// A first line of "menu.bat" with a COMSPEC of "C:\COMMAND.COM" becomes MENU, and C:\MENU.BAT must
// exist. An absent or empty file, an unset COMSPEC or a missing batch file gives no message.
std::optional<std::string> exit_start_message() {
  const std::string path = program_path(PATH_PROGRAM_DRIVE) + program_path(PATH_PROGRAM_FOLDER) + "\\" +
                           std::string(EXIT_MESSAGE_FILE);
  crt::Stream* file = crt::fopen(path, "r");
  if (file == nullptr) return std::nullopt;
  std::string line;
  const bool read = crt::fgets(line, EXIT_MESSAGE_LINE_LIMIT, file);
  crt::fclose(file);
  if (!read) return std::nullopt;
  if (const size_t end = line.find('\n'); end != std::string::npos) line.resize(end);
  std::string name = trim_blanks(line);
  name = upper_case(std::move(name));
  // The extension goes before the name is cut to the 8 characters DOS allows. A line such as
  // ".BAT" leaves nothing and ends in no message.
  if (const size_t dot = name.find('.'); dot != std::string::npos) name.resize(dot);
  if (name.size() > 8) name.resize(8);
  if (name.empty()) return std::nullopt;

  const std::optional<std::string> comspec = dos::get_env("COMSPEC");
  if (!comspec || comspec->empty()) return std::nullopt;
  const std::string batch = crt::format("%c:\\%s.BAT", (*comspec)[0], name.c_str());
  if (crt::access(batch, 0) != 0) return std::nullopt;
  return crt::format("%s '%s' %s", "Type", name.c_str(), "to start Kelvara");
}

int exit_to_dos(UserRecord& user, InputEvent&, std::span<MenuPathEntry>, int& reload) {
  if (menu_depth() != 0) {
    reload = 1;
    return 0;
  }
  call_clear_message_rows();
  const std::string password = trim_blanks(text_of(config().exit_password));
  const int answer = call_ask_password(password, EXIT_ITEM, EXIT_PASSWORD_LENGTH);
  if (answer == KEY_IDLE_TIMEOUT) return KEY_IDLE_TIMEOUT;
  if (answer != 0) {
    // Esc counts as a withdrawal, not as a wrong password, so it is not logged.
    if (answer != KEY_ESC && usage_tracking()) {
      EventRecord record{};
      build_event_record(record, user, EVENT_BAD_EXIT_PASSWORD);
      append_event_record(record, EXCEPTION_LOG_NAME);
    }
    // The message rows were cleared for the prompt, so the legend is laid out again before going
    // back to the menu.
    call_lay_out_legend();
    return KEY_ESC;
  }

  if (write_launch_batch(user, nullptr, {}, EXIT_BATCH) != BATCH_WRITTEN) {
    // Ending now would run the last application's MAIN.BAT again.
    error_beep(1, 1);
    const std::string text =
        crt::format("%s\n%s.", "Error creating batch file", program_path(PATH_MAIN_BATCH).c_str());
    const int code = message_box(text, MB_OK, 0, 0, 0, nullptr);
    call_lay_out_legend();
    return code == KEY_IDLE_TIMEOUT ? KEY_IDLE_TIMEOUT : KEY_ESC;
  }

  // Looked up before the screen is shut down, because shutdown_screen takes the text as its
  // banner; no message becomes an empty one.
  const std::optional<std::string> message = exit_start_message();
  user.activity = {};
  set_text(user.activity, DOS_ACTIVITY);
  // A usage record is begun here only when no meter is present and tracking is on.
  if (user.meter_present == 0 && usage_tracking()) {
    DataHandle handle = CLOSED_HANDLE;
    const int begun = begin_usage_record(handle, "", DOS_ACTIVITY, user.usage_record_number);
    close_handle(handle);
    if (begun != WRITE_DONE) report_write_failure(begun, usage_log_path(configured_usage_log_name()));
  }
  // The user leaves all the same; what the next start will not find is
  // said now, while there is a screen to say it on.
  const std::string& drive = program_path(PATH_PROGRAM_DRIVE);
  const std::string& folder = program_path(PATH_PROGRAM_FOLDER);
  // Saved after the activity was set above, so the user file holds the new one.
  if (const int saved = save_user_record(drive, folder, user); saved != WRITE_DONE) {
    report_write_failure(saved, user_file_name(drive, folder, user));
  }
  if (Form* form = form_context().form; form != nullptr) free_form(*form);
  shutdown_screen(user, mouse_in_use(), message.value_or(std::string()));
  call_hand_over_to_meter(user, METER_ORDINARY_END, false);
  // The program ends here with exit code 0, so this path returns nothing to the caller.
  dos::terminate(0);
}

}  // namespace kv

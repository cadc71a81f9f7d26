/*
 * Composes MAIN.BAT, the batch file through which the shell starts a program and gets control back
 * afterwards. The lines are first collected in a BatchBody, and write_main_batch puts them on disk
 * in one go, so a refusal while they are being collected leaves the old MAIN.BAT alone. For a menu
 * option, put_option_lines adds the command and write_return_lines adds the restart line; the
 * latter may also write the level file that records the user's place in the menus, which must
 * succeed before MAIN.BAT is touched. Batch flags gathered on the way decide about PAUSE, log-off
 * and whether the shell returns at all. The shared launch state remembers that the KV mark has
 * already been written.
 */
#include "shell/launch_batch.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

#include "common/batch_files.h"
#include "common/break_handling.h"
#include "common/command_words.h"
#include "common/data_file.h"
#include "common/frame_state.h"
#include "common/launch_arguments.h"
#include "common/program_frame.h"
#include "common/program_paths.h"
#include "common/replace_text.h"
#include "common/scrambler.h"
#include "platform/crt.h"
#include "platform/dos.h"
#include "shell/custom_batch.h"
#include "shell/shell_hooks.h"
#include "shell/shell_mouse.h"
#include "toolkit/key_filter.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/program_records.h"
#include "usagelog/event_log.h"
#include "usagelog/usage_records.h"
#include "toolkit/lowlevel/string_routines.h"
#include "shell/shell_strings.h"

namespace kv {

namespace {

// Shared by the whole program through launch_state(). Within these routines its KV mark is set
// only after a MAIN.BAT containing the mark was written completely, so a failed attempt leaves the
// mark due.
LaunchState state;




// Lets substitute_batch_words find its words in any case, and refuse an unsuitable name only when
// the line really uses it.
bool contains_ignoring_case(std::string_view text, std::string_view pattern) {
  if (pattern.size() > text.size()) return false;
  for (size_t i = 0; i + pattern.size() <= text.size(); ++i) {
    if (same_text_ignoring_case(text.substr(i, pattern.size()), pattern)) return true;
  }
  return false;
}

// "CD" to a directory as the batch needs it: always from the root, and
// the root itself for an empty one.
std::string cd_line(std::string_view directory) {
  // Batch lines run from whatever directory is current, so a relative name would depend on it:
  // "GAMES" becomes "CD \GAMES", while "\GAMES" is kept as it is.
  if (directory.empty()) return "CD \\";
  if (directory.front() == '\\') return "CD " + std::string(directory);
  return "CD \\" + std::string(directory);
}

// The base name of MAIN.BAT ("MAIN"), as line 2's writer gives it.
std::string main_batch_base() {
  std::string line, base;
  format_batch_line(line, base, LAUNCH_MARKER_ARGUMENT);
  return base;
}

// The lines of an option's run before the way back: the KV mark, the
// drive and directory, the command or the custom application, PAUSE.
int put_option_lines(const MenuLine& line, BatchBody& body, uint16_t& flags, const UserRecord& user, bool kv_mark) {
  if (kv_mark) body.push_back("SET KV=1");
  const std::string& main_batch = program_path(PATH_MAIN_BATCH);
  // A drive line is needed only when the option's drive is not the one MAIN.BAT is on, compared
  // without regard to case. With MAIN.BAT on C:, 'c' adds nothing and 'D' adds "D:". If the path
  // is unknown the line is added to be sure.
  if (line.drive != 0 && (main_batch.empty() || std::toupper(static_cast<unsigned char>(line.drive)) !=
                                                    std::toupper(static_cast<unsigned char>(main_batch[0])))) {
    body.push_back(std::string(1, line.drive) + ":");
  }
  const std::string directory = trim_blanks(text_of(line.directory));
  if (!directory.empty()) body.push_back(cd_line(directory));

  // A custom application supplies its own remaining lines and result, so the command and PAUSE
  // steps below do not apply to it.
  if ((line.option_word & OPTION_CUSTOM_APP) != 0) return write_custom_batch_lines(line, body, flags, user);

  std::string command = trim_blanks(text_of(line.command).substr(0, COMMAND_LENGTH));
  // Must come before the flag tests below, since it also turns the option's bits into batch flags.
  // A refusal ends here, with the body dropped and MAIN.BAT not written.
  if (substitute_batch_words(command, flags, line.option_word, user) != 0) return BATCH_UNSAFE_NAME;
  if (!command.empty()) {
    if ((flags & BATCH_PAUSE) == 0) mark_pause_commands(command, flags);
    body.push_back(command);
  }
  if ((flags & BATCH_PAUSE) != 0) body.push_back("PAUSE");
  return BATCH_WRITTEN;
}

int write_option_batch(UserRecord& user, const MenuLine& line, std::span<MenuPathEntry> menu_path) {
  const bool kv_mark = kv_mark_due();
  BatchBody body;
  uint16_t flags = 0;
  if (const int result = put_option_lines(line, body, flags, user, kv_mark); result != BATCH_WRITTEN) return result;

  // The restart line reads this field, so it has to be changed before the lines are composed. The
  // old value is kept to undo the change if the run does not start.
  const uint8_t had_close_record = user.close_usage_record;
  const bool returns = (flags & BATCH_NO_RETURN) == 0;
  if (returns) {
    // The restart line's "/L" says so too; the next start logs on again.
    if ((flags & BATCH_LOG_OFF) != 0) user.close_usage_record = 1;
    // Without its level file the run would come back to the main menu:
    // it does not start, and MAIN.BAT stays as it was.
    const int levels = write_return_lines(body, menu_path, user, line.option_word, {}, true);
    if (levels != WRITE_DONE) {
      user.close_usage_record = had_close_record;
      return levels == WRITE_DISK_FULL ? BATCH_LEVEL_NO_SPACE : BATCH_LEVEL_NOT_WRITTEN;
    }
  }
  if (!write_main_batch(body)) {
    user.close_usage_record = had_close_record;
    // The level file was written before MAIN.BAT; without the batch file there is no restart to
    // use it, so it is removed again.
    if (returns && (line.option_word & OPTION_RETURN_TO_SUB_MENU) != 0) {
      crt::unlink(level_file_name(program_path(PATH_TEMP_DIRECTORY), user));
    }
    return BATCH_NOT_CREATED;
  }
  if (kv_mark) state.kv_mark_written = true;
  // A run that does not return has no restart line to carry "/L", so the log-off event is recorded
  // here, once MAIN.BAT is known to be written.
  if (!returns && (flags & BATCH_LOG_OFF) != 0) write_log_off_event(user);
  // Ctrl-Break stays off while the application runs: the exit restores
  // Ctrl-C only and hands the saved bytes on to the next start.
  if (user.meter_present == 0 && (line.option_word & OPTION_DISABLE_BREAK) != 0 &&
      (line.option_word & OPTION_EXIT_TO_DOS_AFTER) == 0) {
    user.break_byte = get_break_byte();
    set_break_restore_mode(BREAK_MODE_RESTORE_CTRL_C);
  }
  return BATCH_WRITTEN;
}

// No return lines are added, so the batch loop is not started again from here. With no exit
// command and no KV mark due the body is empty, which is allowed.
int write_exit_batch() {
  const bool kv_mark = kv_mark_due();
  BatchBody body;
  if (kv_mark) body.push_back("SET KV=1");
  const std::string command = trim_blanks(text_of(config().exit_command));
  if (!command.empty()) body.push_back(command);
  if (!write_main_batch(body)) return BATCH_NOT_CREATED;
  if (kv_mark) state.kv_mark_written = true;
  return BATCH_WRITTEN;
}

// Comes back to its caller only when MAIN.BAT could not be written. On success it shuts down the
// screen, calls the meter hand-over and ends the program, so nothing after the call runs.
int write_log_off_batch(UserRecord& user) {
  BatchBody body;
  // The next start is a first start again.
  body.push_back("SET KV=");
  const std::string& shell_directory = program_path(PATH_SHELL_DIRECTORY);
  // Splits the path into drive and directory, as CD alone does not change the current drive:
  // "C:\KV" gives "C:" and "CD \KV", and a bare "C:" gives "CD \".
  if (shell_directory.size() >= 2) body.push_back(shell_directory.substr(0, 2));
  body.push_back(cd_line(shell_directory.size() > 2 ? std::string_view(shell_directory).substr(2) : ""));
  const std::string command = trim_blanks(text_of(config().log_off_command));
  body.push_back(command.empty() ? "LOGOFF" : command);
  if (!write_main_batch(body)) return BATCH_NOT_CREATED;
  shutdown_screen(user, mouse_in_use());
  call_hand_over_to_meter(user, METER_LOG_OFF, false);
  dos::terminate(0);
}

}  // namespace

LaunchState& launch_state() { return state; }

void reset_launch_state() { state = LaunchState{}; }

// The mark is due when KV is not set or its value reads as zero, which includes text that is not a
// number. The state is checked first because the SET line takes effect only when the batch file
// runs, so this process's own environment still lacks it.
bool kv_mark_due() {
  if (state.kv_mark_written) return false;
  const std::optional<std::string> kv = dos::get_env("KV");
  return !kv || std::atoi(kv->c_str()) == 0;
}

std::string batch_user_text(const UserRecord& user) { return trim_trailing_blanks(text_of(user.user_name)); }

std::string batch_project_text(const UserRecord& user) {
  const std::string project = trim_blanks(text_of(user.project_id));
  // An empty project and both placeholder names come out as NO_NAME, so %PROJ% is not replaced by
  // blanks.
  if (project.empty() || same_text_ignoring_case(project, NO_NAME) || same_text_ignoring_case(project, DENIED_NAME)) {
    return std::string(NO_NAME);
  }
  return project;
}

bool is_batch_safe_name(std::string_view text) {
  for (const char c : text) {
    const auto ch = static_cast<uint8_t>(c);
    // The percent sign is ruled out separately, because the command interpreter would take it as
    // the start of a variable or parameter. An empty text passes, as it has no character to object
    // to.
    if (ch == '%' || !is_file_name_char(ch, 0)) return false;
  }
  return true;
}

// A name that is not batch-safe leaves its word in the line and makes the result 1, but the
// remaining replacements and flags are still carried out. The caller must therefore test the
// result before using the line.
int substitute_batch_words(std::string& line, uint16_t& batch_flags, uint16_t option_word, const UserRecord& user) {
  int refused = 0;
  const std::string user_text = batch_user_text(user);
  if (contains_ignoring_case(line, "%USER%")) {
    if (is_batch_safe_name(user_text)) {
      replace_text(line, "%USER%", user_text, BATCH_LINE_LIMIT, 0);
    } else {
      refused = 1;
    }
  }
  const std::string project_text = batch_project_text(user);
  if (contains_ignoring_case(line, "%PROJ%")) {
    if (is_batch_safe_name(project_text)) {
      replace_text(line, "%PROJ%", project_text, BATCH_LINE_LIMIT, 0);
    } else {
      refused = 1;
    }
  }
  replace_text(line, "BATCH ", program_path(PATH_BATCH_CALL_PREFIX), BATCH_LINE_LIMIT, 0);
  if (line.size() > BATCH_LINE_LIMIT) line.resize(BATCH_LINE_LIMIT);
  // Flags are only added, never cleared, so what the caller has already set survives.
  if ((option_word & OPTION_EXIT_TO_DOS_AFTER) != 0) batch_flags |= BATCH_NO_RETURN;
  if ((option_word & OPTION_LOG_OFF_AFTER) != 0) batch_flags |= BATCH_LOG_OFF;
  if ((option_word & OPTION_PAUSE_AFTER) != 0) batch_flags |= BATCH_PAUSE;
  return refused;
}

void mark_pause_commands(std::string_view line, uint16_t& batch_flags) {
  // These commands print their output and end, so without a PAUSE the returning shell would draw
  // over it before it could be read. Only the first word is compared, and only on a line classed
  // as a program.
  static constexpr std::string_view kOutputOnly[] = {"CHKDSK", "TREE", "DIR", "VER", "VOL", "TYPE"};
  std::string first_word, program_word;
  if (classify_command(line, first_word, program_word) != COMMAND_PROGRAM) return;
  for (std::string_view command : kOutputOnly) {
    if (same_text_ignoring_case(first_word, command)) {
      batch_flags |= BATCH_PAUSE;
      return;
    }
  }
}

// With base "MAIN", a value of 2, log-off, depth 1, page key 5, position 3 and selection 4 the
// result is "MAIN /D2 /L /S1/5/3/4". Parts that do not apply are left out altogether.
std::string format_restart_line(std::string_view batch_base, uint16_t d_value, bool log_off, bool levels,
                                int depth, const MenuPathEntry& level) {
  std::string line(batch_base);
  if (d_value != 0) line += crt::format(" /D%d", static_cast<int>(d_value));
  if (log_off) line += " /L";
  if (levels) {
    line += crt::format(" /S%d/%ld/%d/%d", depth, static_cast<long>(level.page_key), static_cast<int>(level.position),
                        static_cast<int>(level.selection));
  }
  return line;
}

int write_level_file(std::span<const MenuPathEntry> menu_path, int depth, const UserRecord& user) {
  const std::string name = level_file_name(program_path(PATH_TEMP_DIRECTORY), user);
  const int handle = crt::open(name, crt::OPEN_WRONLY | crt::OPEN_CREAT | crt::OPEN_TRUNC | crt::OPEN_BINARY);
  if (handle < 0) return crt::last_error() == dos::kDiskFull ? WRITE_DISK_FULL : WRITE_FAILED;
  int result = WRITE_DONE;
  // Writes one record for each level from the main menu down to `depth`, stopping early if the
  // path has fewer entries.
  for (int level = 0; level <= depth && static_cast<size_t>(level) < menu_path.size(); ++level) {
    // Works on a copy, so clearing the first level's title does not change the menu path in
    // memory.
    MenuPathEntry entry = menu_path[static_cast<size_t>(level)];
    if (level == 0) entry.title.clear();
    MenuLevelRecord record = format_menu_level_record(entry);
    scramble_buffer(record, SCRAMBLE_KEY_LEVEL);
    result = write_result(crt::write(handle, record.data(), static_cast<unsigned>(record.size())), record.size());
    if (result != WRITE_DONE) break;
  }
  // The file is closed whatever happened before. A failing close counts as a failed write, but it
  // does not replace an earlier, more exact result such as a full disk.
  if (crt::close(handle) != 0 && result == WRITE_DONE) result = WRITE_FAILED;
  // A file cut short would bring the user back to the wrong level.
  if (result != WRITE_DONE) crt::unlink(name);
  return result;
}

int write_return_lines(BatchBody& body, std::span<const MenuPathEntry> menu_path, UserRecord& user,
                       uint16_t option_word, std::string_view first_line, bool with_options) {
  if (!first_line.empty()) body.emplace_back(first_line);
  body.push_back(program_path(PATH_PROGRAM_DRIVE));
  body.push_back(cd_line(program_path(PATH_PROGRAM_FOLDER)));

  if (mouse_in_use() != 0) {
    int x = 0, y = 0, left = 0, right = 0;
    read_mouse_state(x, y, left, right);
    user.pointer_x = static_cast<uint16_t>(x);
    user.pointer_y = static_cast<uint16_t>(y);
  }
  if ((option_word & OPTION_RESET_MOUSE) == 0) user.reset_mouse = 1;

  // Kept within the path: a menu depth of 3 with two entries gives 1, and an empty path gives -1,
  // which the tests below treat as no level.
  const int depth = std::min<int>(menu_depth(), static_cast<int>(menu_path.size()) - 1);
  const bool options = with_options && option_word != 0;
  const bool levels = options && (option_word & OPTION_RETURN_TO_SUB_MENU) != 0 && depth >= 0;
  // Gives the reference something valid to refer to when there is no level; its values are not
  // printed, since `levels` is then false.
  static const MenuPathEntry kNoLevel{0, 0, -1, ""};
  const MenuPathEntry& level = depth >= 0 ? menu_path[static_cast<size_t>(depth)] : kNoLevel;
  // Without options, or with an option word of 0, the restart line is the bare batch name.
  std::string restart = format_restart_line(main_batch_base(), options ? launch_d_value() : 0,
                                            options && user.close_usage_record == 1, levels, depth, level);
  body.push_back(restart);
  // The end-of-file mark after the last line, as a DOS editor leaves it.
  body.emplace_back(BATCH_END_OF_FILE);

  // Depends on the option word alone, not on `with_options`, so the level file can be written even
  // when the restart line carries no "/S".
  if ((option_word & OPTION_RETURN_TO_SUB_MENU) != 0 && depth >= 0) return write_level_file(menu_path, depth, user);
  return WRITE_DONE;
}

bool write_main_batch(const BatchBody& body) {
  int handle = -1;
  std::string line, base;
  if (write_return_batch(handle, LAUNCH_MARKER_ARGUMENT, line, base, 0, user()) != 0) return false;
  bool whole = true;
  for (const std::string& text : body) {
    // The end-of-file mark goes out as a single byte rather than through write_batch_line, which
    // is for lines of text.
    const bool written = text == BATCH_END_OF_FILE
                             ? crt::write(handle, text.data(), static_cast<unsigned>(text.size())) == 1
                             : write_batch_line(handle, text);
    if (!written) {
      whole = false;
      break;
    }
  }
  // The close stands first in the condition so that it is carried out even after a failed write;
  // the other way round the handle would stay open.
  whole = crt::close(handle) == 0 && whole;
  if (!whole) {
    // Only the first two lines, which restart the shell, may stay.
    if (write_return_batch(handle, LAUNCH_MARKER_ARGUMENT, line, base, 0, user()) == 0) crt::close(handle);
  }
  return whole;
}

// A missing `line` matters only for an option's run, where it counts as cancelled; the other two
// types do not use it.
int write_launch_batch(UserRecord& user, const MenuLine* line, std::span<MenuPathEntry> menu_path, int type) {
  switch (type) {
    case LAUNCH_BATCH:
      if (line == nullptr) return BATCH_CANCELLED;
      return write_option_batch(user, *line, menu_path);
    case LOG_OFF_BATCH:
      return write_log_off_batch(user);
    case EXIT_BATCH:
      return write_exit_batch();
    default:
      return BATCH_CANCELLED;
  }
}

}  // namespace kv

/*
 * Compares files on disk with recorded lengths and check values, asks the user about a difference,
 * and records new values for a file the user accepts. Two hooks lead in: the start-up check goes
 * through the shell's own files and then the system files, and the launch check takes the program
 * of one menu option. Expected values come from the shell itself, the configuration record or the
 * option's menu line; accepted ones go back to the latter two. A progress popup is opened before a
 * comparison, which closes it.
 */
#include "shell/integrity_check.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "common/batch_files.h"
#include "common/command_words.h"
#include "common/components.h"
#include "common/config_file.h"
#include "common/data_file.h"
#include "common/launch_arguments.h"
#include "common/menu_file.h"
#include "common/program_files.h"
#include "common/program_frame.h"
#include "common/program_paths.h"
#include "platform/crt.h"
#include "platform/dos.h"
#include "shell/integrity_dialogs.h"
#include "shell/menu_loop_hooks.h"
#include "shell/menu_screen.h"
#include "shell/shell_hooks.h"
#include "shell/shell_strings.h"
#include "toolkit/frames.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/file_services.h"
#include "toolkit/lowlevel/program_records.h"

namespace kv {

namespace {

// The minimum decides for names of up to 23 characters: COMMAND.COM needs 11 + 8 = 19 columns and
// still gets 31.
constexpr int CHECKING_MIN_WIDTH = 31;
constexpr int CHECKING_NAME_MARGIN = 8;
// Used twice: as the search attribute, and as the mask that picks hidden or system entries out of
// the results.
constexpr int SYSTEM_FILE_SEARCH = dos::kAttrHidden | dos::kAttrSystem;
// The read-only, hidden, system and archive bits together: 01h + 02h + 04h + 20h.
constexpr uint8_t LAST_FILE_ATTRIBUTE = 0x27;
// The system files' check values are kept as 16 bits.
constexpr uint32_t SYSTEM_CHECK_MASK = 0xFFFFu;

// What the shell itself carries, never what the checked file says of
// itself: a replaced KVSETUP could carry a stamp of its own.
BuiltinStatistics default_builtin_source(std::string_view name, std::string_view) {
  // Names are compared exactly, so callers pass the OWN_ constants; any other name gets empty
  // statistics.
  if (name == OWN_SHELL_FILE) return own_statistics();
  if (name == OWN_SETUP_FILE) return carried_statistics(STAMP_SETUP);
  if (name == OWN_USAGE_FILE) return carried_statistics(STAMP_USAGE);
  return {};
}

// Never null: the setter puts the default back when it is given a null source, so callers need no
// test.
BuiltinStatisticsSource builtin_source = default_builtin_source;

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A colon ends the directory part too: both C:\DOS\COMMAND.COM and C:COMMAND.COM give COMMAND.COM.
std::string file_name_of(std::string_view path) {
  const size_t slash = path.find_last_of("\\:");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

int checking_width(std::string_view name) {
  return std::max(CHECKING_MIN_WIDTH, static_cast<int>(name.size()) + CHECKING_NAME_MARGIN);
}

bool all_blocks_level() { return (config().detection_flags & DETECTION_ALL_BLOCKS) != 0; }

// One of the three system files of the configuration.
class SystemFileCheck {
 public:
  // Keeps references, so the caller's drawn flag and user record must outlive the object.
  SystemFileCheck(int& drawn, UserRecord& user) : drawn_(drawn), user_(user) {}

  // `index` 0 is the command interpreter, 1 and 2 the hidden system files.
  int check(size_t index, std::string_view path, std::string_view name) {
    ConfigRecord& cfg = config();
    // A recorded length of 0 means nothing is recorded yet: the file's present state is taken as
    // the reference and passes without a comparison.
    const uint32_t length = cfg.system_file_lengths[index];
    if (length == 0) {
      record(index, path, name);
      return SYSTEM_FILES_PASSED;
    }
    // A hidden system file recorded with nothing to compare.
    if (index > 0 && length == 1) return SYSTEM_FILES_PASSED;
    const FileStatistics recorded{length, cfg.system_file_first_checks[index], cfg.system_file_all_checks[index]};
    PopupBox box;
    // The popup is shown under the same condition that hands its address to the comparison, which
    // then closes it.
    if (all_blocks_level()) show_checking_integrity(name, checking_width(name), box, drawn_);
    // The mask cuts both sides to the 16 bits the configuration can hold; a computed 0001ABCDh
    // matches a recorded ABCDh.
    const int level = compare_file_statistics(path, recorded, all_blocks_level() ? &box : nullptr, SYSTEM_CHECK_MASK);
    if (level == 0) return SYSTEM_FILES_PASSED;
    const int answer = ask_failed_detection(level, name, "", ALARM_CONTINUE, user_);
    // Passed on as it is, so that the caller can tell an idle timeout from a refusal.
    if (answer == KEY_IDLE_TIMEOUT) return KEY_IDLE_TIMEOUT;
    if (answer != ALARM_ACCEPTED) return SYSTEM_FILES_REFUSED;
    // The user accepted the changed file, so its present values become the reference for the next
    // start.
    record(index, path, name);
    return SYSTEM_FILES_PASSED;
  }

  bool recorded_any() const { return recorded_; }

 private:
  // Computes the file's current statistics and puts them into the configuration record in memory
  // only; check_system_files writes the record to disk.
  void record(size_t index, std::string_view path, std::string_view name) {
    FileStatistics s;
    resave_file_statistics(path, crt::format("%s: %s", "File", std::string(name).c_str()), s, drawn_);
    // Length 1 marks a hidden system file that gave no length. With 0 it would count as never
    // recorded and be recorded anew at each start.
    if (index > 0 && s.file_length == 0) s.file_length = 1;
    ConfigRecord& cfg = config();
    cfg.system_file_lengths[index] = s.file_length;
    cfg.system_file_first_checks[index] = static_cast<uint16_t>(s.first_block_check & SYSTEM_CHECK_MASK);
    cfg.system_file_all_checks[index] = static_cast<uint16_t>(s.all_blocks_check & SYSTEM_CHECK_MASK);
    recorded_ = true;
  }

  int& drawn_;
  UserRecord& user_;
  bool recorded_ = false;
};

// The first two entries of the drive's root that carry the hidden or
// system attribute (the search also gives plain files, which are passed
// over), up to an entry whose attribute byte is no file's.
std::vector<std::string> hidden_system_files(char drive) {
  // At most two names, because the configuration has entries 1 and 2 for them. A plain file with
  // attribute 20h is skipped, one with 27h is kept.
  std::vector<std::string> names;
  FindData found;
  const std::string pattern = crt::format("%c:\\*.*", drive);
  for (int rc = find_first_file(pattern, SYSTEM_FILE_SEARCH, found); rc == 0 && names.size() < 2;
       rc = find_next_file(found)) {
    if (found.attribute > LAST_FILE_ATTRIBUTE) break;
    if ((found.attribute & SYSTEM_FILE_SEARCH) == 0) continue;
    names.push_back(found_name(found));
  }
  return names;
}

int hook_startup_check(UserRecord& user, int& drawn) { return run_startup_integrity_check(user, drawn); }

// The hook's answer is 0 when the program may run.
int hook_launch_check(std::string_view title, const MenuLine& line, UserRecord& user) {
  // Turns the answer round: 1 (may run) becomes 0, and 0 becomes 1. The idle timeout must be
  // picked out first, or it would look like a refusal.
  const int result = check_program_before_launch(title, line, user);
  if (result == KEY_IDLE_TIMEOUT) return KEY_IDLE_TIMEOUT;
  return result == 1 ? 0 : 1;
}

void write_pages(DataHandle handle, MenuPage& first, MenuPage& second) {
  write_menu_page(handle, first);
  // The second buffer is written only when it holds the page the first one links to; otherwise it
  // belongs to something else.
  if (first.second_page != 0 && second.page_offset == first.second_page) write_menu_page(handle, second);
}

// The line is not one of the shell's page buffers: every page of MENU.DAT
// that holds an option just like it gets the new statistics.
int store_in_file(const MenuLine& line, const FileStatistics& statistics) {
  DataHandle handle = CLOSED_HANDLE;
  if (open_data_file(handle, program_path(PATH_MENU_FILE), DATA_FILE_FLAGS, DATA_FILE_SIGNATURE, 0) !=
      DATA_FILE_OPEN) {
    close_handle(handle);
    return 0;
  }
  int written = 0;
  const long length = menu_file_length(handle);
  // Offsets count from 0 without the file header, so the bound adds the header size; an incomplete
  // page at the end is left alone.
  for (long offset = 0; offset + static_cast<long>(MENU_PAGE_SIZE) + MENU_FILE_HEADER_SIZE <= length;
       offset += static_cast<long>(MENU_PAGE_SIZE)) {
    MenuPage page;
    page.page_offset = static_cast<uint32_t>(offset);
    if (read_menu_page(handle, page) != static_cast<int>(MENU_PAGE_SIZE) || page.page_state != PAGE_IN_USE) continue;
    bool changed = false;
    for (MenuLine& l : page.lines) {
      if (l == line) {
        l.file_statistics = statistics;
        changed = true;
      }
    }
    // The result is 1 as soon as one changed page has been written in full.
    if (changed && write_menu_page(handle, page) == static_cast<int>(MENU_PAGE_SIZE)) written = 1;
  }
  close_handle(handle);
  return written;
}

}  // namespace

void set_builtin_statistics_source(BuiltinStatisticsSource source) {
  builtin_source = source != nullptr ? source : default_builtin_source;
}

BuiltinStatistics expected_builtin_statistics(std::string_view name, std::string_view path) {
  return builtin_source(name, path);
}

// Goes from the cheapest test to the dearest and returns the first level that differs, or 0. A
// recorded length of 5000 against 5200 now ends at the length level, with no check values
// compared. The length is compared whatever the flags say, and a file that can't be read counts as
// different at the step that failed. The caller's popup is closed on each outcome.
int compare_file_statistics(std::string_view path, const FileStatistics& recorded, PopupBox* box,
                            uint32_t check_mask) {
  const uint16_t flags = config().detection_flags;
  const int progress_row = box != nullptr ? checking_progress_row(*box) : 0;
  FileStatistics now;
  int level = 0;
  if (file_statistics(path, now.file_length, now.first_block_check, now.all_blocks_check, STATISTICS_LENGTH,
                      progress_row) != 0 ||
      now.file_length != recorded.file_length) {
    // The all-blocks flag includes the first-block test, so a change near the start is found
    // before the whole file is read.
    level = DETECT_LEVEL_LENGTH;
  } else if ((flags & (DETECTION_FIRST_BLOCK | DETECTION_ALL_BLOCKS)) != 0) {
    if (file_statistics(path, now.file_length, now.first_block_check, now.all_blocks_check, STATISTICS_FIRST_BLOCK,
                        progress_row) != 0 ||
        (now.first_block_check & check_mask) != (recorded.first_block_check & check_mask)) {
      level = DETECT_LEVEL_FIRST_BLOCK;
    } else if ((flags & DETECTION_ALL_BLOCKS) != 0 &&
               (file_statistics(path, now.file_length, now.first_block_check, now.all_blocks_check,
                                STATISTICS_ALL_BLOCKS, progress_row) != 0 ||
                (now.all_blocks_check & check_mask) != (recorded.all_blocks_check & check_mask))) {
      level = DETECT_LEVEL_ALL_BLOCKS;
    }
  }
  if (box != nullptr) close_popup(*box, 1);
  return level;
}

// Does not look at the detection flags and compares length and first block only, without a mask.
// The result is 1 for a difference whatever the user answers, even after the file is erased.
int check_against_builtin_statistics(std::string_view path, std::string_view name, const BuiltinStatistics& expected,
                                     int mode, int& drawn, UserRecord& user) {
  FileStatistics now;
  const bool read = file_statistics(path, now.file_length, now.first_block_check, now.all_blocks_check,
                                    STATISTICS_FIRST_BLOCK, 0) == 0;
  const bool length_differs = !read || now.file_length != expected.file_length;
  if (!length_differs && now.first_block_check == expected.first_block_check) return 0;
  // The flag is shared by the start-up checks, so the alarm frame is drawn for the first
  // difference and not again for the next.
  if (drawn == 0) {
    draw_screen_frame("", FRAME_LAYOUT_ALARM, 0);
    drawn = 1;
  }
  const int level = length_differs ? DETECT_LEVEL_LENGTH : DETECT_LEVEL_FIRST_BLOCK;
  if (ask_failed_detection(level, name, "", mode, user) == ALARM_ERASE_FILE) dos::delete_file(path);
  return 1;
}

int check_system_files(int& drawn, UserRecord& user) {
  const std::optional<std::string> comspec = dos::get_env("COMSPEC");
  if (!comspec || comspec->empty()) return SYSTEM_FILES_PASSED;
  // COMSPEC without a drive letter means the current drive: number 2 gives 'A' + 2 = 'C'.
  const char drive = comspec->size() >= 2 && (*comspec)[1] == ':' ? upper((*comspec)[0])
                                                                   : static_cast<char>('A' + dos::current_drive());
  if (drive == 'A') {
    const int ready = ask_insert_diskette(drive, "DOS");
    if (ready == KEY_IDLE_TIMEOUT) return KEY_IDLE_TIMEOUT;
    // Without the DOS diskette there is nothing to compare, and the check counts as passed.
    if (ready == 0) return SYSTEM_FILES_PASSED;
  }

  SystemFileCheck files(drawn, user);
  int result = files.check(0, *comspec, file_name_of(*comspec));
  if (result == SYSTEM_FILES_PASSED) {
    const std::vector<std::string> names = hidden_system_files(drive);
    // When the mark is the first name found, neither hidden file is checked.
    if (names.empty() || names.front() != SKIP_SYSTEM_FILES_MARK) {
      for (size_t i = 0; i < names.size() && result == SYSTEM_FILES_PASSED; ++i) {
        // Index 0 is the command interpreter, so names[0] goes with configuration entry 1. The
        // loop stops at the first file that does not pass.
        result = files.check(i + 1, crt::format("%c:\\%s", drive, names[i].c_str()), names[i]);
      }
    }
  }
  // Written once after the last check, and also when a later file was refused, so values recorded
  // before that are kept.
  if (files.recorded_any()) write_config(program_path(PATH_CONFIG_FILE), config(), user.user_number);
  return result;
}

int run_startup_integrity_check(UserRecord& user, int& drawn) {
  hide_cursor();
  bool failed = false;
  // Collects failures instead of stopping, so one bad file does not keep the others from being
  // checked.
  const auto check_own = [&](std::string_view name) {
    const std::string path = join_path(program_path(PATH_SHELL_DIRECTORY), name);
    if (check_against_builtin_statistics(path, name, expected_builtin_statistics(name, path), ALARM_ERASE, drawn,
                                         user) != 0) {
      failed = true;
    }
  };
  check_own(OWN_SHELL_FILE);
  // Optional programs are checked only when their component bit is set; otherwise their absence
  // would raise an alarm.
  if ((component_flags().first & COMPONENT_SETUP) != 0) check_own(OWN_SETUP_FILE);
  if ((component_flags().first & COMPONENT_USAGE) != 0) check_own(OWN_USAGE_FILE);

  int result = 0;
  if (config().detection_flags != 0) {
    const int system = check_system_files(drawn, user);
    if (system == SYSTEM_FILES_REFUSED) failed = true;
    if (system == KEY_IDLE_TIMEOUT) result = KEY_IDLE_TIMEOUT;
  }

  // A failure goes before an idle timeout: the program ends here even if the timeout was noted
  // above.
  if (failed) {
    // The batch loop ends at the DOS prompt: MAIN.BAT keeps only the two
    // lines that would start the shell again.
    int handle = -1;
    std::string line;
    std::string base;
    if (write_return_batch(handle, LAUNCH_MARKER_ARGUMENT, line, base, 0, user) == 0) crt::close(handle);
    shutdown_screen(user, mouse_in_use());
    dos::terminate(0);
  }
  return result;
}

// Returns 1 to run the program, 0 to hold it back, or KEY_IDLE_TIMEOUT. Whatever can't be compared
// is let through: sub-menus, custom applications, options without recorded statistics and commands
// that aren't programs.
int check_program_before_launch(std::string_view title, const MenuLine& line, UserRecord& user) {
  if ((config().detection_flags & DETECTION_CHECK_PROGRAMS) == 0) return 1;
  if ((line.option_word & (OPTION_SUB_MENU | OPTION_CUSTOM_APP)) != 0) return 1;
  if (line.file_statistics.file_length == 0) return 1;

  std::string program;
  std::string keyword_program;
  if (classify_command(trim_blanks(text_of(line.command)), program, keyword_program) != COMMAND_PROGRAM) return 1;

  const char drive = upper(line.drive);
  if (drive == 'A' || drive == 'B') {
    const int ready = ask_insert_diskette(drive, program);
    if (ready != 1) return ready == KEY_IDLE_TIMEOUT ? KEY_IDLE_TIMEOUT : 0;
  }

  std::string path;
  // The option's own drive and directory come first; the search path is tried only when they don't
  // have the program.
  int kind = find_program_file(drive, trim_blanks(text_of(line.directory)), program, "", path, FIND_WITH_NAME);
  if (kind == PROGRAM_NOT_FOUND) kind = search_path(program, path);
  // Only programs DOS loads itself are compared; a batch file is text the
  // interpreter reads.
  if (kind != PROGRAM_COM && kind != PROGRAM_EXE) return 1;
  const std::string name = split_file_name(path).base + (kind == PROGRAM_COM ? ".COM" : ".EXE");

  // Starts at 1 because the menu is already on the screen; 0 stands for no frame drawn yet.
  int drawn = 1;
  PopupBox box;
  if (all_blocks_level()) show_checking_integrity(name, checking_width(name), box, drawn);
  const int level = compare_file_statistics(path, line.file_statistics, all_blocks_level() ? &box : nullptr);
  if (level == 0) return 1;

  const int answer = ask_failed_detection(level, name, title, ALARM_CONTINUE_OR_ERASE, user);
  switch (answer) {
    case KEY_IDLE_TIMEOUT:
      return KEY_IDLE_TIMEOUT;
    case ALARM_ACCEPTED: {
      FileStatistics s;
      resave_file_statistics(path, crt::format("%s: %s", "File", name.c_str()), s, drawn);
      // With the new values stored in the option, the next launch compares against the accepted
      // file. The launch goes ahead whether or not they could be stored.
      store_option_statistics(line, s);
      return 1;
    }
    case ALARM_ERASE_FILE:
      dos::delete_file(path);
      return 0;
    default:
      return 0;
  }
}

// Looks for the line by address first, so of two options with equal contents only the one launched
// is changed. A line outside the two page buffers is matched by contents in the menu file instead.
int store_option_statistics(const MenuLine& line, const FileStatistics& statistics) {
  MenuScreen& screen = menu_screen();
  for (MenuPage* page : {&screen.first_page, &screen.second_page}) {
    for (MenuLine& l : page->lines) {
      if (&l != &line) continue;
      l.file_statistics = statistics;
      DataHandle handle = screen.menu_handle;
      // An already open menu file is borrowed and left open; only a handle opened here is closed
      // here.
      const bool own_handle = handle == CLOSED_HANDLE;
      if (own_handle &&
          open_data_file(handle, program_path(PATH_MENU_FILE), DATA_FILE_FLAGS, DATA_FILE_SIGNATURE, 0) !=
              DATA_FILE_OPEN) {
        close_handle(handle);
        return 0;
      }
      write_pages(handle, screen.first_page, screen.second_page);
      if (own_handle) close_handle(handle);
      return 1;
    }
  }
  return store_in_file(line, statistics);
}

// Until this has run, the menu loop and the launch code don't reach these checks through their
// hooks.
void install_integrity_check() {
  menu_loop_hooks().run_startup_integrity_check = hook_startup_check;
  shell_hooks().check_program_before_launch = hook_launch_check;
}

}  // namespace kv

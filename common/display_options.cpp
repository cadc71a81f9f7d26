/*
 * Turns command-line words into changes of the display word in the user's configuration record.
 * Both parse_display_options and keep_first_start_display_options follow the same path: read the
 * record, let apply_display_option edit a copy of its display word for each argument in turn, and
 * write the record back only when some word matched. A record that cannot be read is replaced by
 * the defaults first, so the edits start from a usable word.
 */
#include "common/display_options.h"

#include <string>

#include "common/config_defaults.h"
#include "common/config_file.h"
#include "common/program_paths.h"
#include "toolkit/lowlevel/string_routines.h"

namespace kv {

namespace {


// The record of `user_number` from MENU.CNF, or the defaults when it
// cannot be read (never an all-zero record: black on black).
void read_config_or_defaults(std::string_view file_name, ConfigRecord& config, uint16_t user_number) {
  if (read_config(file_name, config, user_number) != CONFIG_OK) default_config(config);
}

// The result is a view, not a copy, so it has to be used before the path entry changes.
std::string_view config_file_name() {
  const std::string& name = program_path(PATH_CONFIG_FILE);
  return name.empty() ? CONFIG_FILE_NAME : std::string_view(name);
}

}  // namespace

bool apply_display_option(std::string_view argument, uint16_t& options) {
  for (const DisplayOptionWord& option : DISPLAY_OPTION_WORDS) {
    if (!same_text_ignoring_case(argument, option.word)) continue;
    // Order counts, because each word works on what the earlier ones left: "/BIOS /FAST" ends with
    // the BIOS bit off, "/FAST /BIOS" with it on. A toggle given twice cancels itself.
    switch (option.effect) {
      case DisplayOptionEffect::Set: options = static_cast<uint16_t>(options | option.bits); break;
      case DisplayOptionEffect::Toggle: options = static_cast<uint16_t>(options ^ option.bits); break;
      case DisplayOptionEffect::KeepOnly: options = static_cast<uint16_t>(options & option.bits); break;
    }
    return true;
  }
  return false;
}

bool apply_display_options(int argc, const char* const* argv, uint16_t& options) {
  bool given = false;
  for (int i = 1; i < argc; ++i) {
    if (argv[i] != nullptr && apply_display_option(argv[i], options)) given = true;
  }
  return given;
}

bool is_menu_level_option(std::string_view argument) {
  return argument.size() >= 2 && argument[0] == '/' && (argument[1] == 'S' || argument[1] == 's');
}

void parse_display_options(int argc, const char* const* argv, int shell, std::span<MenuPathEntry> menu_path,
                           const UserRecord& user, ConfigRecord& config) {
  // The path is reset ahead of the argument loop, so that one read back by "/S" is not cleared
  // again.
  set_menu_depth(0);
  if (shell && !menu_path.empty()) {
    clear_menu_path_entry(menu_path[0]);
    menu_path[0].selection = -1;
  }
  read_config_or_defaults(config_file_name(), config, user.user_number);
  uint16_t options = config.display_options;
  bool given = false;
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == nullptr) continue;
    std::string_view argument = argv[i];
    // Display words are tried first because /SNOW and /SCROLL also pass is_menu_level_option and
    // would otherwise be taken for level files.
    if (apply_display_option(argument, options)) {
      given = true;
    } else if (is_menu_level_option(argument)) {
      read_level_file(argument, menu_path, user, program_path(PATH_TEMP_DIRECTORY));
    }
  }
  if (given) {
    config.display_options = options;
    write_config(config_file_name(), config, user.user_number);
  }
}

void keep_first_start_display_options(int argc, const char* const* argv, uint16_t user_number) {
  // Only the result of this trial counts; its bits are thrown away, and without a display word the
  // disk is not touched.
  uint16_t probe = 0;
  if (!apply_display_options(argc, argv, probe)) return;
  // A MENU.CNF this start cannot read is left to the start that follows in
  // the batch loop: that one keeps it aside and says so on its screen,
  // where this one ends without a screen.
  if (is_foreign_config(CONFIG_FILE_NAME)) return;
  ConfigRecord config;
  read_config_or_defaults(CONFIG_FILE_NAME, config, user_number);
  uint16_t options = config.display_options;
  // The words are applied again, now to the stored word, because toggles depend on it: a bit
  // already set goes off here, while the trial, starting from 0, turned it on.
  apply_display_options(argc, argv, options);
  config.display_options = options;
  write_config(CONFIG_FILE_NAME, config, user_number);
}

}  // namespace kv

/*
 * Tells a start made by the system from a first start, and keeps the run's "/D" number.
 * check_launch_marker has to run before launch_d_value is asked, since it stores the number in the
 * frame state. Without a marker it passes control to first_start, which prepares the batch loop
 * and ends the process, so code after the call runs only in a marked start.
 */
#include "common/launch_arguments.h"

#include <string>

#include "common/batch_files.h"
#include "common/console_message.h"
#include "common/display_options.h"
#include "common/frame_state.h"
#include "common/program_paths.h"
#include "common/type_ahead.h"
#include "platform/crt.h"
#include "platform/dos.h"

namespace kv {

namespace {

bool begins_with_d(std::string_view argument) {
  return argument.size() >= 2 && argument[0] == '/' && (argument[1] == 'D' || argument[1] == 'd');
}

[[noreturn]] void first_start(int argc, const char* const* argv, const UserRecord& user) {
  const ProgramPaths& paths = program_paths();
  const std::string& drive = paths[PATH_PROGRAM_DRIVE];
  // Drives count from 0 here, so "C:" selects 2. Drive and directory are set before the steps
  // below, because MENU.CNF is opened in the current directory.
  if (!drive.empty()) dos::select_drive(static_cast<uint8_t>((drive[0] & ~0x20) - 'A'));
  const std::string& folder = paths[PATH_PROGRAM_FOLDER];
  dos::change_directory(folder.empty() ? "\\" : folder);
  keep_first_start_display_options(argc, argv, user.user_number);

  int handle = -1;
  std::string line, base;
  if (write_return_batch(handle, LAUNCH_MARKER_TEXT, line, base, 0, user) == 0) {
    crt::close(handle);
    stuff_keyboard(drive + std::string(MAIN_BATCH_NAME) + "\r");
  } else {
    print_message(crt::format("%s %s.", "Error creating batch file", paths[PATH_MAIN_BATCH].c_str()));
  }
  dos::terminate(0);
}

}  // namespace

bool is_launch_marker(std::string_view argument) {
  return argument == LAUNCH_MARKER || argument == LAUNCH_MARKER_TEXT;
}

uint16_t d_value_of(std::string_view argument) {
  // The start is limited to the length because substr throws when it lies past the end of a
  // shorter argument.
  std::string_view text = argument.substr(std::min<size_t>(2, argument.size()));
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  uint16_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Larger numbers wrap to 16 bits: "/D65537" gives 1, and "/D-1" comes out as 65535.
    value = static_cast<uint16_t>(value * 10 + (text[i] - '0'));
  }
  return negative ? static_cast<uint16_t>(-value) : value;
}

LaunchArguments read_launch_arguments(int argc, const char* const* argv) {
  LaunchArguments found;
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == nullptr) continue;
    std::string_view argument = argv[i];
    if (!found.marker && is_launch_marker(argument)) {
      found.marker = true;
    } else if (begins_with_d(argument)) {
      found.d_value = d_value_of(argument);
    }
  }
  return found;
}

uint16_t launch_d_value() { return frame_state().d_value; }

void check_launch_marker(int argc, const char* const* argv, int, UserRecord& user) {
  // Cleared before first_start can run, so a first start keeps its display options under user
  // number 0.
  user.user_number = 0;
  user.spare_long = 0;
  user.pointer_x = 0;
  user.pointer_y = 0;
  const LaunchArguments found = read_launch_arguments(argc, argv);
  frame_state().d_value = found.d_value;
  if (!found.marker) first_start(argc, argv, user);
}

}  // namespace kv

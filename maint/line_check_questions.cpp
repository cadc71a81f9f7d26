// The questions of the program-line checks about a line's drive and
// directory.

#include <algorithm>
#include <string>

#include "common/path_building.h"
#include "maint/drive_search.h"
#include "maint/editor_frame.h"
#include "maint/maintenance_state.h"
#include "maint/program_line_checks.h"
#include "maint/tree_cache.h"
#include "platform/crt.h"
#include "toolkit/key_codes.h"
#include "toolkit/line_marker.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/message_box.h"

namespace kv {

namespace {

// Screen row handed to the drive selection dialog that opens when the user asks to see the valid
// drives.
constexpr int DRIVE_DIALOG_ROW = 10;
// Code 0xFF shows as a blank in the PC character set but is not the space character, so it pads
// the quoted path on both sides without being an ordinary space.
constexpr char HARD_BLANK = static_cast<char>(0xFF);
constexpr size_t QUOTED_DIRECTORY_LIMIT = 28;

}  // namespace

// Leaves the marker on the screen: both callers erase it at their end, after the last message box
// has closed. The event comes back with its own code, since the zero is needed only while the
// marker is drawn.
void alert_line_problem(MenuEditState& state, InputEvent& event, int old_row) {
  error_beep(1, 0);
  // The marker is drawn only for an event without a code.
  const uint16_t code = event.code;
  event.code = 0;
  show_line_marker(state.form, event, state.marker_item, old_row, state.grid.rows);
  event.code = code;
  draw_editor_frame(state.legend_redraw);
}

// Returns 0 only when a drive from A to Z was picked, and then `drive` holds the new letter and
// `status` is LINE_OK. With any other answer it returns 1 and leaves both as they were.
int ask_valid_drives(MenuEditState& state, InputEvent& event, int old_row, uint16_t& status, char& drive) {
  alert_line_problem(state, event, old_row);
  const std::string text =
      crt::format("%s '%c' %s", "Drive", drive, "is not a valid drive.\n\nDo you want to see the valid drives?");
  int result = 1;
  if (message_box(text, MB_YES_NO, 0, 0, 0, nullptr) == 'Y') {
    InputEvent dialog;
    // The rejected letter goes into the dialog as its event code.
    dialog.code = static_cast<uint16_t>(drive);
    const uint16_t chosen = select_drive_dialog(dialog, DRIVE_DIALOG_ROW, -1);
    if (chosen >= 'A' && chosen <= 'Z') {
      drive = static_cast<char>(chosen);
      status = LINE_OK;
      result = 0;
    }
  }
  erase_line_marker(state.form, state.marker_item);
  return result;
}

// Answering no hands back the caller's `status` unchanged. Answering yes gives LINE_OK once the
// path is made, or LINE_NO_DIRECTORY after the failure message.
uint16_t ask_create_directory(MenuEditState& state, InputEvent& event, int old_row, uint16_t status, char drive,
                              std::span<const char> directory) {
  alert_line_problem(state, event, old_row);
  std::string path{drive, ':'};
  // The search ends at the span's end when there is no zero byte, so a field filled to its last
  // character is read without running past it.
  std::string name(directory.begin(), std::find(directory.begin(), directory.end(), '\0'));
  if (name.size() > QUOTED_DIRECTORY_LIMIT) name.resize(QUOTED_DIRECTORY_LIMIT);
  // Exactly one backslash follows the colon: for drive C both "UTIL" and "\UTIL" give "C:\UTIL",
  // and an empty directory gives "C:\".
  if (name.empty() || name.front() != '\\') path += '\\';
  path += name;
  std::string text(1, HARD_BLANK);
  text += '"';
  text += path;
  text += '"';
  text += HARD_BLANK;
  text += "\nDoes not exist on this drive.\n\nDo you want to create this directory?";
  if (message_box(text, MB_YES_NO, 0, 0, 0, nullptr) == 'Y') {
    // The drive's tree is scanned again at its next browse.
    crt::unlink(tree_cache_path(drive));
    // The bit in memory goes along with the cache file, and before the attempt, so the drive
    // counts as uncached whether or not the directory gets made.
    maintenance_state().tree_cache_drives &= ~tree_cache_drive_bit(drive);
    const int made = make_directory_path(path);
    if (made == MAKE_PATH_CREATED) {
      status = LINE_OK;
    } else {
      sound_error_beep(1, 1);
      message_box(crt::format("%s\n\"%s\"%s", "Unable To Create The Directory", path.c_str(),
                              made == MAKE_PATH_NOT_83 ? "\nIts Names Must Be DOS 8.3 Names." : "."),
                  MB_OK, 0, 0, 0, nullptr);
      status = LINE_NO_DIRECTORY;
    }
  }
  erase_line_marker(state.form, state.marker_item);
  return status;
}

}  // namespace kv

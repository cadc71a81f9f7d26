#pragma once
// The seams between the maintenance menu and its editors and the screens
// and work built apart from them: the Program Configuration screen, the
// utilities, the file statistics of the exit, the sub-menu grid, the
// text editor, and the file browser and program-line checks they call. Each starts as a stand-in: a screen says that it is not
// available in this build and changes nothing; the statistics do nothing.
// The program's entry installs what it links.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/data_file.h"
#include "maint/menu_edit_state.h"
#include "toolkit/input_event.h"
#include "toolkit/lowlevel/config_record.h"

namespace kv {

struct MaintenanceHooks {
  // Edits the copy of the configuration; the key that ended the screen.
  std::function<uint16_t(ConfigRecord& copy)> program_configuration;
  // The utilities menu; the key that ended it.
  std::function<uint16_t()> utilities_menu;
  // Records the file statistics of the menu lines over the open MENU.DAT.
  std::function<void(DataHandle menu_handle)> save_file_statistics;
  // Edits the sub-menu of the line the state's path names last (the state's
  // record); 0, or F10 when the editor was left with it.
  std::function<uint16_t(MenuEditState& state)> edit_sub_menu;
  // Edits the custom application (or, with `help`, the help screen) whose
  // chain starts at `first_record`; sets `empty_target` when the text was
  // left empty. Esc or F10.
  std::function<uint16_t(std::string_view path, uint16_t& first_record, std::string_view title, InputEvent& event,
                         uint8_t& empty_target, std::string_view drive, std::string_view directory, bool help)>
      edit_custom_text;
  // The file browser (see browse_for_file): Esc, F10, or the code of a
  // choice, which fills the arguments and sets bit 0 of `chosen`.
  std::function<uint16_t(std::string* description, char& drive, std::string& directory, std::string& file_name,
                         int extension_set, InputEvent& event, uint8_t& chosen, int flags)>
      browse_for_file;
  // The checks of the grid line the event's previous item belongs to (see
  // check_program_line); always 0.
  std::function<int(MenuEditState& state, InputEvent& event, uint8_t& change_state, int new_row, int old_row)>
      check_program_line;
};

MaintenanceHooks& maintenance_hooks();
// The stand-ins again (for tests).
void reset_maintenance_hooks();

// The box a stand-in shows: "<screen>\nIs Not Available In This Build."
void show_not_available(std::string_view screen);

}  // namespace kv

#pragma once
// The seams between the maintenance menu and its editors and the screens
// and work built apart from them: the Program Configuration screen, the
// utilities, the file statistics of the exit, the sub-menu grid and the
// text editor, the file browser and the checks of a program line. Each
// starts as a stand-in: a screen says that it is not available in this
// build and changes nothing; the statistics do nothing; the browser is
// left at once as with Esc and a line passes unchecked. The program's
// entry installs what it links.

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

  // The file browser. Starts on `drive` (0: where the last call ended) and
  // `directory`, looking for `file_name` when it is given; lists the .BAT,
  // .COM and .EXE files (`extension_set` 0) or the .BAT and .TXT files (1).
  // `flags` bit 0: only a file can be chosen; bit 1: a change of drive
  // does not take the highlighted file along as the name searched for.
  // On a choice bit 0 of `chosen` is set (it is cleared at the start) and
  // the arguments receive it: the drive letter, the directory after the
  // drive with a leading backslash (a lone one for the root), the file name
  // as NAME.EXT (empty when a directory was chosen), and an empty
  // `description` (when one is given) the name of what was chosen. Returns
  // the key that ended it: Esc, F10, or the one that chose.
  std::function<uint16_t(std::string* description, char& drive, std::string& directory, std::string& file_name,
                         int extension_set, InputEvent& event, uint8_t& chosen, int flags)>
      browse_for_file;
  // Checks the line of the sub-menu grid that the event's previous item
  // (the item just left) belongs to, after every run of the grid's form:
  // `state` gives the form, the option grid, the page buffers, the line
  // marker, the MENU.CUS path and `legend_redraw` (set when a question was
  // shown), `change` the grid's change state (bit 0 a field of the line was
  // edited, bit 1 its program is still to be checked, bit 2 the menu has
  // changes), and `new_row` and `old_row` are the lines (0-25) of the
  // current item and of the one before the event. It may change the line's
  // fields, the change state and the event's code (F5 when the line became
  // a custom application). Always 0.
  std::function<int(MenuEditState& state, InputEvent& event, uint8_t& change, int new_row, int old_row)>
      check_program_line;
};

MaintenanceHooks& maintenance_hooks();
// The stand-ins again (for tests).
void reset_maintenance_hooks();

// The box a stand-in shows: "<screen>\nIs Not Available In This Build."
void show_not_available(std::string_view screen);

}  // namespace kv

/*
 * Holds the one table of replaceable screens and jobs and fills every entry with a default, so
 * callers can invoke an entry without testing whether it was installed.
 */
#include "maint/maintenance_hooks.h"

#include <string>

#include "toolkit/message_box.h"

namespace kv {

namespace {

MaintenanceHooks stand_ins() {
  MaintenanceHooks hooks;
  hooks.program_configuration = [](ConfigRecord&) -> uint16_t {
    show_not_available("Program Configuration");
    return 0;
  };
  hooks.utilities_menu = []() -> uint16_t {
    show_not_available("Utilities");
    return 0;
  };
  hooks.save_file_statistics = [](DataHandle) {};
  hooks.edit_sub_menu = [](MenuEditState&) -> uint16_t {
    show_not_available("The Sub-Menu Editor");
    return 0;
  };
  // No text was written: the line is given back as it was before.
  hooks.edit_custom_text = [](std::string_view, uint16_t&, std::string_view, InputEvent&, uint8_t& empty_target,
                              std::string_view, std::string_view, bool help) -> uint16_t {
    show_not_available(help ? "The Help Screen Editor" : "The Custom Application Editor");
    empty_target = help ? EMPTY_TARGET_HELP : EMPTY_TARGET_MENU;
    return 27;
  };
  hooks.browse_for_file = [](std::string*, char&, std::string&, std::string&, int, InputEvent&, uint8_t& chosen,
                             int) -> uint16_t {
    // With chosen at 0 the caller has no choice to read; the drive, directory and file name stay
    // as they were.
    chosen = 0;
    return 27;
  };
  hooks.check_program_line = [](MenuEditState&, InputEvent&, uint8_t&, int, int) { return 0; };
  return hooks;
}

MaintenanceHooks& hooks_instance() {
  // Built on first use, so it does not depend on the order in which other static objects are
  // initialised.
  static MaintenanceHooks hooks = stand_ins();
  return hooks;
}

}  // namespace

MaintenanceHooks& maintenance_hooks() { return hooks_instance(); }

// Overwrites the table in place: references from maintenance_hooks() stay valid, but hooks
// installed earlier are gone.
void reset_maintenance_hooks() { hooks_instance() = stand_ins(); }

void show_not_available(std::string_view screen) {
  message_box(std::string(screen) + "\nIs Not Available In This Build.", MB_OK, 0, 0, 0, nullptr);
}

}  // namespace kv

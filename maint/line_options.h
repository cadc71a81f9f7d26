#pragma once
// The "Options for" pop-up of a menu line (F8 in the menu editors): the
// line's password and the option bits that tell the shell how to run it,
// and the way to its help screen (F3 Edit Help).

#include <cstdint>

#include "common/menu_grid.h"
#include "common/menu_release.h"
#include "maint/menu_edit_state.h"
#include "toolkit/form_item.h"

namespace kv {

// The codes the pop-up's fields answer with when they change. They are
// plain item codes in this program, which has no idle hook; "Log Off After
// Application" has its own, never the code of a click outside the fields
// (KEY_MOUSE_OUTSIDE).
constexpr uint16_t LINE_OPTION_PASSWORD = 0xFF00;
constexpr uint16_t LINE_OPTION_USER_HELP = 0xF700;
constexpr uint16_t LINE_OPTION_DISABLE_BREAK = 0xFA00;
constexpr uint16_t LINE_OPTION_PAUSE = 0xFC00;
constexpr uint16_t LINE_OPTION_LOG_OFF = 0xF400;
constexpr uint16_t LINE_OPTION_EXIT_TO_DOS = 0xFE00;
constexpr uint16_t LINE_OPTION_RETURN = 0xFB00;
constexpr uint16_t LINE_OPTION_CHANGE_PROJECT = 0xF800;
constexpr uint16_t LINE_OPTION_RESET_MOUSE = 0xF500;

constexpr int LINE_PASSWORD_WIDTH = 16;

// The item numbers build_line_options_form gives back.
struct LineOptionItems {
  int password = -1;
  int user_help = -1;
  int exit_to_dos = -1;
  int log_off = -1;
  int return_to_sub_menu = -1;
  int edit_help_key = -1;  // the F3 legend item
  int last_field = -1;
};

// Builds `form` anew: the legend F2 Accept, F3 Edit Help, Esc Cancel and
// hidden F10, Home and End; the password (shown masked) and "User-Defined
// Help"; with `full` the other seven check boxes. Each check box starts
// with its bit.
LineOptionItems build_line_options_form(Form& form, const MenuLineFields& line, bool full);

// Writes the pop-up's values back into the line: the check boxes' bits,
// the password when its field was edited, and "User-Defined Help" set to
// No clears the help bit and queues the help screen for release. 1 when
// the password or the option word changed, else 0.
int store_line_options(Form& form, const LineOptionItems& items, const MenuLineFields& line, ReleaseList& release);

// The pop-up for the line whose first item is `first_item` in the
// editor's form; `grid` is set from the sub-menu grid, where a line that
// is not a sub-menu gets the full form. `line_changed` is set when the
// line changed. The caller's form state is given back as it was. Returns
// Enter, F10, KEY_ACCEPT, Esc or KEY_EDIT_HELP (F3).
uint16_t line_options(MenuEditState& state, int first_item, bool grid, bool& line_changed);

}  // namespace kv

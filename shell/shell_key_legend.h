#pragma once
// The menu screen's form: ten key-legend items (Alt-H, F1 to F5, Esc, F10,
// Home, End) followed by the 26 option fields "A)" to "Z)", built once per
// run; which legend keys a level shows and accepts; and the legend's
// layout on row 22.
//
// The item indexes are fixed whatever the configuration: a level's
// selection is an item index and travels in the level file from one run to
// the next. A key the configuration leaves out keeps its item, with no key
// and hidden for good.

#include <cstdint>

#include "common/menu_grid.h"
#include "toolkit/form_item.h"

namespace kv {

// The item indexes of the legend keys.
constexpr int SHELL_ITEM_ALT_H = 0;
constexpr int SHELL_ITEM_F1 = 1;
constexpr int SHELL_ITEM_F2 = 2;
constexpr int SHELL_ITEM_F3 = 3;
constexpr int SHELL_ITEM_F4 = 4;
constexpr int SHELL_ITEM_F5 = 5;
constexpr int SHELL_ITEM_ESC = 6;
constexpr int SHELL_ITEM_F10 = 7;
constexpr int SHELL_ITEM_HOME = 8;
constexpr int SHELL_ITEM_END = 9;
constexpr int SHELL_LEGEND_ITEMS = 10;
constexpr int SHELL_FORM_ITEMS = SHELL_LEGEND_ITEMS + 26;

// Texts of the legend.
constexpr const char* F2_MAINTENANCE = "Maintenance";
constexpr const char* F2_USAGE = "Usage Tracking";
constexpr const char* F2_SHORT = "Maint";  // when the legend does not fit

// The hidden and unselectable bits a legend field gets.
struct KeyFieldState {
  uint16_t flags = 0;  // ITEM_HIDDEN and ITEM_DISABLED
};

// Builds the form anew: the legend keys present in this configuration
// (the function-key switches, the log-on switches and the installed parts
// decide), then the 26 option fields with both cases of their letter as
// hot keys and the capital as return code; their data is bound once a
// menu is loaded. `first` and `end` get the first option field and one
// past the last; each letter's row of `letters` gets its option field,
// not yet used.
void build_shell_key_legend(Form& form, int& first, int& end, OptionGrid& letters);

// The state of one legend field: hidden and unselectable to start with;
// at a sub-menu a main-menu-only key stays so; otherwise the show bit of
// the function-key switches shows it, and its enable bit (or the switch
// that makes every key selectable) makes it selectable.
void set_key_field_state(KeyFieldState& state, uint16_t show_bit, uint16_t enable_bit, bool main_menu_only);

// Sets the hidden and unselectable bits of every legend item (the items
// before `first_option`) for the current depth; Esc reads "1st Level",
// "2nd Level", ... at a sub-menu, F10 "Exit" at the main menu and "Main
// Menu" below it.
void set_level_keys(Form& form, int first_option);

// Lays out and draws the legend items on row 22; when they do not fit,
// F2 is shortened to "Maint" and they are laid out again.
void lay_out_shell_legend(Form& form, int first_option);

}  // namespace kv

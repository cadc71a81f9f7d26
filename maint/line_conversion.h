#pragma once
// Turning a menu line into a sub-menu or a custom application and back:
// whether the line may be used for what the editor is about to do (with
// the question where it would lose its program), giving it the sub-menu
// page or text chain it needs and entering it on the menu path, and
// turning it back when what it was given came back empty.

#include <cstdint>
#include <string_view>

#include "common/data_file.h"
#include "maint/menu_edit_state.h"

namespace kv {

// Kinds of offer_line_conversion; bit 0 added asks for an automatic title
// when the description is empty.
constexpr int CONVERT_USE = 0;          // the line, which must not be empty
constexpr int CONVERT_AUTO_TITLE = 1;
constexpr int CONVERT_SUB_MENU = 2;     // make it a sub-menu
constexpr int CONVERT_CUSTOM_APP = 4;   // make it a custom application
constexpr int CONVERT_BROWSE = 8;       // the file browser: not for a sub-menu or custom application
constexpr int CONVERT_USE_EMPTY = 16;   // the line, even when empty

// Kind bits of allocate_line_target.
constexpr int TARGET_SUB_MENU = 1;    // a page of MENU.DAT
constexpr int TARGET_CUSTOM_APP = 2;  // a chain of MENU.CUS
constexpr int TARGET_HELP = 4;        // a chain of MENU.KVH

// The automatic titles of a line that had none.
constexpr std::string_view SUB_MENU_TITLE = "Sub-Menu for Option";
constexpr std::string_view CUSTOM_TITLE = "Custom for Option";

// Shows WRITE_FAILED_MESSAGE: a save, an allocation or a write failed.
void report_write_failure();

// The line of the event's previous item, checked for `kind`. Sets the
// state's line and `first_item`; on acceptance the line has been made ready
// (its old sub-menu or custom application queued for release, an
// automatic title written when wanted, the drive and directory cleared).
// On refusal the highlight goes back to the previous item, the error beep
// sounds (with `beep`) and the event's code becomes 0. 1 accepted, 0
// refused.
int offer_line_conversion(MenuEditState& state, int& first_item, int kind, bool beep);

// Gives the line at `first_item` what `kind_bits` asks for, saving the menu
// first when it has changes, and enters it on the menu path: the state's
// record becomes the sub-menu page or chain, its title the line's
// description, its depth one more, and the new path entry holds the menu
// left and the line. A new page or chain is written before the line names
// it. When a write, an allocation or a save fails the user is told, the
// line is left as it was and 0 is returned; else 1.
int allocate_line_target(MenuEditState& state, int first_item, int kind_bits);

// Turns line `line` back after its target came back empty (the state's
// empty-target state: EMPTY_TARGET_HELP for a help screen, anything else
// for a sub-menu or custom application) and saves the menu with the owner
// given; the state is reset. save_menu's result.
int record_line_change(MenuEditState& state, int line, uint32_t owner_record, int owner_line);

}  // namespace kv

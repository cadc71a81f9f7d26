#pragma once
// The Program Configuration screen of KVSETUP: the menu titles and
// greeting, the commands of the exit to DOS and the log-off, the
// file-integrity level, the error beep, the blanking and log-off delays,
// the logo, usage tracking and the log-on rules; F2 leads to the Colors &
// Display screen, F3 and F4 to the valid names, F8 to the passwords.

#include <cstdint>
#include <string_view>

#include "toolkit/lowlevel/config_record.h"

namespace kv {

constexpr std::string_view CONFIGURATION_TITLE = "P R O G R A M   C O N F I G U R A T I O N";
constexpr int CONFIGURATION_HELP_PAGE = 36;

// Edits a working copy of `caller` and returns the key that ended the
// screen: Esc or F10 (the caller ends the maintenance program). Saving
// puts the settings into `caller` and `in_memory` and, with `write`, into
// MENU.CNF, and sets `changed`; while `changed` is set (by this screen or
// the Colors & Display screen, across visits) every leaving writes
// MENU.CNF. A write that fails is shown; F10 then ends the screen as Esc
// does, so that nothing is lost with the program and the next leaving
// tries again.
uint16_t program_configuration(ConfigRecord& caller, ConfigRecord& in_memory, bool& changed, bool write);

}  // namespace kv

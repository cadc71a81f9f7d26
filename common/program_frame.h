#pragma once
// The frame in which KVSHELL, KVSETUP and KVUSAGE run: the start-up every
// one of them calls once at the top of its main routine (after installing
// the critical-error handler), and the shutdown that leaves the screen and
// the machine as they were found.

#include <span>
#include <string_view>

#include "common/menu_path.h"
#include "toolkit/lowlevel/user_record.h"

namespace kv {

// The whole common start-up, in this order: the screen layer; the program
// paths and MAIN.BAT's path; the launch marker and "/D" (a first start ends
// the program here, see check_launch_marker); the data and temporary
// directories; the user record of user 0 (it presets the saved Ctrl-Break
// bytes); the names of MENU.CNF and MENU.DAT; the display options and the
// menu levels of a "/S" return into `menu_path`; the installed parts;
// Ctrl-Break and Ctrl-C off; the configuration record (kv::config(), the
// defaults when MENU.CNF cannot be read); the contrast colour; /SNOW and
// /BIOS; the display; the highlight bar and the idle timers (`shell` 1 for
// KVSHELL, 0 for KVSETUP and KVUSAGE); the mouse when the highlight bar is
// configured.
void startup(int argc, const char* const* argv, int shell, std::span<MenuPathEntry> menu_path, UserRecord& user);

// The last step before a program ends or hands over: the mouse pointer
// hidden, the screen cleared in the user's exit colours (light grey on black
// for 0) with the cursor at the top left, the border black, the break
// restored in `break_restore_mode`, the banner (when not empty) framed at
// the top, blinking and the start-up cursor shape back, the user record
// saved in the program directory, and the paths released.
void shutdown_screen(UserRecord& user, int mouse, std::string_view banner = {});

// A usable mouse was found at start-up and is in use.
int mouse_in_use();

}  // namespace kv

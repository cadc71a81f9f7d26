#pragma once
// KVUSAGE, the usage-tracking program: its start, the main menu
// "U S A G E   T R A C K I N G" with Print Reports, Delete Data and Usage
// Configuration, and the hand-back to KVSETUP or KVSHELL at the end. It is
// reached by a hand-over from KVSETUP or KVSHELL (or inside the batch
// loop); a start without the launch marker ends in the shell, as for
// every program of the system.

#include <cstdint>
#include <string_view>

#include "common/frame_state.h"

namespace kv {

constexpr std::string_view USAGE_MENU_TITLE = "U S A G E   T R A C K I N G";
constexpr std::string_view NO_LOGS_MESSAGE = "Could Not Find Any Usage Log Files";

// The main menu's choices and their codes.
constexpr uint16_t CHOICE_PRINT_REPORTS = 1;
constexpr uint16_t CHOICE_DELETE_DATA = 2;
constexpr uint16_t CHOICE_USAGE_CONFIGURATION = 3;

// The program's main routine; it ends the program.
[[noreturn]] void usage_main(int argc, const char* const* argv);

// KVUSAGE's own critical-error handler: every error goes on to the
// handler that was in place when the program started, whose answer DOS
// gets. Installed before the start-up, for the whole run.
void install_chain_critical_error();

// The program the end hands back to, by the key that ended the menu (Esc
// or F10) and the installed parts: KVSETUP.EXE after Esc, and after F10
// while KVSETUP is not installed (whose load then falls back to the
// shell); KVSHELL.EXE after F10 with KVSETUP installed.
std::string_view hand_back_target(uint16_t key, const ComponentFlags& components);

}  // namespace kv

#pragma once
// The program-wide state of the program frame, in one place so that a test
// can put it back as a program starts: the table of program paths, the
// installed parts of the system, the "/D" value and the depth of the menu
// path, the mouse, and the Ctrl-Break and Ctrl-C state.

#include <array>
#include <cstdint>
#include <string>

#include "platform/memory.h"

namespace kv {

// ---- Program paths ---------------------------------------------------------------

// The entries of `ProgramPaths`.
enum ProgramPath : int {
  PATH_PROGRAM_DIRECTORY = 0,  // "C:\KV"; "C:" for a root
  PATH_SHELL_DIRECTORY = 1,    // KVEXE when it names a directory, else entry 0
  PATH_DATA_DIRECTORY = 2,     // KVDAT when it names a directory, else entry 0
  PATH_PROGRAM_DRIVE = 3,      // "C:"
  PATH_PROGRAM_FOLDER = 4,     // entry 0 without its drive: "\KV", "" for a root
  PATH_BATCH_CALL_PREFIX = 5,  // "Call ", or the interpreter with " /C "
  PATH_MAIN_BATCH = 6,         // entry 0, "\MAIN.BAT"
  PATH_SHELL = 7,              // entry 1, "\KVSHELL.EXE"
  PATH_TEMP_DIRECTORY = 8,     // TMP when it names a directory, else entry 0; then "\"
  PATH_MENU_FILE = 9,          // "MENU.DAT", opened in the current directory
  PATH_CONFIG_FILE = 10,       // "MENU.CNF", opened in the current directory
};
constexpr int PROGRAM_PATH_COUNT = 11;

// The table of paths, built at start-up and released by `free_paths` at
// shutdown; every other part of the system only reads it.
struct ProgramPaths {
  std::array<std::string, PROGRAM_PATH_COUNT> entries{};

  const std::string& operator[](ProgramPath entry) const { return entries[static_cast<size_t>(entry)]; }
  std::string& operator[](ProgramPath entry) { return entries[static_cast<size_t>(entry)]; }
};

// ---- Installed parts ---------------------------------------------------------------

// First byte of `ComponentFlags`.
constexpr uint8_t COMPONENT_SETUP = 0x01;  // KVSETUP.EXE in the shell directory
constexpr uint8_t COMPONENT_LOGO = 0x10;   // a logo file in the data directory
constexpr uint8_t COMPONENT_USAGE = 0x20;  // KVUSAGE.EXE in the shell directory
// Second byte.
constexpr uint8_t COMPONENT_LOGOFF_BATCH = 0x01;  // LOGOFF.BAT in the shell directory

struct ComponentFlags {
  uint8_t first = 0;
  uint8_t second = 0;

  friend bool operator==(const ComponentFlags&, const ComponentFlags&) = default;
};

// ---- Break handling ------------------------------------------------------------------

enum BreakMode : int {
  BREAK_MODE_DISABLE = 0,
  BREAK_MODE_RESTORE = 1,
  // Ctrl-C back, Ctrl-Break left off for the application that runs next.
  BREAK_MODE_RESTORE_CTRL_C = 2,
};

struct BreakState {
  // 1 while the system's own Ctrl-Break and Ctrl-C handling is in place, 0
  // while this program has them disabled.
  int break_state = 1;
  pc::FarPtr saved_ctrl_break_vector = 0;  // int 1Bh as found
  pc::FarPtr saved_ctrl_c_vector = 0;      // int 23h as found
  // The first two bytes of the routine the Ctrl-Break vector pointed to
  // before this run (or an earlier one handed on) took them; 0 = none yet.
  uint16_t saved_break_word = 0;
  // The DOS BREAK flag as found, when it was on (1); 0 otherwise.
  uint8_t dos_break_flag = 0;
  int break_restore_mode = BREAK_MODE_RESTORE;

  // The handler addresses the machine with this serial gave out.
  uint64_t machine_serial = 0;
  pc::FarPtr ignore_ctrl_c_address = 0;
  pc::FarPtr ignore_ctrl_break_address = 0;
  // The exit routine that restores the break on every way out is registered
  // with that machine's run-time.
  bool exit_routine_registered = false;
};

// ---- The whole state -----------------------------------------------------------------------

struct FrameState {
  ProgramPaths paths;
  bool paths_ready = false;  // from start-up step 2 until `free_paths`
  ComponentFlags components;
  // The "/D" value handed on unchanged between the programs; 0 without one.
  uint16_t d_value = 0;
  // Depth of the menu path; 0 = main menu.
  uint8_t menu_depth = 0;
  // A usable mouse was found at start-up and is in use.
  int mouse_present = 0;
  BreakState breaks;
  // The critical-error handler's address and the machine that gave it out.
  uint64_t critical_error_machine = 0;
  pc::FarPtr critical_error_address = 0;
};

FrameState& frame_state();

// Everything back to how a program starts (for tests).
void reset_frame_state();

}  // namespace kv

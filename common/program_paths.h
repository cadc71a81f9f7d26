#pragma once
// The table of program paths (`ProgramPaths`) and the routines that build
// it from the running program's own path and the environment variables
// KVEXE, KVDAT, TMP and COMSPEC. A missing or non-existent KVEXE, KVDAT or
// TMP directory is no error: the program directory takes its place.

#include <optional>
#include <string>
#include <string_view>

#include "common/dos_version.h"
#include "common/frame_state.h"

namespace kv {

// The longest text `join_path` gives.
constexpr size_t JOINED_PATH_LIMIT = 149;
// The longest current directory taken for the program directory.
constexpr size_t CURRENT_DIRECTORY_LIMIT = 60;

constexpr std::string_view SHELL_PROGRAM_NAME = "KVSHELL.EXE";
constexpr std::string_view MAIN_BATCH_NAME = "MAIN.BAT";

// The program's table (the frame's state).
ProgramPaths& program_paths();
// One entry of it.
const std::string& program_path(ProgramPath entry);

// The directory, a backslash when the directory is not empty and a name is
// given, then the name; at most JOINED_PATH_LIMIT characters.
std::string join_path(std::string_view directory, std::string_view name);

// The value of the environment variable `name` without one trailing
// backslash, when it names an existing directory (a search for "*.*" in
// it with the directory attribute finds an entry); else `default_directory`.
// An empty value counts as not set.
std::string env_directory(std::string_view name, std::string_view default_directory);

// The batch call prefix for a DOS version and COMSPEC: "Call " on DOS 3.30
// and later; before that COMSPEC with its extension cut off and " /C ", or
// "Command /C " without COMSPEC, on DOS 2, or for a COMSPEC without any
// period. The extension is cut only when the last period stands after the
// last backslash (a period in a directory name is no extension).
std::string batch_call_prefix(DosVersion version, const std::optional<std::string>& comspec);

// Entries 0, 3, 4, 1, 7 and 5 from the program's own path (argv[0] in DOS
// form). On DOS 2, or when the path holds no drive and backslash, the
// program directory is the current directory of the current drive.
void init_program_paths(std::string_view program_path);
// Entry 6: the MAIN.BAT of the program directory.
void set_main_batch_path();
// Entries 2 and 8.
void init_data_paths();
// Entries 10 and 9: the bare names "MENU.CNF" and "MENU.DAT".
void set_config_name();
void set_menu_name();

// MENU.DAT of the program directory, where the shell reads the menus (the
// data directory holds their texts, not the menus themselves).
std::string program_menu_file();

// Releases every path of the table; none may be used afterwards.
void free_paths();

}  // namespace kv

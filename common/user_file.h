#pragma once
// The .USR user file: the data-file header and the one user record that
// carries the signed-on user from one program of the batch loop to the
// next, scrambled with SCRAMBLE_KEY_USER.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/common_state.h"
#include "common/data_file.h"
#include "toolkit/lowlevel/user_record.h"

namespace kv {

constexpr std::string_view DEFAULT_MENU_NAME = "MENU";
constexpr std::string_view NO_PROJECT = "None";

// The user file of a record: the program drive, the program directory
// without the drive ("" at the root), then "\%05d%03d.USR" of the record's
// `user_number` and `name_suffix` (C:\KV\00000000.USR).
std::string user_file_name(std::string_view drive, std::string_view directory, const UserRecord& record);
// Where a save puts the new record before it takes the user file's name
// (the same name with the extension "US$").
std::string user_save_name(std::string_view drive, std::string_view directory, const UserRecord& record);

// The record of a start without a user file: `menu_name` "MENU",
// `project_state` "None", the numbers given, zeros elsewhere.
UserRecord default_user_record(uint16_t user_number, uint16_t name_suffix);

// Reads the user file that the record's `user_number` and `name_suffix`
// name. 1 with the record replaced by the file's; 0 with the record as it
// was when the file is missing, has another signature or does not hold a
// whole record. While a save is between its two names the record is read
// from the new file.
int read_user_record(std::string_view drive, std::string_view directory, UserRecord& record);

// Saves the record to its user file: the new file is written whole under
// a name of its own in the same folder and only then takes the user
// file's name, so the old record stays until the new one is there. The
// file is 94 bytes with normal attributes. WRITE_DONE, or WRITE_DISK_FULL
// or WRITE_FAILED when the save failed (the old file then stays).
int save_user_record(std::string_view drive, std::string_view directory, const UserRecord& record);
// The same with 1 when saved, else 0.
int write_user_record(std::string_view drive, std::string_view directory, const UserRecord& record);

// Loads the record of user `user_number` at start-up: the user file when
// it can be read, else the defaults (keeping the record's `name_suffix`).
// A saved Ctrl-Break word in the file is handed to the program frame.
void load_user_record(std::string_view drive, std::string_view directory, UserRecord& record,
                      uint16_t user_number);

// Installs the program frame's `set_break_byte`; nullptr does nothing.
void set_break_byte_hook(BreakByteSetter setter);

}  // namespace kv

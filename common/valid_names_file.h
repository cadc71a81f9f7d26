#pragma once
// KV_VALID.LST in the data directory: the data-file header, the table of
// valid user names at offset 6 and the table of valid project IDs at 5856,
// each scrambled as one buffer with SCRAMBLE_KEY_CONFIG. The tables are
// encoded into a buffer of their own, so the caller's table is never left
// scrambled.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/valid_names_table.h"

namespace kv {

constexpr std::string_view VALID_NAMES_FILE_NAME = "KV_VALID.LST";

// Which table of the file.
constexpr int VALID_USERS = 0;
constexpr int VALID_PROJECTS = 1;

// Results of read_valid_list.
constexpr int VALID_LIST_NONE = 0;        // no list: the file, or this table of it, does not exist
constexpr int VALID_LIST_READ = 1;        // the table was read
constexpr int VALID_LIST_UNREADABLE = 2;  // the list exists but cannot be read: trust nobody

// The offset of a table in the file.
constexpr long valid_table_offset(int kind) {
  return 6 + (kind == VALID_PROJECTS ? static_cast<long>(VALID_NAMES_TABLE_SIZE) : 0);
}

// "%s\%s" of the data directory and KV_VALID.LST.
std::string valid_names_path(std::string_view data_directory);

// Reads the table of `kind` from the data directory's KV_VALID.LST (hidden
// or not). VALID_LIST_READ with `table` replaced and `count` the used
// entries. VALID_LIST_NONE when there is no such list: no file, or a file
// that ends after a whole table before this one (only the user table has
// been written). VALID_LIST_UNREADABLE when the file exists but has
// another signature, cannot be opened or read, or breaks off elsewhere.
// `count` is 0 and `table` untouched unless the table was read.
int read_valid_list(std::string_view data_directory, ValidNamesTable& table, uint16_t& count, int kind);

// Writes `table` as the table of `kind`, creating the file when it is
// missing and making a hidden one a normal file. The project table of a
// file without a user table comes with an empty user table before it. 1
// when every write was complete; 0 when something was not written, or the
// file has another signature (it is then left as it is).
int write_valid_list(std::string_view data_directory, const ValidNamesTable& table, int kind);

}  // namespace kv

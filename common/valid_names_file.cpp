/*
 * Loads and stores one whole table of the valid names file at a time, as a plain table in memory
 * and a scrambled buffer on disk. Both directions build the path the same way, open the file
 * through the shared data-file calls with its signature, and close the handle before returning.
 * Reading keeps an absent list apart from one that cannot be read, so callers can treat the two
 * differently.
 */
#include "common/valid_names_file.h"

#include <array>

#include "common/data_file.h"
#include "common/scrambler.h"
#include "platform/crt.h"
#include "platform/dos.h"
#include "toolkit/lowlevel/file_services.h"

namespace kv {

namespace {

// Read-only, hidden, system and plain files.
constexpr int kAnyFile = 0x07;
constexpr int kNormalAttributes = 0;

using TableBytes = std::array<uint8_t, VALID_NAMES_TABLE_SIZE>;

// Checked before any file access, since valid_table_offset gives every kind other than
// VALID_PROJECTS the user table's offset.
bool valid_kind(int kind) { return kind == VALID_USERS || kind == VALID_PROJECTS; }

TableBytes table_to_file_bytes(const ValidNamesTable& table) {
  TableBytes bytes{};
  encode(table, bytes);
  scramble_buffer(bytes, SCRAMBLE_KEY_CONFIG);
  return bytes;
}

}  // namespace

std::string valid_names_path(std::string_view data_directory) {
  return std::string(data_directory) + "\\" + std::string(VALID_NAMES_FILE_NAME);
}

int read_valid_list(std::string_view data_directory, ValidNamesTable& table, uint16_t& count, int kind) {
  count = 0;
  if (!valid_kind(kind)) return VALID_LIST_NONE;
  const std::string path = valid_names_path(data_directory);
  FindData found;
  int search = find_first_file(path, kAnyFile, found);
  if (search == dos::kFileNotFound || search == dos::kPathNotFound || search == dos::kNoMoreFiles) {
    return VALID_LIST_NONE;
  }
  // A search error other than the three above does not prove the file absent, so it must not pass
  // for "no list".
  if (search != 0) return VALID_LIST_UNREADABLE;

  DataHandle handle = CLOSED_HANDLE;
  if (open_data_file(handle, path, DATA_FILE_FLAGS, DATA_FILE_SIGNATURE, 0) != DATA_FILE_OPEN) {
    close_handle(handle);
    return VALID_LIST_UNREADABLE;
  }
  const long offset = valid_table_offset(kind);
  const long length = crt::filelength(handle);
  TableBytes bytes{};
  int got = read_record(handle, bytes, 0, 1, static_cast<int32_t>(offset));
  close_handle(handle);
  if (got != static_cast<int>(bytes.size())) {
    // A file that ends after its last whole table, before this one, has
    // no such list yet (the editor saved only the user names); one that
    // breaks off anywhere else is damaged.
    bool ends_between_tables = length >= static_cast<long>(DATA_FILE_HEADER_SIZE) &&
                               (length - static_cast<long>(DATA_FILE_HEADER_SIZE)) %
                                       static_cast<long>(VALID_NAMES_TABLE_SIZE) == 0;
    // For projects the offset is 5856: a file of 5856 bytes gives 5850 % 5850 = 0 and no list,
    // while one of 3000 leaves 2994 and is unreadable.
    return length <= offset && ends_between_tables ? VALID_LIST_NONE : VALID_LIST_UNREADABLE;
  }

  // The same call with the same key scrambles on writing and restores here; it has to run before
  // the decode.
  scramble_buffer(bytes, SCRAMBLE_KEY_CONFIG);
  table = decode<ValidNamesTable>(bytes);
  count = count_used_entries(table);
  return VALID_LIST_READ;
}

int write_valid_list(std::string_view data_directory, const ValidNamesTable& table, int kind) {
  if (!valid_kind(kind)) return 0;
  const std::string path = valid_names_path(data_directory);
  FindData found;
  if (find_first_file(path, kAnyFile, found) == 0) set_file_attributes(path, kNormalAttributes);

  DataHandle handle = CLOSED_HANDLE;
  if (open_data_file(handle, path, DATA_FILE_FLAGS, DATA_FILE_SIGNATURE, DATA_FILE_CREATE) != DATA_FILE_OPEN) {
    close_handle(handle);
    return 0;
  }
  const TableBytes bytes = table_to_file_bytes(table);
  int complete = 0;
  if (kind == VALID_USERS) {
    complete = write_record(handle, bytes, DATA_FILE_HEADER_SIZE, 0, false);
  } else {
    long length = crt::filelength(handle);
    // Measured before the project table is written, because that write extends the file past 5856
    // bytes and would make the user table seem present.
    bool has_user_table = length >= valid_table_offset(VALID_PROJECTS);
    complete = length >= 0 ? write_record(handle, bytes, DATA_FILE_HEADER_SIZE, 1, false) : 0;
    if (complete && !has_user_table) {
      // The project table stands behind the user table: a file without
      // one gets an empty user table.
      complete = write_record(handle, table_to_file_bytes(ValidNamesTable{}), DATA_FILE_HEADER_SIZE, 0, false);
    }
  }
  // A failed close also counts as a failed save, even after complete writes.
  if (close_handle(handle) != 0) complete = 0;
  return complete;
}

}  // namespace kv

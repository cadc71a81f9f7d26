#pragma once
// MENU.CNF: the data-file header and one configuration record per user
// number. Each record is stored with its three passwords swapped and then
// scrambled as a whole with SCRAMBLE_KEY_CONFIG. Records are encoded into
// a buffer of their own for that, so the caller's record is never left
// scrambled. The passwords are only hidden, not protected: anyone with the
// program can recover them, so they are never logged or shown.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/common_state.h"
#include "common/data_file.h"
#include "toolkit/lowlevel/config_record.h"

namespace kv {

constexpr std::string_view CONFIG_FILE_NAME = "MENU.CNF";
// Where a MENU.CNF with another signature is kept before a fresh one
// replaces it: MENU.BAD, or when that is taken MENU.BA1 to MENU.BA9, then
// MENU.B10 to MENU.B99. A copy kept earlier is never replaced; with all
// taken the file is left alone.
constexpr std::string_view DAMAGED_CONFIG_EXTENSION = "BAD";
constexpr int DAMAGED_CONFIG_NAMES = 100;

// The password fields that are swapped before scrambling.
constexpr std::array<size_t, 3> CONFIG_PASSWORD_OFFSETS = {197, 214, 754};
constexpr size_t CONFIG_PASSWORD_WIDTH = 17;

// Results.
constexpr int CONFIG_OK = 0;
constexpr int CONFIG_ERROR = 1;      // open failure, or no record n (reading)
constexpr int CONFIG_DISK_FULL = 2;  // writing only

// Record n of the file lies here.
constexpr long config_record_offset(uint16_t n) {
  return static_cast<long>(DATA_FILE_HEADER_SIZE) + static_cast<long>(n) * static_cast<long>(CONFIG_RECORD_SIZE);
}

// The name the damaged copy of `file_name` gets when `n` copies are kept
// already (0 to 99): its extension replaced by "BAD" (MENU.CNF gives
// MENU.BAD), by "BA1" for n = 1, by "B10" for n = 10.
std::string damaged_config_name(std::string_view file_name, int n = 0);

// True when `file_name` exists but is not a MENU.CNF of this system (or
// not with the scrambler keys in force): the next read would set it aside.
bool is_foreign_config(std::string_view file_name);

// The MENU.CNF set aside in this run that the user has not been told of
// yet, if any; taking it clears it.
std::optional<SetAsideFile> take_set_aside_config();

// Reads record n of `file_name` into `record`: CONFIG_OK; CONFIG_ERROR
// with `record` left as it was when the file holds no record n. A missing
// file, or one with another signature (kept as MENU.BAD, and noted for
// take_set_aside_config), is replaced by a
// new file holding the default record 0, and `record` gets the defaults;
// the result is that of the write. A file that may only be read (its
// read-only attribute, a write-protected disk) is read all the same. A
// file that exists but cannot be opened or read gives CONFIG_ERROR with
// the defaults in `record` and is not touched.
int read_config(std::string_view file_name, ConfigRecord& record, uint16_t n);

// Writes `record` as record n of `file_name`. A missing file is created;
// one with another signature is kept as MENU.BAD and started afresh. When
// the file holds fewer records than n, the records between get the
// defaults. CONFIG_OK, CONFIG_ERROR, or CONFIG_DISK_FULL when the disk
// took only part of a record.
int write_config(std::string_view file_name, const ConfigRecord& record, uint16_t n);

// One record at `offset` of an open MENU.CNF. Reading gives CONFIG_ERROR
// and leaves `record` as it was unless the whole record was read.
int read_config_at(ConfigRecord& record, DataHandle handle, long offset);
int write_config_at(const ConfigRecord& record, DataHandle handle, long offset);

// The record's bytes as MENU.CNF holds them, and back (for readers that
// have the bytes already).
std::array<uint8_t, CONFIG_RECORD_SIZE> config_to_file_bytes(const ConfigRecord& record);
ConfigRecord config_from_file_bytes(std::span<const uint8_t, CONFIG_RECORD_SIZE> bytes);

}  // namespace kv

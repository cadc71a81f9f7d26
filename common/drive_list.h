#pragma once
// The drives the file browser, the drive search and the system information
// may use: those KV_DRIVE.LST in the data directory lists, or else C: to
// Z:, each kept when it is ready.

#include <string>
#include <string_view>

namespace kv {

constexpr std::string_view DRIVE_LIST_NAME = "KV_DRIVE.LST";
// Only the start of the file is read.
constexpr size_t DRIVE_LIST_READ_LIMIT = 64;

// The drive letters of a KV_DRIVE.LST text: one per comma-separated item,
// its first character after blanks, upper-cased; items that start with no
// letter A-Z and repeated letters are dropped; at most 26.
std::string parse_drive_list(std::string_view text);

// The letters to test: those of "<data directory>\KV_DRIVE.LST" when the
// file exists (its first DRIVE_LIST_READ_LIMIT bytes), else C to Z.
std::string drive_candidates(std::string_view data_directory);

// The candidates that check_drive_ready finds ready (a diskette drive
// only with a diskette in it), in order.
std::string usable_drives(std::string_view data_directory);

// The usable drives of the data directory of the program's paths, tested
// under a "Checking Drives" box that is gone again afterwards. Gives their
// number, and the letters in order in `letters` when one is given.
int check_drives(std::string* letters);

}  // namespace kv

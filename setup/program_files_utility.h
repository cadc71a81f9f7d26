#pragma once
// Removing the optional parts of the system from the program directory to
// save room, and restoring them from the distribution diskettes: the
// search database with its librarian APPSCOUT, and the usage tracking
// program KVUSAGE with its help file. The diskettes carry the files
// compressed (.KV5); which diskette holds a file depends on the set, the
// 360K or the 1.2M one, told apart by the capacity of the diskette.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace kv {

// The tasks of manage_program_files.
enum : int {
  TASK_DELETE_SEARCH_DATABASE = 0,
  TASK_RETRIEVE_SEARCH_DATABASE = 1,
  TASK_DELETE_USAGE_TRACKING = 2,
  TASK_RETRIEVE_USAGE_TRACKING = 3,
};

constexpr std::string_view APPSCOUT_FILE = "APPSCOUT.EXE";
constexpr std::string_view KVUSAGE_FILE = "KVUSAGE.EXE";
// The file whose presence on a diskette shows it is the first of the set.
constexpr std::string_view FIRST_DISK_FILE = "FSEARCH0.KV5";

// What each part deletes from the program directory.
constexpr std::array<std::string_view, 3> SEARCH_DATABASE_FILES = {"APPSCOUT.EXE", "FSEARCH.IDX", "FSEARCH.DAT"};
constexpr std::array<std::string_view, 2> USAGE_TRACKING_FILES = {"KVUSAGE.EXE", "KVUSAGE.HLP"};

// A file restored from the distribution: its name in the program
// directory (blank-padded to 12 as the table keeps it), the diskette that
// holds it in either set, and its compressed name there.
struct RetrieveEntry {
  std::string_view target;
  int disk_360k;
  int disk_1200k;
  std::string_view source;
};

constexpr std::array<RetrieveEntry, 3> SEARCH_DATABASE_RETRIEVE = {{
    {"FSEARCH.DAT ", 1, 1, "FSEARCH0.KV5"},
    {"FSEARCH.IDX ", 1, 1, "FSEARCH1.KV5"},
    {"APPSCOUT.EXE", 2, 2, "APPSCOUT.KV5"},
}};
constexpr std::array<RetrieveEntry, 2> USAGE_TRACKING_RETRIEVE = {{
    {"KVUSAGE.EXE ", 2, 1, "KVUSAGE.KV5"},
    {"KVUSAGE.HLP ", 2, 1, "QLOG_HLP.KV5"},
}};

// The two sets of distribution diskettes.
enum class DistributionSet { Disks360K, Disks1200K };

// A diskette of more than 450,000 bytes belongs to the 1.2M set (a 720K
// diskette too); a 360K diskette holds 362,496.
constexpr uint32_t LARGEST_360K_SET_DISK = 450000;
DistributionSet distribution_set_for_capacity(uint32_t bytes);

// The number of the diskette that holds `entry` in `set`.
int disk_number(const RetrieveEntry& entry, DistributionSet set);

// The texts of the dialogs.
constexpr std::string_view CONFIRM_DELETE_SEARCH =
    "Please confirm your desire to delete\nthe 'Search Database' program files.";
constexpr std::string_view CONFIRM_DELETE_USAGE =
    "Please confirm your desire to delete\nthe 'Usage Tracking' program files.";
constexpr std::string_view DELETION_CANCELLED = "Deletion procedure cancelled,\nno files have been deleted.";
constexpr std::string_view DELETE_LOGS_QUESTION = "Delete 'Usage Tracking' Log Files?\nThis can not be retrieved.";
constexpr std::string_view DISTRIBUTION_DRIVE_QUESTION =
    "Please Insert Kelvara Distribution\nDisk #1 In A Floppy Drive And\nIndicate The Drive Letter That "
    "Contains\nThe Distribution Disk";

constexpr std::string_view SEARCH_DATABASE_IN_USE =
    "The Search Database Is In Use By\nAPPSCOUT. Try Again When It Ends.";

// Deletes (tasks 0 and 2, after a confirmation) or restores (tasks 1 and
// 3, from the drive the user names) the files of a part. Deleting the
// usage tracking files may delete the usage logs of the data directory as
// well (only files that carry the system's log header), and switches
// usage tracking off in MENU.CNF. Returns 1 when files were deleted or at
// least one was restored, else 0. A restore stops at the first file that
// cannot be expanded, with a message; what was restored before stays. The
// search database's two files are restored together or not at all, and
// neither it nor its deletion touches a database APPSCOUT has open.
int manage_program_files(int task);

}  // namespace kv

#pragma once
// The DOS services of the emulated PC: drives mapped to host folders, DOS
// paths, files by handle, directory searches, the environment and program
// end. Services that take a pointer on a real PC (paths, buffers, the find
// data) are typed functions here; the register-only ones are also reachable
// through int 21h. Every function answers as DOS does: 0 for success or a
// DOS error code.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dos {

// DOS error codes (int 21h AX after carry).
enum : uint16_t {
  kOk = 0,
  kInvalidFunction = 1,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kNotEnoughMemory = 8,
  kBadEnvironment = 10,
  kInvalidFormat = 11,
  kInvalidAccessCode = 12,
  kInvalidData = 13,
  kInvalidDrive = 15,
  kRemoveCurrentDirectory = 16,
  kNotSameDevice = 17,
  kNoMoreFiles = 18,
  kWriteProtected = 19,
  kNotReady = 21,
  kGeneralFailure = 31,
  kDiskFull = 39,  // reported by the run-time library only: DOS itself writes short
  kSharingViolation = 32,
  kLockViolation = 33,
  kFileExists = 80,
  kFailOnInt24 = 83,
};

// File attributes.
enum : uint8_t {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrVolume = 0x08,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
};

// Open modes (AL of function 3Dh): access in bits 0-2, sharing in 4-6
// (accepted and ignored: every open is shared deny-none).
enum : uint8_t {
  kOpenRead = 0,
  kOpenWrite = 1,
  kOpenReadWrite = 2,
};

// Seek origins (AL of function 42h).
enum : uint8_t { kSeekSet = 0, kSeekCurrent = 1, kSeekEnd = 2 };

using Handle = int16_t;

// The disk transfer area that find first and find next fill, laid out as
// DOS lays it out: 21 bytes of search state, then the entry found.
struct FindData {
  std::array<uint8_t, 21> reserved{};
  uint8_t attribute = 0;
  uint16_t time = 0;  // DOS format: hhhhhmmm mmmsssss (seconds / 2)
  uint16_t date = 0;  // DOS format: yyyyyyym mmmddddd (years since 1980)
  uint32_t size = 0;
  std::array<char, 13> name{};  // 8.3, zero-terminated
};

struct FreeSpace {
  uint16_t sectors_per_cluster = 0;
  uint16_t free_clusters = 0;
  uint16_t bytes_per_sector = 0;
  uint16_t total_clusters = 0;
};

// The heap budget when KV_HEAP gives none.
inline constexpr uint64_t kDefaultHeapBudget = uint64_t{256} << 20;

// How a site maps its DOS view onto the host; read from the environment
// (see README) when the machine is made, set directly by tests.
struct Settings {
  // Drive letter (A-Z) to an absolute host folder. A: and B: are diskette
  // drives; a letter not in the map is not a drive.
  std::map<char, std::string> drives;
  // LPT1..LPT3: empty (no printer: not ready), a host file to append to, or
  // "|command" to pipe into a command (for example "|lp").
  std::array<std::string, 3> printers;
  // The bytes a program's heap may hand out (KV_HEAP, "256M"): the run-time
  // reports it as its largest free block, where a DOS program's heap is
  // what is left of 640 KB.
  uint64_t heap_budget = kDefaultHeapBudget;
  // Current drive at start (0 = A). Unset: C: when mapped, else the first
  // mapped hard drive.
  std::optional<uint8_t> start_drive;
  // The host environment the DOS environment is built from, and the host
  // folder that gives the start directory; unset: this process's own.
  std::optional<std::vector<std::pair<std::string, std::string>>> host_environment;
  std::optional<std::string> host_working_directory;
  // The host file through which the programs of the system share what
  // scans of large folders learnt; unset: nothing is shared.
  std::optional<std::string> folder_store;

  // KV_DRIVES ("C=/srv/kelvara;D=/home/ann"), KV_LPT1..KV_LPT3, KV_HEAP. With
  // nothing set, C: is the host's root folder.
  static Settings from_environment();
  // The same from a lookup of variables; relative host paths are taken
  // from `working_directory`.
  static Settings from_values(const std::function<std::optional<std::string>(const char*)>& lookup,
                              const std::string& working_directory);
};

// ---- Files by handle -------------------------------------------------------

uint16_t open_file(std::string_view path, uint8_t mode, Handle& handle);
// Function 3Ch: creates the file, or truncates it when it exists.
uint16_t create_file(std::string_view path, uint16_t attributes, Handle& handle);
// Function 5Bh: creates the file only when it does not exist (80 otherwise).
uint16_t create_new_file(std::string_view path, uint16_t attributes, Handle& handle);
uint16_t close_file(Handle handle);
// Reads up to `count` bytes; `done` 0 at the end of the file.
uint16_t read_file(Handle handle, void* buffer, uint32_t count, uint32_t& done);
// Writes `count` bytes; a full disk gives success with `done` below
// `count`, as DOS does. A count of 0 sets the file's length to the position.
uint16_t write_file(Handle handle, const void* buffer, uint32_t count, uint32_t& done);
uint16_t seek_file(Handle handle, int32_t offset, uint8_t origin, uint32_t& position);
uint16_t get_file_time(Handle handle, uint16_t& time, uint16_t& date);
uint16_t set_file_time(Handle handle, uint16_t time, uint16_t date);
// Device information word (function 4400h): bit 7 set for a device.
uint16_t device_info(Handle handle, uint16_t& info);
// Function 68h: commits a handle. Writes reach the host at once; for a
// printer it ends the print job (a printer command gets its end of input).
uint16_t commit_file(Handle handle);

// ---- Region locks (function 5Ch) ------------------------------------------------

// Function 5Ch AL 00h: locks `length` bytes from `offset` of an open file
// for this handle; the region may lie beyond the end of the file. A region
// that overlaps one another handle holds (in this program or any other on
// the host) gives kLockViolation after SHARE's default retries: three
// more tries about a millisecond apart. A file system that keeps no locks
// answers kInvalidFunction, as DOS does without SHARE. A length of 0 locks
// nothing. Locks belong to the handle and go when it is closed. Unlike
// SHARE's, a locked region keeps out only other locks, not reads and
// writes: programs lock to take turns, never to hide data.
uint16_t lock_region(Handle handle, uint32_t offset, uint32_t length);
// Function 5Ch AL 01h: gives up a region this handle locked.
uint16_t unlock_region(Handle handle, uint32_t offset, uint32_t length);

// ---- Names ----------------------------------------------------------------

uint16_t delete_file(std::string_view path);
uint16_t rename_file(std::string_view from, std::string_view to);
// Renames the file `from` over the file `to` in one step, as the host's
// rename does: whoever opens `to` finds the old file or the new one, never
// none. Where `to` does not exist, as rename_file. A read-only `to` is not
// replaced (5). Handles open on the old file stay on it.
uint16_t replace_file(std::string_view from, std::string_view to);
uint16_t get_attributes(std::string_view path, uint16_t& attributes);
uint16_t set_attributes(std::string_view path, uint16_t attributes);
uint16_t find_first(std::string_view pattern, uint16_t attributes, FindData& dta);
uint16_t find_next(FindData& dta);

// ---- Directories and drives -----------------------------------------------

uint16_t make_directory(std::string_view path);
uint16_t remove_directory(std::string_view path);
uint16_t change_directory(std::string_view path);
// Function 47h: the current directory of a drive (0 = current, 1 = A),
// without the drive and the leading backslash ("" at the root).
uint16_t current_directory(uint8_t drive, std::string& directory);
// Function 19h: the current drive, 0 = A.
uint8_t current_drive();
// Function 0Eh: selects a drive (0 = A) when it exists; returns the number
// of drive letters (26).
uint8_t select_drive(uint8_t drive);
// Function 36h: drive 0 = current, 1 = A. Fails with kInvalidDrive.
uint16_t free_space(uint8_t drive, FreeSpace& space);
// Function 60h: the fully qualified upper-case form of a path
// ("C:\DIR\FILE.EXT"). Fails for a bad drive or a bad name.
uint16_t canonical_path(std::string_view path, std::string& canonical);

bool drive_exists(char letter);
bool is_diskette_drive(char letter);
// The host folder that a drive maps to, if any.
std::optional<std::string> drive_root(char letter);

// The host path of an existing DOS file or directory, or of the one a
// create would make.
std::optional<std::string> host_path(std::string_view dos_path);
// Whether two DOS paths name one existing file: the same name written
// another way (another case, "." and ".." on the way, another drive that
// maps the same folder), or another name of it through a host link.
bool same_file(std::string_view first, std::string_view second);
// The DOS form of a host path inside a mapped drive whose every component
// the DOS view shows; none otherwise.
std::optional<std::string> dos_path_from_host(std::string_view host_path);

// ---- Environment ------------------------------------------------------------

// Values in DOS form: KVEXE, KVDAT, TMP, COMSPEC and PATH given as host
// paths are shown as DOS paths (PATH entries one by one, those outside every
// drive dropped).
std::optional<std::string> get_env(std::string_view name);
void set_env(std::string_view name, std::string_view value);
void unset_env(std::string_view name);
std::vector<std::pair<std::string, std::string>> environment();

// The host environment ("NAME=value", UTF-8) of a host program started
// from this machine, by exec or by the command interpreter: the DOS
// environment, with KVEXE, KVDAT, TMP and COMSPEC as host paths; PATH is
// the host's own search path, untouched by the DOS one, which travels as
// KV_DOS_PATH (a started program of the system takes its DOS PATH from
// there); the drive map (KV_DRIVES), the printers (KV_LPTn) and the
// session (KV_SESSION, KV_INTERPRETER) as this process has them.
std::vector<std::string> host_environment();

// ---- Program load and end ---------------------------------------------------

// Loads the program that a DOS path names in place of the running one, as
// function 4B00h through the run-time's execv does: the DOS path names the
// host executable (KVSETUP.EXE for the file kvsetup), the arguments are
// joined into one command tail that the new program splits again (see
// command_tail.h), and its argv[0] is the DOS form of the path. The session
// is saved and the console let go first. Returns only when the program
// could not be started: 2 or 3 for a missing file or path, 5 for a file
// that is not executable, 11 for a batch file, or the host's error.
uint16_t exec_program(std::string_view path, const std::vector<std::string>& arguments);

// Runs the program that a DOS path names as a child and waits for it
// (function 4B00h as the run-time's spawn with P_WAIT uses it), with the
// arguments passed as exec_program passes them. The session is saved and
// the console let go while the child runs, and taken again afterwards.
// 0 with the child's exit code (function 4Dh) in `exit_code`, or the
// error exec_program would give.
uint16_t run_child_program(std::string_view path, const std::vector<std::string>& arguments, int& exit_code);

// Ends the running program with an exit code (function 4Ch): shows the
// screen one last time, restores the terminal and throws pc::ProgramExit.
[[noreturn]] void terminate(int code);

}  // namespace dos

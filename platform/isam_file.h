#pragma once
// The ISAM file handler of the layer: what a DOS program linked with an ISAM
// library calls to keep fixed-length records with key indexes. A definition
// names a pair of files, NAME.DAT (the records) and NAME.IDX (the keys of
// every index), reached through the DOS view of the current machine, so
// "fsearch.dat" and "FSEARCH.DAT" are one file. Both are SQLite databases;
// the index file is attached to the data file's connection.
//
// Records live at 32-bit positions from 1 up (0 is never a position). A key
// is one segment of a record's bytes; an index that allows duplicates keeps
// equal keys in the order of their positions. Every key is indexed, an
// empty one (all bytes 0) too, so every active record is in every order.
//
// Units of work: the first change after a write or release (a new record, a
// key added or deleted) starts a transaction, and the next write or release
// commits it. So adding a record (new position, its keys, its write) reaches
// the files whole or not at all, whatever ends the program. Each file
// commits on its own, and both carry the count of units committed; at the
// open, a data file and an index file whose counts differ are out of step
// (error 14), and the index is rebuilt from the records. Writes are not
// flushed to the disk itself: a killed program loses nothing, a power loss
// may lose the last units of work.
//
// While a definition is open, its files are the process's own: the open
// takes a host lock on the data file and keeps it to the close, so another
// process's open, create or rebuild of them is refused (kFilesInUse) rather
// than each program writing over the other's changes. The lock goes with
// the process, so a killed program leaves none behind.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace isam {

// The handler's error code after each call (`error_code`).
enum : int {
  kNoError = 0,
  kNotInitialised = 1,      // a call before `initialise`
  kBadArgument = 2,         // a limit, length or mode out of range
  kTooManyFiles = 3,        // more open files than `initialise` allowed
  kBadFileNumber = 4,       // no open data file or index of that number
  kBadPosition = 5,         // a position that holds no active record
  kReadOnlyFile = 6,        // a file DOS may not write (read-only attribute)
  kDefinitionMismatch = 7,  // the data file's record length differs from the definition's
  kDataFileDamaged = 8,     // the data file is not a data file of the handler
  kDuplicateKey = 9,        // an index without duplicates already holds the key
  kHostError = 10,          // the host refused a read or write
  kKeyNotFound = 11,        // a key to delete that the index does not hold
  kFilesMissing = 12,       // the data file does not exist
  kIndexOutOfStep = 14,     // the index file is missing, or out of step with the data file
  kIndexDamaged = 15,       // the index file is not an index file of the definition
  kDiskFull = 16,           // a write found no room on the disk
  kFilesInUse = 17,         // another program has the files open
};

// One segment of a key: `length` bytes from `offset` of the record.
struct KeySegment {
  int offset = 0;
  int length = 0;
  int mode = 0;  // 0: the bytes as they stand (the only mode)
};

struct IndexDefinition {
  int key_type = 0;  // 0: the bytes compare unsigned, one by one
  bool duplicates = true;
  // Kept for the definition's sake: every key is indexed, an empty one too.
  int null_key_flag = 0;
  uint8_t empty_character = 0;
  std::vector<KeySegment> segments;  // one
  // The segment's length plus the 4 bytes of a duplicate suffix.
  int key_length = 0;
  std::string name;
};

struct FileDefinition {
  // A DOS path without extension: the handler adds ".DAT" and ".IDX".
  std::string file_name;
  // -1 until the open, then the file number of the data file; its indexes
  // have the numbers after it (the first open gets 0 and 1, 2, ...).
  int data_file_number = -1;
  int record_length = 0;
  int data_extension_size = 0;
  int data_mode = 0;
  int index_extension_size = 0;
  int index_mode = 0;
  std::vector<IndexDefinition> indexes;
  std::string first_field_name;
  std::string last_field_name;
  // What a rebuild cuts the keys from: the stored record as the program
  // made its keys from it (for instance unscrambled, upper-cased and
  // scrambled again). None: the stored record itself.
  std::function<void(std::span<uint8_t> record)> key_source;
};

// Once per program: the number of buffers, of files open at once and the
// sectors (512 bytes) per index node. 0, or kBadArgument.
int initialise(int buffers, int files, int sectors_per_node);

// Opens the two files of a definition: 0, else non-zero with the cause in
// `error_code` (12 no data file, 14 no index file or one out of step, 15 an
// index file that is not the definition's, 16 no room to bring the files
// up to date with the units a killed program left, 17 open in another
// program). Opening one that is open already succeeds.
int open_files(FileDefinition& definition);
// A new index file from the data file's records (the data file must open).
int rebuild_files(FileDefinition& definition);
// Both files anew and empty (files of that name are replaced), left open.
int create_files(FileDefinition& definition);
// Whether the files of `file_name` (a DOS path without extension, as in a
// definition) are open, in this program or another.
bool files_in_use(const std::string& file_name);
// Deletes the data file and the index file of `file_name` with the host
// files the handler keeps beside them, which DOS does not show, so that
// files put in their place by other means (a copy, a rename) start clean.
// 0, or kFilesInUse (files this program has open are closed first).
int remove_files(const std::string& file_name);
// Commits what is pending and closes the files.
int close_files(FileDefinition& definition);

// A free position, taken for a new record of zeros; 0 on an error.
int32_t new_record(int data_file);
// 0, or non-zero (the error code) when the record cannot be written or read.
// The buffer holds at least the record length.
int write_record(int data_file, int32_t position, std::span<const uint8_t> record);
int read_record(int data_file, int32_t position, std::span<uint8_t> record);
// Frees the position; its record is no longer active.
int release_record(int data_file, int32_t position);

// Adds or deletes the key of a record: `key` holds at least the segment's
// length; `mode` 1 appends the position as the duplicate suffix (the only
// mode). Failures show in `error_code` only.
void add_key(int index, std::span<const uint8_t> key, int32_t position, int mode);
void delete_key(int index, std::span<const uint8_t> key, int32_t position);
// The first and the next key of an index in key order: the key's segment
// goes into `key` (never the duplicate suffix), the result is the record's
// position, 0 after the last key.
int32_t first_key(int index, std::span<uint8_t> key);
int32_t next_key(int index, std::span<uint8_t> key);

// The number of active records, -1 on an error.
int32_t active_records(int data_file);

// The error code of the last call.
int error_code();

// Closes every file and forgets the initialisation (for tests, and a
// program's end).
void reset_handler();

}  // namespace isam

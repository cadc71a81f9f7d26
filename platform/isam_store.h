#pragma once
// Internal to the ISAM file handler: one open definition as an SQLite
// connection to its data file with the index file attached, the prepared
// statements of every operation, the log of units of work and the key
// cursors. isam_file.cpp keeps the file numbers and the error code;
// isam_store.cpp opens, creates, checks and repairs the files, and
// isam_store_units.cpp holds the units of work and the operations.
//
// The data file holds the table `isam_data` (the record length), `records`
// (position, bytes) and `free_positions`; the index file `isam_index` (one
// row per index: its segment) and one table `key_N` per index of (key,
// position) pairs in key order. Each file's user_version is the sequence
// number of the last unit of work committed to it. The data file's
// `isam_identity` holds a random number drawn when it was made, which its
// log names (isam_log.h).
//
// Each unit is a savepoint inside a transaction of up to kUnitsPerBatch
// units; when it ends it is appended to the log (isam_log.h), and once the
// transaction is committed to both files the log is emptied. A unit that
// fails is rolled back to its savepoint, the units before it stay.

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/isam_file.h"
#include "platform/isam_log.h"

namespace isam {

// A prepared statement, finalised with its owner.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt); }
};

// The walk of `first_key` and `next_key` through one index. A change to the
// files resets the statement; the walk then goes on after the last key.
struct KeyCursor {
  Statement all;    // the keys in order
  Statement after;  // the keys after `last_key`, `last_position`
  sqlite3_stmt* active = nullptr;  // the one stepping, none after a reset
  std::vector<uint8_t> last_key;
  int32_t last_position = 0;
  bool started = false;  // a first key was asked for
  bool at_end = false;   // the walk has passed the last key
};

struct IndexTable {
  IndexDefinition definition;
  Statement insert, erase, exists;
  KeyCursor cursor;
};

class Store {
 public:
  ~Store();

  // The data file and the index file as host paths. Each answers an error
  // code of isam_file.h (0 for success).
  static int open(const FileDefinition& definition, const std::string& data_path,
                  const std::string& index_path, std::unique_ptr<Store>& out);
  // New files get pages of `page_size` bytes.
  static int create(const FileDefinition& definition, const std::string& data_path,
                    const std::string& index_path, int page_size, std::unique_ptr<Store>& out);
  // A new index file from the records of an existing data file.
  static int rebuild(const FileDefinition& definition, const std::string& data_path,
                     const std::string& index_path, int page_size);

  // Whether another connection, in this program or another, has the data
  // file open.
  static bool held_elsewhere(const std::string& data_path);
  // Deletes both files with the host files kept beside them (the log, the
  // rollback journals), unless another connection has them open: 0 or
  // kFilesInUse.
  static int remove(const std::string& data_path, const std::string& index_path);

  // Commits what the files do not hold yet and closes them.
  int close();

  int new_record(int32_t& position);
  int write_record(int32_t position, std::span<const uint8_t> record);
  int read_record(int32_t position, std::span<uint8_t> record);
  int release_record(int32_t position);
  int add_key(size_t index, std::span<const uint8_t> key, int32_t position);
  int delete_key(size_t index, std::span<const uint8_t> key, int32_t position);
  int first_key(size_t index, std::span<uint8_t> key, int32_t& position);
  int next_key(size_t index, std::span<uint8_t> key, int32_t& position);
  int active_records(int32_t& count);

  size_t index_count() const { return indexes_.size(); }
  int record_length() const { return record_length_; }
  int segment_length(size_t index) const { return indexes_[index]->definition.segments[0].length; }
  const std::string& data_path() const { return data_path_; }

  // Units of work the files take in one transaction.
  static constexpr int kUnitsPerBatch = 1000;

 private:
  Store() = default;
  // A connection to the data file holding its lock, and the log beside it.
  static int connect(const std::string& data_path, std::unique_ptr<Store>& out);
  static int make_files(const FileDefinition& definition, const std::string& data_path,
                        const std::string& index_path, int page_size, std::unique_ptr<Store>& out);
  int attach_index(const std::string& index_path);
  int prepare_data_statements();
  int prepare_index_statements(const FileDefinition& definition);
  int check_data_file(const FileDefinition& definition);
  int check_index_file(const FileDefinition& definition);
  int insert_all_keys(const FileDefinition& definition);
  // The data file's identity, which its log names; a data file made before
  // files had one gets it with its first unit of work.
  int read_identity();
  int give_identity();
  // The units of the log that a file does not hold yet go into it; with
  // `data_only`, into the data file alone.
  int replay_log(bool data_only);
  // The change of one logged operation, without logging it.
  int apply(const LoggedOp& op);
  int begin_unit();
  int end_unit();
  int fail_unit(int error);
  int commit_batch();
  void reset_cursors();
  int step_cursor(IndexTable& table, std::span<uint8_t> key, int32_t& position);

  sqlite3* db_ = nullptr;
  std::string data_path_;
  int record_length_ = 0;
  // The sequence number of the last unit of work, in the files or the log.
  int32_t generation_ = 0;
  uint64_t identity_ = 0;  // 0: the data file has none yet
  bool in_batch_ = false;  // a transaction of units is open
  bool in_unit_ = false;   // a unit's savepoint is open
  // A transaction that SQLite could not commit: the units since the last
  // commit are in the log alone, and nothing more is taken until the next
  // open applies them.
  bool broken_ = false;
  int units_in_batch_ = 0;
  LoggedUnit unit_;
  UnitLog log_;
  std::vector<std::unique_ptr<IndexTable>> indexes_;
  Statement begin_, commit_, rollback_, savepoint_, release_, rollback_to_;
  Statement take_free_, drop_free_, add_free_, last_position_;
  Statement insert_record_, update_record_, select_record_, delete_record_, count_records_;
};

// One SQL text run to its end on a connection; an SQLite result code.
int run_sql(sqlite3* db, const std::string& sql);

}  // namespace isam

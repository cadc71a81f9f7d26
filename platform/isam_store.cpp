#include "platform/isam_store.h"

#include "platform/isam_sql.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace isam {

using namespace sql;

namespace {

int32_t read_generation(sqlite3* db, const char* schema, int& rc) {
  sqlite3_stmt* stmt = nullptr;
  std::string sql = std::string("PRAGMA ") + schema + ".user_version";
  rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
  int32_t value = 0;
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      value = sqlite3_column_int(stmt, 0);
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(stmt);
  return value;
}

// The log of units of work beside the data file; DOS does not show it.
std::string log_path(const std::string& data_path) { return data_path + "-redo"; }

// Host files beside a database that SQLite keeps: its rollback journal,
// and the handler's log beside a data file.
void remove_database_file(const std::string& path) {
  unlink(log_path(path).c_str());
  unlink(path.c_str());
  unlink((path + "-journal").c_str());
}

constexpr int kCacheKibibytes = 16384;

// Drawn anew for each data file made, so no two files, nor a file and one
// made in its place later, share one; never 0.
uint64_t new_identity() {
  std::random_device source;
  uint64_t identity = 0;
  while (identity == 0) identity = static_cast<uint64_t>(source()) << 32 | source();
  return identity;
}

std::string identity_sql(uint64_t identity) {
  return "CREATE TABLE IF NOT EXISTS main.isam_identity(identity INTEGER NOT NULL);"
         "DELETE FROM main.isam_identity;"
         "INSERT INTO main.isam_identity VALUES(" + std::to_string(static_cast<int64_t>(identity)) + ");";
}

}  // namespace

int run_sql(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

Store::~Store() {
  // The statements go before the connection (sqlite3_close_v2 waits for them).
  indexes_.clear();
  sqlite3_close_v2(db_);
}

int Store::connect(const std::string& data_path, std::unique_ptr<Store>& out) {
  std::unique_ptr<Store> s(new Store);
  s->data_path_ = data_path;
  // The attach takes the data file's flags, and a rebuild attaches a new
  // index file; the callers have seen that a data file to open exists.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(data_path.c_str(), &s->db_, flags, nullptr) != SQLITE_OK) return kHostError;
  sqlite3_extended_result_codes(s->db_, 1);
  // Locks once taken are kept to the close, so the page cache stays valid
  // between transactions. Set before the attach, so both files get it.
  if (run_sql(s->db_, "PRAGMA locking_mode=EXCLUSIVE; PRAGMA temp_store=MEMORY") != SQLITE_OK) return kHostError;
  // The data file's exclusive lock at once, not at the first write: two
  // programs that both read first would each go on to change the files
  // and lose the other's changes (and share one log). A second program
  // hears at its open that the files are in use; no busy wait.
  if (int rc = run_sql(s->db_, "BEGIN EXCLUSIVE; COMMIT"); rc != SQLITE_OK) return host_error(rc);
  if (s->log_.open(log_path(data_path)) != 0) return kHostError;
  out = std::move(s);
  return kNoError;
}

int Store::attach_index(const std::string& index_path) {
  Statement attach;
  if (prepare(db_, "ATTACH DATABASE ?1 AS idx", attach) != SQLITE_OK) return kHostError;
  sqlite3_bind_text(attach.stmt, 1, index_path.c_str(), -1, SQLITE_TRANSIENT);
  const int rc = run(attach);
  return rc == SQLITE_OK ? kNoError : host_error(rc) == kDataFileDamaged ? kIndexDamaged : kHostError;
}

// A rollback journal that stays between transactions (no file created and
// deleted for each), and no flush to the disk: the journal is written
// before the file, so a killed program's transaction is rolled back at the
// next open, and the log gives its units again.
static int set_journal(sqlite3* db) {
  static const std::string pragmas =
      "PRAGMA main.journal_mode=PERSIST; PRAGMA idx.journal_mode=PERSIST;"
      "PRAGMA main.synchronous=OFF; PRAGMA idx.synchronous=OFF;"
      "PRAGMA main.cache_size=-" + std::to_string(kCacheKibibytes) +
      "; PRAGMA idx.cache_size=-" + std::to_string(kCacheKibibytes) + ";";
  return run_sql(db, pragmas);
}

static std::string index_schema(const FileDefinition& definition) {
  std::string sql =
      "CREATE TABLE idx.isam_index(number INTEGER PRIMARY KEY, segment_offset INTEGER NOT NULL,"
      " segment_length INTEGER NOT NULL, duplicates INTEGER NOT NULL);";
  for (size_t i = 0; i < definition.indexes.size(); ++i) {
    const IndexDefinition& d = definition.indexes[i];
    sql += "INSERT INTO idx.isam_index VALUES(" + std::to_string(i + 1) + "," +
           std::to_string(d.segments[0].offset) + "," + std::to_string(d.segments[0].length) + "," +
           (d.duplicates ? "1" : "0") + ");";
    sql += "CREATE TABLE " + key_table(i) +
           "(key BLOB NOT NULL, position INTEGER NOT NULL, PRIMARY KEY(key, position)) WITHOUT ROWID;";
  }
  return sql;
}

bool Store::held_elsewhere(const std::string& data_path) {
  if (access(data_path.c_str(), F_OK) != 0) return false;
  sqlite3* db = nullptr;
  bool held = false;
  if (sqlite3_open_v2(data_path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
    // The lock the handler's open takes; a file that is no database of
    // SQLite's has none.
    held = run_sql(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT") == SQLITE_BUSY;
  }
  sqlite3_close_v2(db);
  return held;
}

int Store::remove(const std::string& data_path, const std::string& index_path) {
  if (held_elsewhere(data_path)) return kFilesInUse;
  // The log and the journals too: left beside files made or put here
  // later, they would be taken for theirs.
  remove_database_file(data_path);
  remove_database_file(index_path);
  return kNoError;
}

int Store::create(const FileDefinition& definition, const std::string& data_path,
                  const std::string& index_path, int page_size, std::unique_ptr<Store>& out) {
  // Files another program has open are not replaced under it.
  if (int error = remove(data_path, index_path); error != kNoError) return error;
  // All or nothing: files left half made (a full disk) would read as a
  // damaged data file at every later open.
  const int error = make_files(definition, data_path, index_path, page_size, out);
  if (error != kNoError && error != kFilesInUse) {
    out.reset();
    remove_database_file(data_path);
    remove_database_file(index_path);
  }
  return error;
}

int Store::make_files(const FileDefinition& definition, const std::string& data_path,
                      const std::string& index_path, int page_size, std::unique_ptr<Store>& out) {
  std::unique_ptr<Store> s;
  if (int error = connect(data_path, s); error != kNoError) return error;
  if (s->log_.clear() != 0) return kHostError;
  if (int error = s->attach_index(index_path); error != kNoError) return error;
  std::string sql = "PRAGMA main.page_size=" + std::to_string(page_size) +
                    "; PRAGMA idx.page_size=" + std::to_string(page_size) + ";";
  if (run_sql(s->db_, sql) != SQLITE_OK || set_journal(s->db_) != SQLITE_OK) return kHostError;
  const uint64_t identity = new_identity();
  sql = "BEGIN;"
        "CREATE TABLE main.isam_data(record_length INTEGER NOT NULL);"
        "INSERT INTO main.isam_data VALUES(" + std::to_string(definition.record_length) + ");"
        "CREATE TABLE main.records(position INTEGER PRIMARY KEY, data BLOB NOT NULL);"
        "CREATE TABLE main.free_positions(position INTEGER PRIMARY KEY);" +
        index_schema(definition) + identity_sql(identity) + generations_sql(1, 1, true) + "COMMIT;";
  if (int rc = run_sql(s->db_, sql); rc != SQLITE_OK) return host_error(rc);
  s->identity_ = identity;
  s->log_.set_owner(identity);
  s->generation_ = 1;
  s->record_length_ = definition.record_length;
  if (int error = s->prepare_data_statements(); error != kNoError) return error;
  if (int error = s->prepare_index_statements(definition); error != kNoError) return error;
  out = std::move(s);
  return kNoError;
}

int Store::check_data_file(const FileDefinition& definition) {
  Statement s;
  int rc = prepare(db_, "SELECT record_length FROM main.isam_data", s);
  if (rc != SQLITE_OK) return (rc & 0xFF) == SQLITE_ERROR ? kDataFileDamaged : host_error(rc);
  rc = sqlite3_step(s.stmt);
  if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? kDataFileDamaged : host_error(rc);
  record_length_ = sqlite3_column_int(s.stmt, 0);
  if (record_length_ != definition.record_length) return kDefinitionMismatch;
  generation_ = read_generation(db_, "main", rc);
  if (rc != SQLITE_OK) return kDataFileDamaged;
  return read_identity();
}

int Store::read_identity() {
  identity_ = 0;
  Statement s;
  // A data file made before files had an identity lacks the table.
  if (prepare(db_, "SELECT identity FROM main.isam_identity", s) != SQLITE_OK) return kNoError;
  const int rc = sqlite3_step(s.stmt);
  if (rc == SQLITE_ROW) identity_ = static_cast<uint64_t>(sqlite3_column_int64(s.stmt, 0));
  log_.set_owner(identity_);
  return rc == SQLITE_ROW || rc == SQLITE_DONE ? kNoError : host_error(rc);
}

// In a transaction of its own, committed before the log names it.
int Store::give_identity() {
  const uint64_t identity = new_identity();
  if (int rc = run_sql(db_, "BEGIN;" + identity_sql(identity) + "COMMIT;"); rc != SQLITE_OK) {
    const int error = host_error(rc);
    run_sql(db_, "ROLLBACK");
    return error;
  }
  identity_ = identity;
  log_.set_owner(identity);
  return kNoError;
}

int Store::check_index_file(const FileDefinition& definition) {
  Statement s;
  if (prepare(db_, "SELECT number, segment_offset, segment_length, duplicates FROM idx.isam_index ORDER BY number",
              s) != SQLITE_OK) {
    return kIndexDamaged;
  }
  size_t n = 0;
  int rc;
  while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    if (n >= definition.indexes.size()) return kIndexDamaged;
    const IndexDefinition& d = definition.indexes[n];
    if (sqlite3_column_int(s.stmt, 0) != static_cast<int>(n + 1) ||
        sqlite3_column_int(s.stmt, 1) != d.segments[0].offset ||
        sqlite3_column_int(s.stmt, 2) != d.segments[0].length ||
        (sqlite3_column_int(s.stmt, 3) != 0) != d.duplicates) {
      return kIndexDamaged;
    }
    ++n;
  }
  return rc == SQLITE_DONE && n == definition.indexes.size() ? kNoError : kIndexDamaged;
}

int Store::open(const FileDefinition& definition, const std::string& data_path, const std::string& index_path,
                std::unique_ptr<Store>& out) {
  std::unique_ptr<Store> s;
  if (int error = connect(data_path, s); error != kNoError) return error;
  if (int error = s->check_data_file(definition); error != kNoError) return error;
  if (int error = s->attach_index(index_path); error != kNoError) return error;
  if (int error = s->check_index_file(definition); error != kNoError) return error;
  if (set_journal(s->db_) != SQLITE_OK) return kHostError;
  if (int error = s->prepare_data_statements(); error != kNoError) return error;
  if (int error = s->prepare_index_statements(definition); error != kNoError) return error;
  if (int error = s->replay_log(false); error != kNoError) return error;
  out = std::move(s);
  return kNoError;
}

int Store::rebuild(const FileDefinition& definition, const std::string& data_path, const std::string& index_path,
                   int page_size) {
  // The lock first: the index of files another program has open stays.
  std::unique_ptr<Store> s;
  if (int error = connect(data_path, s); error != kNoError) return error;
  remove_database_file(index_path);
  if (int error = s->check_data_file(definition); error != kNoError) return error;
  if (int error = s->attach_index(index_path); error != kNoError) return error;
  std::string sql = "PRAGMA idx.page_size=" + std::to_string(page_size) + ";";
  if (run_sql(s->db_, sql) != SQLITE_OK || set_journal(s->db_) != SQLITE_OK) return kHostError;
  // The records first get the units they miss, then the index is cut from them.
  if (int error = s->prepare_data_statements(); error != kNoError) return error;
  if (int error = s->replay_log(true); error != kNoError) return error;
  // The whole index in one transaction: a rebuild cut short leaves an
  // index file without its tables, which the next open rebuilds again.
  if (int rc = run_sql(s->db_, "BEGIN;" + index_schema(definition)); rc != SQLITE_OK) return host_error(rc);
  if (int error = s->insert_all_keys(definition); error != kNoError) return error;
  sql = "PRAGMA idx.user_version=" + std::to_string(s->generation_) + "; COMMIT;";
  if (int rc = run_sql(s->db_, sql); rc != SQLITE_OK) return host_error(rc);
  return s->close();
}

// Every record's keys into the new index, inside the rebuild's transaction.
int Store::insert_all_keys(const FileDefinition& definition) {
  std::vector<Statement> inserts(definition.indexes.size());
  for (size_t i = 0; i < inserts.size(); ++i) {
    if (prepare(db_, "INSERT OR IGNORE INTO " + key_table(i) + " VALUES(?1, ?2)", inserts[i]) != SQLITE_OK) {
      return kHostError;
    }
  }
  Statement records;
  if (prepare(db_, "SELECT position, data FROM main.records ORDER BY position", records) != SQLITE_OK) {
    return kDataFileDamaged;
  }
  std::vector<uint8_t> record(static_cast<size_t>(definition.record_length));
  int rc;
  while ((rc = sqlite3_step(records.stmt)) == SQLITE_ROW) {
    std::fill(record.begin(), record.end(), 0);
    const void* data = sqlite3_column_blob(records.stmt, 1);
    size_t size = std::min(record.size(), static_cast<size_t>(sqlite3_column_bytes(records.stmt, 1)));
    if (size > 0) std::memcpy(record.data(), data, size);
    if (definition.key_source) definition.key_source(record);
    for (size_t i = 0; i < inserts.size(); ++i) {
      const KeySegment& seg = definition.indexes[i].segments[0];
      bind_bytes(inserts[i].stmt, 1,
                 std::span<const uint8_t>(record).subspan(static_cast<size_t>(seg.offset),
                                                          static_cast<size_t>(seg.length)));
      sqlite3_bind_int64(inserts[i].stmt, 2, sqlite3_column_int64(records.stmt, 0));
      if (int rc = run(inserts[i]); rc != SQLITE_OK) return host_error(rc);
    }
  }
  return rc == SQLITE_DONE ? kNoError : kDataFileDamaged;
}

int Store::replay_log(bool data_only) {
  int rc = SQLITE_OK;
  int32_t data = generation_;
  int32_t index = data_only ? data : read_generation(db_, "idx", rc);
  if (rc != SQLITE_OK) return kIndexDamaged;
  // A log written for another data file (one deleted since, with this one
  // made or put in its place) holds nothing of this one's.
  if (log_.written_for() != identity_ || identity_ == 0) {
    if (log_.clear() != 0) return kHostError;
  }
  const std::vector<LoggedUnit> units = log_.read_all();
  if (!units.empty()) {
    if (int rc = run(begin_); rc != SQLITE_OK) return host_error(rc);
    for (const LoggedUnit& u : units) {
      // Each file takes the units after its own last one, in order.
      const bool to_data = static_cast<int32_t>(u.sequence) == data + 1;
      const bool to_index = !data_only && static_cast<int32_t>(u.sequence) == index + 1;
      if (!to_data && !to_index) continue;
      for (const LoggedOp& op : u.ops) {
        if (op.on_index() ? !to_index : !to_data) continue;
        if (const int error = apply(op); error != kNoError && error != kKeyNotFound) {
          run(rollback_);
          return error == kBadPosition ? kDataFileDamaged : error;
        }
      }
      if (to_data) data = static_cast<int32_t>(u.sequence);
      if (to_index) index = static_cast<int32_t>(u.sequence);
    }
    int rc = run_sql(db_, generations_sql(data, index, !data_only));
    if (rc == SQLITE_OK) rc = run(commit_);
    if (rc != SQLITE_OK) {
      // The log stays: the next open with room brings the files up to date.
      const int error = host_error(rc);
      run(rollback_);
      return error;
    }
    log_.clear();
  }
  generation_ = data;
  return data_only || index == data ? kNoError : kIndexOutOfStep;
}

int Store::prepare_data_statements() {
  struct Item {
    Statement& s;
    const char* sql;
  };
  Item items[] = {
      {begin_, "BEGIN"},
      {commit_, "COMMIT"},
      {rollback_, "ROLLBACK"},
      {savepoint_, "SAVEPOINT unit"},
      {release_, "RELEASE unit"},
      {rollback_to_, "ROLLBACK TO unit"},
      {take_free_, "SELECT position FROM main.free_positions ORDER BY position LIMIT 1"},
      {drop_free_, "DELETE FROM main.free_positions WHERE position = ?1"},
      {add_free_, "INSERT OR IGNORE INTO main.free_positions VALUES(?1)"},
      {last_position_, "SELECT coalesce(max(position), 0) FROM main.records"},
      {insert_record_, "INSERT INTO main.records VALUES(?1, zeroblob(?2))"},
      {update_record_, "UPDATE main.records SET data = ?2 WHERE position = ?1"},
      {select_record_, "SELECT data FROM main.records WHERE position = ?1"},
      {delete_record_, "DELETE FROM main.records WHERE position = ?1"},
      {count_records_, "SELECT count(*) FROM main.records"},
  };
  for (Item& item : items) {
    if (prepare(db_, item.sql, item.s) != SQLITE_OK) return kDataFileDamaged;
  }
  return kNoError;
}

int Store::prepare_index_statements(const FileDefinition& definition) {
  for (size_t i = 0; i < definition.indexes.size(); ++i) {
    auto t = std::make_unique<IndexTable>();
    t->definition = definition.indexes[i];
    const std::string table = key_table(i);
    if (prepare(db_, "INSERT OR IGNORE INTO " + table + " VALUES(?1, ?2)", t->insert) != SQLITE_OK ||
        prepare(db_, "DELETE FROM " + table + " WHERE key = ?1 AND position = ?2", t->erase) != SQLITE_OK ||
        prepare(db_, "SELECT key, position FROM " + table + " ORDER BY key, position", t->cursor.all) != SQLITE_OK ||
        prepare(db_, "SELECT key, position FROM " + table + " WHERE (key, position) > (?1, ?2) ORDER BY key, position",
                t->cursor.after) != SQLITE_OK ||
        prepare(db_, "SELECT 1 FROM " + table + " WHERE key = ?1 LIMIT 1", t->exists) != SQLITE_OK) {
      return kIndexDamaged;
    }
    indexes_.push_back(std::move(t));
  }
  return kNoError;
}

int Store::close() {
  int error = broken_ ? kHostError : kNoError;
  if (in_unit_ && error == kNoError) error = end_unit();
  if (error == kNoError) error = commit_batch();
  reset_cursors();
  // Once the files hold every unit the log goes; else the next open
  // applies it.
  if (error == kNoError) {
    log_.remove();
  } else {
    log_.close();
  }
  // Back to a journal that goes with its transaction, so nothing but the
  // two files stays behind.
  run_sql(db_, "PRAGMA main.journal_mode=DELETE; PRAGMA idx.journal_mode=DELETE;");
  indexes_.clear();
  Statement* statements[] = {&begin_,     &commit_,        &rollback_,      &savepoint_,     &release_,
                             &rollback_to_, &take_free_,   &drop_free_,     &add_free_,      &last_position_,
                             &insert_record_, &update_record_, &select_record_, &delete_record_, &count_records_};
  for (Statement* s : statements) {
    sqlite3_finalize(s->stmt);
    s->stmt = nullptr;
  }
  if (sqlite3_close_v2(db_) != SQLITE_OK && error == kNoError) error = kHostError;
  db_ = nullptr;
  return error;
}

}  // namespace isam

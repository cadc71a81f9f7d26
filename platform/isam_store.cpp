#include "platform/isam_store.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace isam {

namespace {

// SQLite's answers in the handler's terms.
int host_error(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
      return kNoError;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return kDataFileDamaged;
    default:
      return kHostError;
  }
}

int prepare(sqlite3* db, const std::string& sql, Statement& out) {
  sqlite3_finalize(out.stmt);
  out.stmt = nullptr;
  return sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &out.stmt, nullptr);
}

// Runs a prepared statement that returns no rows, ready for its next use.
int run(Statement& s) {
  int rc = sqlite3_step(s.stmt);
  sqlite3_reset(s.stmt);
  return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

void bind_bytes(sqlite3_stmt* stmt, int column, std::span<const uint8_t> bytes) {
  sqlite3_bind_blob(stmt, column, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
}

std::string key_table(size_t index) { return "idx.key_" + std::to_string(index + 1); }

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
  // The files stay locked from the first access to the close: no other
  // process works on them meanwhile, and the page cache stays valid
  // between transactions. Set before the attach, so both files get it.
  if (run_sql(s->db_, "PRAGMA locking_mode=EXCLUSIVE; PRAGMA temp_store=MEMORY") != SQLITE_OK) return kHostError;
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

static std::string generations_sql(int32_t data, int32_t index, bool with_index) {
  std::string sql = "PRAGMA main.user_version=" + std::to_string(data) + ";";
  if (with_index) sql += "PRAGMA idx.user_version=" + std::to_string(index) + ";";
  return sql;
}

int Store::create(const FileDefinition& definition, const std::string& data_path,
                  const std::string& index_path, int page_size, std::unique_ptr<Store>& out) {
  remove_database_file(data_path);
  remove_database_file(index_path);
  std::unique_ptr<Store> s;
  if (int error = connect(data_path, s); error != kNoError) return error;
  if (s->log_.clear() != 0) return kHostError;
  if (int error = s->attach_index(index_path); error != kNoError) return error;
  std::string sql = "PRAGMA main.page_size=" + std::to_string(page_size) +
                    "; PRAGMA idx.page_size=" + std::to_string(page_size) + ";";
  if (run_sql(s->db_, sql) != SQLITE_OK || set_journal(s->db_) != SQLITE_OK) return kHostError;
  sql = "BEGIN;"
        "CREATE TABLE main.isam_data(record_length INTEGER NOT NULL);"
        "INSERT INTO main.isam_data VALUES(" + std::to_string(definition.record_length) + ");"
        "CREATE TABLE main.records(position INTEGER PRIMARY KEY, data BLOB NOT NULL);"
        "CREATE TABLE main.free_positions(position INTEGER PRIMARY KEY);" +
        index_schema(definition) + generations_sql(1, 1, true) + "COMMIT;";
  if (run_sql(s->db_, sql) != SQLITE_OK) return kHostError;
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
  return rc == SQLITE_OK ? kNoError : kDataFileDamaged;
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
  remove_database_file(index_path);
  std::unique_ptr<Store> s;
  if (int error = connect(data_path, s); error != kNoError) return error;
  if (int error = s->check_data_file(definition); error != kNoError) return error;
  if (int error = s->attach_index(index_path); error != kNoError) return error;
  std::string sql = "PRAGMA idx.page_size=" + std::to_string(page_size) + ";";
  if (run_sql(s->db_, sql) != SQLITE_OK || set_journal(s->db_) != SQLITE_OK) return kHostError;
  // The records first get the units they miss, then the index is cut from them.
  if (int error = s->prepare_data_statements(); error != kNoError) return error;
  if (int error = s->replay_log(true); error != kNoError) return error;
  // The whole index in one transaction: a rebuild cut short leaves an
  // index file without its tables, which the next open rebuilds again.
  if (run_sql(s->db_, "BEGIN;" + index_schema(definition)) != SQLITE_OK) return kHostError;
  if (int error = s->insert_all_keys(definition); error != kNoError) return error;
  sql = "PRAGMA idx.user_version=" + std::to_string(s->generation_) + "; COMMIT;";
  if (run_sql(s->db_, sql) != SQLITE_OK) return kHostError;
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
      if (run(inserts[i]) != SQLITE_OK) return kHostError;
    }
  }
  return rc == SQLITE_DONE ? kNoError : kDataFileDamaged;
}

int Store::replay_log(bool data_only) {
  int rc = SQLITE_OK;
  int32_t data = generation_;
  int32_t index = data_only ? data : read_generation(db_, "idx", rc);
  if (rc != SQLITE_OK) return kIndexDamaged;
  const std::vector<LoggedUnit> units = log_.read_all();
  if (!units.empty()) {
    if (run(begin_) != SQLITE_OK) return kHostError;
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
    if (run_sql(db_, generations_sql(data, index, !data_only)) != SQLITE_OK || run(commit_) != SQLITE_OK) {
      run(rollback_);
      return kHostError;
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

void Store::reset_cursors() {
  for (auto& t : indexes_) {
    if (t->cursor.active != nullptr) {
      sqlite3_reset(t->cursor.active);
      t->cursor.active = nullptr;
    }
  }
}

int Store::begin_unit() {
  if (broken_) return kHostError;
  if (in_unit_) return kNoError;
  if (units_in_batch_ >= kUnitsPerBatch) {
    if (int error = commit_batch(); error != kNoError) return error;
  }
  reset_cursors();
  if (!in_batch_) {
    if (int rc = run(begin_); rc != SQLITE_OK) return host_error(rc);
    in_batch_ = true;
  }
  if (int rc = run(savepoint_); rc != SQLITE_OK) return host_error(rc);
  in_unit_ = true;
  unit_.ops.clear();
  return kNoError;
}

int Store::end_unit() {
  unit_.sequence = static_cast<uint32_t>(generation_ + 1);
  // In the log, the unit is the host's before the call returns.
  if (log_.append(unit_) != 0) return fail_unit(kHostError);
  reset_cursors();
  if (run(release_) != SQLITE_OK) return fail_unit(kHostError);
  in_unit_ = false;
  unit_.ops.clear();
  ++generation_;
  ++units_in_batch_;
  return kNoError;
}

int Store::fail_unit(int error) {
  reset_cursors();
  if (in_unit_) {
    run(rollback_to_);
    run(release_);
    in_unit_ = false;
    unit_.ops.clear();
  }
  // SQLite gives up the whole transaction on some errors (a full disk):
  // the units since the last commit are then in the log alone.
  if (in_batch_ && sqlite3_get_autocommit(db_) != 0) {
    in_batch_ = false;
    broken_ = units_in_batch_ > 0;
    units_in_batch_ = 0;
  }
  return error;
}

int Store::commit_batch() {
  if (!in_batch_) return kNoError;
  reset_cursors();
  // Both files name the last unit they hold, so an open can tell whether
  // they are in step.
  if (run_sql(db_, generations_sql(generation_, generation_, true)) != SQLITE_OK || run(commit_) != SQLITE_OK) {
    run(rollback_);
    in_batch_ = false;
    broken_ = true;
    return kHostError;
  }
  in_batch_ = false;
  units_in_batch_ = 0;
  log_.clear();
  return kNoError;
}

int Store::apply(const LoggedOp& op) {
  switch (op.op) {
    case LogOp::NewRecord: {
      sqlite3_bind_int64(drop_free_.stmt, 1, op.position);
      if (int rc = run(drop_free_); rc != SQLITE_OK) return host_error(rc);
      sqlite3_bind_int64(insert_record_.stmt, 1, op.position);
      sqlite3_bind_int(insert_record_.stmt, 2, record_length_);
      int rc = run(insert_record_);
      return (rc & 0xFF) == SQLITE_CONSTRAINT ? kBadPosition : host_error(rc);
    }
    case LogOp::WriteRecord: {
      sqlite3_bind_int64(update_record_.stmt, 1, op.position);
      bind_bytes(update_record_.stmt, 2, op.bytes);
      if (int rc = run(update_record_); rc != SQLITE_OK) return host_error(rc);
      return sqlite3_changes(db_) == 0 ? kBadPosition : kNoError;
    }
    case LogOp::ReleaseRecord: {
      sqlite3_bind_int64(delete_record_.stmt, 1, op.position);
      if (int rc = run(delete_record_); rc != SQLITE_OK) return host_error(rc);
      if (sqlite3_changes(db_) == 0) return kBadPosition;
      sqlite3_bind_int64(add_free_.stmt, 1, op.position);
      return host_error(run(add_free_));
    }
    case LogOp::AddKey:
    case LogOp::DeleteKey: {
      if (op.index >= indexes_.size()) return kIndexDamaged;
      IndexTable& t = *indexes_[op.index];
      Statement& s = op.op == LogOp::AddKey ? t.insert : t.erase;
      bind_bytes(s.stmt, 1, op.bytes);
      sqlite3_bind_int64(s.stmt, 2, op.position);
      if (int rc = run(s); rc != SQLITE_OK) return host_error(rc);
      return op.op == LogOp::DeleteKey && sqlite3_changes(db_) == 0 ? kKeyNotFound : kNoError;
    }
  }
  return kBadArgument;
}

int Store::new_record(int32_t& position) {
  position = 0;
  if (int error = begin_unit(); error != kNoError) return error;
  int64_t chosen = 0;
  if (int rc = sqlite3_step(take_free_.stmt); rc == SQLITE_ROW) {
    chosen = sqlite3_column_int64(take_free_.stmt, 0);
    sqlite3_reset(take_free_.stmt);
  } else {
    sqlite3_reset(take_free_.stmt);
    if (rc != SQLITE_DONE) return fail_unit(host_error(rc));
    if (sqlite3_step(last_position_.stmt) != SQLITE_ROW) {
      sqlite3_reset(last_position_.stmt);
      return fail_unit(kHostError);
    }
    chosen = sqlite3_column_int64(last_position_.stmt, 0) + 1;
    sqlite3_reset(last_position_.stmt);
  }
  if (chosen <= 0 || chosen > std::numeric_limits<int32_t>::max()) return fail_unit(kHostError);
  LoggedOp op{LogOp::NewRecord, 0, static_cast<int32_t>(chosen), {}};
  if (int error = apply(op); error != kNoError) return fail_unit(error);
  unit_.ops.push_back(std::move(op));
  position = static_cast<int32_t>(chosen);
  return kNoError;
}

int Store::write_record(int32_t position, std::span<const uint8_t> record) {
  if (int error = begin_unit(); error != kNoError) return error;
  const std::span<const uint8_t> bytes = record.first(static_cast<size_t>(record_length_));
  LoggedOp op{LogOp::WriteRecord, 0, position, std::vector<uint8_t>(bytes.begin(), bytes.end())};
  // A position no new record took: the unit is not whole, none of it stays.
  if (int error = apply(op); error != kNoError) return fail_unit(error);
  unit_.ops.push_back(std::move(op));
  return end_unit();
}

int Store::read_record(int32_t position, std::span<uint8_t> record) {
  if (broken_) return kHostError;
  sqlite3_bind_int64(select_record_.stmt, 1, position);
  int rc = sqlite3_step(select_record_.stmt);
  int error = kNoError;
  if (rc == SQLITE_ROW) {
    std::fill(record.begin(), record.begin() + record_length_, 0);
    size_t size = std::min(static_cast<size_t>(record_length_),
                           static_cast<size_t>(sqlite3_column_bytes(select_record_.stmt, 0)));
    if (size > 0) std::memcpy(record.data(), sqlite3_column_blob(select_record_.stmt, 0), size);
  } else {
    error = rc == SQLITE_DONE ? kBadPosition : host_error(rc);
  }
  sqlite3_reset(select_record_.stmt);
  return error;
}

int Store::release_record(int32_t position) {
  if (int error = begin_unit(); error != kNoError) return error;
  LoggedOp op{LogOp::ReleaseRecord, 0, position, {}};
  if (int error = apply(op); error != kNoError) return fail_unit(error);
  unit_.ops.push_back(std::move(op));
  return end_unit();
}

int Store::add_key(size_t index, std::span<const uint8_t> key, int32_t position) {
  IndexTable& t = *indexes_[index];
  const std::span<const uint8_t> segment = key.first(static_cast<size_t>(segment_length(index)));
  if (int error = begin_unit(); error != kNoError) return error;
  if (!t.definition.duplicates) {
    bind_bytes(t.exists.stmt, 1, segment);
    int rc = sqlite3_step(t.exists.stmt);
    sqlite3_reset(t.exists.stmt);
    if (rc == SQLITE_ROW) return kDuplicateKey;
  }
  LoggedOp op{LogOp::AddKey, static_cast<uint8_t>(index), position, std::vector<uint8_t>(segment.begin(), segment.end())};
  if (int error = apply(op); error != kNoError) return fail_unit(error);
  unit_.ops.push_back(std::move(op));
  return kNoError;
}

int Store::delete_key(size_t index, std::span<const uint8_t> key, int32_t position) {
  const std::span<const uint8_t> segment = key.first(static_cast<size_t>(segment_length(index)));
  if (int error = begin_unit(); error != kNoError) return error;
  LoggedOp op{LogOp::DeleteKey, static_cast<uint8_t>(index), position, std::vector<uint8_t>(segment.begin(), segment.end())};
  const int error = apply(op);
  if (error == kKeyNotFound) return error;
  if (error != kNoError) return fail_unit(error);
  unit_.ops.push_back(std::move(op));
  return kNoError;
}

int Store::step_cursor(IndexTable& t, std::span<uint8_t> key, int32_t& position) {
  KeyCursor& c = t.cursor;
  position = 0;
  int rc = sqlite3_step(c.active);
  if (rc != SQLITE_ROW) {
    sqlite3_reset(c.active);
    c.active = nullptr;
    c.at_end = true;
    return rc == SQLITE_DONE ? kNoError : kIndexDamaged;
  }
  const uint8_t* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(c.active, 0));
  size_t size = static_cast<size_t>(sqlite3_column_bytes(c.active, 0));
  size_t wanted = static_cast<size_t>(t.definition.segments[0].length);
  c.last_key.assign(bytes, bytes + size);
  c.last_position = static_cast<int32_t>(sqlite3_column_int64(c.active, 1));
  std::fill(key.begin(), key.begin() + static_cast<std::ptrdiff_t>(wanted), 0);
  std::memcpy(key.data(), bytes, std::min(size, wanted));
  position = c.last_position;
  return kNoError;
}

int Store::first_key(size_t index, std::span<uint8_t> key, int32_t& position) {
  IndexTable& t = *indexes_[index];
  KeyCursor& c = t.cursor;
  if (c.active != nullptr) sqlite3_reset(c.active);
  c.active = c.all.stmt;
  c.started = true;
  c.at_end = false;
  return step_cursor(t, key, position);
}

int Store::next_key(size_t index, std::span<uint8_t> key, int32_t& position) {
  IndexTable& t = *indexes_[index];
  KeyCursor& c = t.cursor;
  position = 0;
  if (!c.started) return kBadArgument;
  if (c.at_end) return kNoError;
  if (c.active == nullptr) {
    // The index changed since the last key: go on from the key after it.
    c.active = c.after.stmt;
    sqlite3_bind_blob(c.active, 1, c.last_key.data(), static_cast<int>(c.last_key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(c.active, 2, c.last_position);
  }
  return step_cursor(t, key, position);
}

int Store::active_records(int32_t& count) {
  int rc = sqlite3_step(count_records_.stmt);
  int error = kNoError;
  if (rc == SQLITE_ROW) {
    count = static_cast<int32_t>(sqlite3_column_int64(count_records_.stmt, 0));
  } else {
    error = host_error(rc);
    count = -1;
  }
  sqlite3_reset(count_records_.stmt);
  return error;
}

}  // namespace isam

// The units of work of an open store, and the operations on its records,
// keys and key walks.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/isam_sql.h"
#include "platform/isam_store.h"

namespace isam {

using namespace sql;

// Only the statement is dropped; `last_key`, `last_position`, `started` and `at_end` stay, so
// `next_key` can resume the walk through `after`.
void Store::reset_cursors() {
  for (auto& t : indexes_) {
    if (t->cursor.active != nullptr) {
      sqlite3_reset(t->cursor.active);
      t->cursor.active = nullptr;
    }
  }
}

// Called at the start of each changing operation, and does nothing when a unit is already open.
// That is how `new_record`, `add_key` and `delete_key`, which leave the unit open, are joined with
// the `write_record` or `release_record` that ends it.
int Store::begin_unit() {
  if (broken_) return kHostError;
  if (in_unit_) return kNoError;
  // A full batch is committed here, before the next unit opens, so the commit never cuts a unit in
  // two: after 1000 finished units it is the 1001st that triggers it.
  if (units_in_batch_ >= kUnitsPerBatch) {
    if (int error = commit_batch(); error != kNoError) return error;
  }
  reset_cursors();
  if (!in_batch_) {
    if (identity_ == 0) {
      if (int error = give_identity(); error != kNoError) return error;
    }
    if (int rc = run(begin_); rc != SQLITE_OK) return host_error(rc);
    in_batch_ = true;
  }
  if (int rc = run(savepoint_); rc != SQLITE_OK) return host_error(rc);
  in_unit_ = true;
  unit_.ops.clear();
  return kNoError;
}

// The log entry comes before the savepoint's release, so a failed append can still be undone by
// `fail_unit`. With `generation_` at 41 the unit is logged as 42, and `generation_` moves to 42
// only once the release has succeeded.
int Store::end_unit() {
  unit_.sequence = static_cast<uint32_t>(generation_ + 1);
  // In the log, the unit is the host's before the call returns.
  if (const int error = log_.append(unit_); error != 0) {
    return fail_unit(error == ENOSPC || error == EDQUOT || error == EFBIG ? kDiskFull : kHostError);
  }
  reset_cursors();
  if (const int rc = run(release_); rc != SQLITE_OK) return fail_unit(host_error(rc));
  in_unit_ = false;
  unit_.ops.clear();
  ++generation_;
  ++units_in_batch_;
  return kNoError;
}

// Undoes the open unit and hands `error` back, so callers can return its result directly.
int Store::fail_unit(int error) {
  reset_cursors();
  if (in_unit_) {
    // Rolling back to a savepoint leaves it on SQLite's stack; the release is what removes it.
    run(rollback_to_);
    run(release_);
    in_unit_ = false;
    unit_.ops.clear();
  }
  // SQLite gives up the whole transaction on some errors (a full disk):
  // the units since the last commit are then in the log alone.
  if (in_batch_ && sqlite3_get_autocommit(db_) != 0) {
    // Autocommit being on again means the transaction is gone. If it held no finished unit,
    // nothing is lost and the next `begin_unit` starts a new one; with one or more, the store
    // refuses further units.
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
  int rc = run_sql(db_, generations_sql(generation_, generation_, true));
  if (rc == SQLITE_OK) rc = run(commit_);
  if (rc != SQLITE_OK) {
    const int error = host_error(rc);
    run(rollback_);
    in_batch_ = false;
    broken_ = true;
    return error;
  }
  in_batch_ = false;
  units_in_batch_ = 0;
  // The log is emptied only after the commit has succeeded. On the failure path above it is kept,
  // since it is then the only place that has these units.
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
      // The low byte is SQLite's primary result code, so extended constraint codes match too: 1555
      // (primary key) & 0xFF is 19, `SQLITE_CONSTRAINT`. Here it means the position is already
      // taken.
      return (rc & 0xFF) == SQLITE_CONSTRAINT ? kBadPosition : host_error(rc);
    }
    case LogOp::WriteRecord: {
      sqlite3_bind_int64(update_record_.stmt, 1, op.position);
      bind_bytes(update_record_.stmt, 2, op.bytes);
      if (int rc = run(update_record_); rc != SQLITE_OK) return host_error(rc);
      // An update that matches no row is still a success to SQLite; only the change count shows
      // that the position has no record.
      return sqlite3_changes(db_) == 0 ? kBadPosition : kNoError;
    }
    case LogOp::ReleaseRecord: {
      sqlite3_bind_int64(delete_record_.stmt, 1, op.position);
      if (int rc = run(delete_record_); rc != SQLITE_OK) return host_error(rc);
      // The count must be read before `add_free_` runs, as that statement replaces it. A position
      // without a record thus never gets onto the free list.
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

// Takes a free position if there is one, otherwise the last position plus one. The unit stays open
// on success; on failure `position` is 0.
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
  // The sum is made in 64 bits so that it can be tested before narrowing: after position
  // 2147483647 the next would be 2147483648, which is refused.
  if (chosen <= 0 || chosen > std::numeric_limits<int32_t>::max()) return fail_unit(kHostError);
  LoggedOp op{LogOp::NewRecord, 0, static_cast<int32_t>(chosen), {}};
  if (int error = apply(op); error != kNoError) return fail_unit(error);
  unit_.ops.push_back(std::move(op));
  position = static_cast<int32_t>(chosen);
  return kNoError;
}

// Ends the unit, so the record and the keys added before it are kept or undone together. `record`
// must hold at least `record_length_` bytes; any beyond that are ignored.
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
    // A stored record shorter than the record length is padded with zeros: 80 bytes in a 100-byte
    // record leave the last 20 zero.
    std::fill(record.begin(), record.begin() + record_length_, 0);
    size_t size = std::min(static_cast<size_t>(record_length_),
                           static_cast<size_t>(sqlite3_column_bytes(select_record_.stmt, 0)));
    if (size > 0) std::memcpy(record.data(), sqlite3_column_blob(select_record_.stmt, 0), size);
  } else {
    error = rc == SQLITE_DONE ? kBadPosition : host_error(rc);
  }
  // The reset comes after the copy because it invalidates the blob pointer.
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
    // Nothing has been changed yet, so the unit is left open with its earlier operations intact,
    // unlike the failures that go through `fail_unit`.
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
  // The delete matched no row, so there is nothing to undo or log, and the unit stays open.
  if (error == kKeyNotFound) return error;
  if (error != kNoError) return fail_unit(error);
  unit_.ops.push_back(std::move(op));
  return kNoError;
}

// Needs `c.active` to be set. The end of the index is reported as `kNoError` with `position` 0 and
// `key` untouched.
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
  // Copied because the column's bytes last only until the next step or reset, while the walk may
  // have to resume from them later.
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
  // Tested before `active`, which is also null at the end: otherwise a finished walk would search
  // again after its last key.
  if (c.at_end) return kNoError;
  if (c.active == nullptr) {
    // The index changed since the last key: go on from the key after it.
    c.active = c.after.stmt;
    // Binding key and position together keeps duplicates apart: after (K, 5) the walk goes on to
    // (K, 9), not to the next different key. SQLite takes its own copy, since `step_cursor`
    // overwrites `last_key` while this statement is still in use.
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
    // On failure the count is -1, which can't be mistaken for an empty file's 0.
    count = -1;
  }
  sqlite3_reset(count_records_.stmt);
  return error;
}

}  // namespace isam

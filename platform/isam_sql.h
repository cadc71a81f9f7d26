#pragma once
// Internal to the ISAM file handler: the small SQLite helpers the store's
// files share.

#include <sqlite3.h>

#include <cstdint>
#include <span>
#include <string>

#include "platform/isam_file.h"
#include "platform/isam_store.h"

namespace isam::sql {

// SQLite's answers in the handler's terms.
inline int host_error(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
      return kNoError;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return kDataFileDamaged;
    case SQLITE_FULL:
      return kDiskFull;
    case SQLITE_BUSY:
      return kFilesInUse;  // another connection holds the files' lock
    default:
      return kHostError;
  }
}

inline int prepare(sqlite3* db, const std::string& sql, Statement& out) {
  sqlite3_finalize(out.stmt);
  out.stmt = nullptr;
  return sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &out.stmt, nullptr);
}

// Runs a prepared statement that returns no rows, ready for its next use.
inline int run(Statement& s) {
  int rc = sqlite3_step(s.stmt);
  sqlite3_reset(s.stmt);
  return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

inline void bind_bytes(sqlite3_stmt* stmt, int column, std::span<const uint8_t> bytes) {
  sqlite3_bind_blob(stmt, column, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
}

inline std::string key_table(size_t index) { return "idx.key_" + std::to_string(index + 1); }

// The SQL that sets the last unit each file holds.
inline std::string generations_sql(int32_t data, int32_t index, bool with_index) {
  std::string sql = "PRAGMA main.user_version=" + std::to_string(data) + ";";
  if (with_index) sql += "PRAGMA idx.user_version=" + std::to_string(index) + ";";
  return sql;
}

}  // namespace isam::sql

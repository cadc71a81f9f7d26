#pragma once
// The deletion of usage records: every selected log is copied, record by
// record, into a backup (<name>.BAK in the data directory) that receives
// only the records that do not match; after "Ok To Delete?" the backups
// take the logs' places. Records other programs add or complete while
// this runs are kept: each log is copied again, under the lock every
// writer of a log takes, just before its backup replaces it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/data_file.h"
#include "toolkit/scroll_list.h"
#include "usage/record_files.h"

namespace kv {

struct DeletionLog {
  TreeNode* node = nullptr;
  std::string name;  // the list text up to its first blank ("USAGE")
  std::string log_path;
  std::string backup_path;
  size_t record_size = 0;
  // The log stays open from its copy to its replacement, so that a
  // replacement by another program meanwhile is seen.
  DataHandle log = CLOSED_HANDLE;
  int backup = -1;
  std::unique_ptr<BlockWriter> writer;
  // The records of the log when it was opened, and which of them go.
  size_t measured = 0;
  size_t deleted = 0;
  std::vector<bool> removed;
  // Its backup has taken its place.
  bool replaced = false;
};

struct Deletion {
  std::vector<DeletionLog> logs;
  uint64_t deleted_total = 0;
};

// The backup of a log name: <data directory>\<name>.BAK.
std::string backup_path_of(std::string_view name);

// Deletes an old backup of that name and makes the new one with its
// header. 0, or 3 when it cannot be made or its header written (6 when
// the disk is full).
int open_backup(DeletionLog& log);

// The record at the position it has among the log's records, as read:
// copied into the backup unless it goes. 0, or 9 (6 on a full disk) when
// the backup cannot take it.
int keep_or_remove(DeletionLog& log, std::span<const uint8_t> record, bool remove);

// The copy of one log is complete: its backup is written out and closed.
// 0, or 9 (6 on a full disk); the backup is then deleted.
int close_backup(DeletionLog& log);

// "n Records Found To Delete. Ok To Delete?" after an error beep; true
// for Yes.
bool ask_deletion(uint64_t matched);

// Yes (`confirmed`): each log is copied once more from what it holds now
// (the records found to delete left out); when every copy is made, each
// backup is renamed over its log, its list node and the list's totals
// brought up to date, and the number of the signed-on user's open usage
// record moved with its record. No: every backup is deleted and the logs
// stay as they were. 0, or 9 (6 on a full disk) when a copy could not be
// made: then every log stays as it was, without backup.
int finish_deletion(ScrollList& list, bool confirmed, Deletion& deletion);

// The new number of the record numbered `number` (from 1) once the
// records `removed` marks are gone; 0 for a removed record and for 0.
uint32_t renumbered(uint32_t number, const std::vector<bool>& removed);

}  // namespace kv

#include "usage/usage_deletion.h"

#include <algorithm>
#include <array>

#include "platform/crt.h"
#include "platform/dos.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/lowlevel/string_routines.h"
#include "toolkit/message_box.h"
#include "usage/log_discovery.h"
#include "usage/report_results.h"
#include "usagelog/log_append.h"
#include "usagelog/usage_log_file.h"

namespace kv {

namespace {

constexpr int NEW_BINARY_FILE = crt::OPEN_WRONLY | crt::OPEN_CREAT | crt::OPEN_TRUNC | crt::OPEN_BINARY;
constexpr size_t COPY_BUFFER_BYTES = 256 * 1024;

void close_log(DeletionLog& d) { close_handle(d.log); }

void drop_backup(DeletionLog& d) {
  d.writer.reset();
  if (d.backup >= 0) crt::close(d.backup);
  d.backup = -1;
  crt::unlink(d.backup_path);
}

// A new backup with its header; the handle, or -1 (`disk_full` tells
// whether its header found no room).
int create_backup(const std::string& path, bool& disk_full) {
  disk_full = false;
  crt::unlink(path);
  const int handle = crt::open(path, NEW_BINARY_FILE);
  if (handle < 0) return -1;
  const auto header = make_data_file_header(DATA_FILE_SIGNATURE);
  const int written = write_result(crt::write(handle, header.data(), header.size()), header.size());
  if (written != WRITE_DONE) {
    disk_full = written == WRITE_DISK_FULL;
    crt::close(handle);
    crt::unlink(path);
    return -1;
  }
  return handle;
}

// The log as it is now, without the records found to delete, into a new
// backup; the log is locked by the caller. 0, or 9 (6 on a full disk)
// when the backup cannot be written whole, or the log lost records it had.
int copy_again(DeletionLog& d) {
  const size_t now = whole_records(d.log, DATA_FILE_HEADER_SIZE, d.record_size);
  if (now < d.measured) return REPORT_WRITE_ERROR;
  bool disk_full = false;
  const int backup = create_backup(d.backup_path, disk_full);
  if (backup < 0) return disk_full ? REPORT_DISK_FULL : REPORT_WRITE_ERROR;
  int result =
      crt::lseek(d.log, static_cast<long>(DATA_FILE_HEADER_SIZE), 0) == static_cast<long>(DATA_FILE_HEADER_SIZE)
          ? 0
          : REPORT_WRITE_ERROR;
  {
    std::vector<uint8_t> buffer(COPY_BUFFER_BYTES / d.record_size * d.record_size);
    RecordReader reader(d.log, d.record_size, buffer);
    BlockWriter writer(backup, COPY_BUFFER_BYTES);
    for (size_t i = 0; result == 0 && i < now; ++i) {
      const uint8_t* record = reader.next();
      if (record == nullptr) {
        result = REPORT_WRITE_ERROR;
      } else if (i >= d.measured || !d.removed[i]) {
        writer.put({record, d.record_size});
      }
    }
    if (!writer.flush() && result == 0) result = writer.failure(REPORT_WRITE_ERROR);
  }
  if (crt::close(backup) != 0 && result == 0) result = REPORT_WRITE_ERROR;
  if (result != 0) crt::unlink(d.backup_path);
  return result;
}

// Every log is locked and copied again before any of them is replaced, so
// that a copy that fails (a disk filled meanwhile) leaves every log as it
// was. The locks keep every other writer of a log waiting from its last
// count to its replacement; whoever waited on an old file finds it
// retired and opens the log again. 0, or the first copy's failure.
int replace_logs(std::vector<DeletionLog>& logs) {
  std::vector<bool> locked(logs.size(), false);
  int result = 0;
  for (size_t i = 0; i < logs.size() && result == 0; ++i) {
    DeletionLog& d = logs[i];
    if (d.log < 0) {
      result = REPORT_WRITE_ERROR;
      break;
    }
    locked[i] = lock_shared_log(d.log);
    result = usage_log_is_current(d.log) ? copy_again(d) : REPORT_WRITE_ERROR;
  }
  for (size_t i = 0; i < logs.size(); ++i) {
    DeletionLog& d = logs[i];
    d.replaced = false;
    if (result == 0 && dos::replace_file(d.backup_path, d.log_path) == dos::kOk) {
      d.replaced = true;
      retire_replaced_log(d.log);
    } else {
      crt::unlink(d.backup_path);
      if (result == 0) result = REPORT_WRITE_ERROR;
    }
    if (locked[i]) unlock_shared_log(d.log);
    close_log(d);
  }
  return result;
}

}  // namespace

std::string backup_path_of(std::string_view name) { return data_file_path(std::string(name) + ".BAK"); }

int open_backup(DeletionLog& d) {
  bool disk_full = false;
  d.backup = create_backup(d.backup_path, disk_full);
  if (d.backup < 0) return disk_full ? REPORT_DISK_FULL : REPORT_NO_OUTPUT_FILE;
  d.writer = std::make_unique<BlockWriter>(d.backup, COPY_BUFFER_BYTES);
  return 0;
}

int keep_or_remove(DeletionLog& d, std::span<const uint8_t> record, bool remove) {
  d.removed.push_back(remove);
  if (remove) {
    ++d.deleted;
    return 0;
  }
  d.writer->put(record);
  return d.writer->failed() ? d.writer->failure(REPORT_WRITE_ERROR) : 0;
}

int close_backup(DeletionLog& d) {
  bool ok = d.writer && d.writer->flush();
  const int failure = d.writer ? d.writer->failure(REPORT_WRITE_ERROR) : REPORT_WRITE_ERROR;
  d.writer.reset();
  ok = crt::close(d.backup) == 0 && ok;
  d.backup = -1;
  if (!ok) crt::unlink(d.backup_path);
  return ok ? 0 : failure;
}

bool ask_deletion(uint64_t matched) {
  error_beep(1, 1);
  const std::string text = crt::format("%llu %s", static_cast<unsigned long long>(matched),
                                       "Records Found To Delete.\nOk To Delete?");
  return message_box(text, MB_YES_NO, 0, 0, 0, nullptr) == 'Y';
}

int finish_deletion(ScrollList& list, bool confirmed, Deletion& deletion) {
  for (DeletionLog& d : deletion.logs) {
    if (d.writer || d.backup >= 0) drop_backup(d);
    if (!confirmed) {
      crt::unlink(d.backup_path);
      close_log(d);
    }
  }
  if (!confirmed) return 0;
  const int result = replace_logs(deletion.logs);
  for (DeletionLog& d : deletion.logs) {
    if (!d.replaced) continue;
    if (same_text_ignoring_case(d.name, configured_usage_log_name())) {
      UserRecord& u = user();
      u.usage_record_number = renumbered(u.usage_record_number, d.removed);
    }
    if (d.node != nullptr) {
      const uint32_t before = d.node->size;
      count_log_file(*d.node);
      list.tagged_size = list.tagged_size - before + d.node->size;
    }
    deletion.deleted_total += d.deleted;
  }
  return result;
}

uint32_t renumbered(uint32_t number, const std::vector<bool>& removed) {
  if (number == 0) return 0;
  const size_t known = std::min<size_t>(number - 1, removed.size());
  if (number - 1 < removed.size() && removed[number - 1]) return 0;
  const auto gone = std::count(removed.begin(), removed.begin() + static_cast<std::ptrdiff_t>(known), true);
  return number - static_cast<uint32_t>(gone);
}

}  // namespace kv

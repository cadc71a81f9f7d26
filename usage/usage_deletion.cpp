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

// A new backup with its header; the handle, or -1.
int create_backup(const std::string& path) {
  crt::unlink(path);
  const int handle = crt::open(path, NEW_BINARY_FILE);
  if (handle < 0) return -1;
  const auto header = make_data_file_header(DATA_FILE_SIGNATURE);
  if (crt::write(handle, header.data(), header.size()) != static_cast<int>(header.size())) {
    crt::close(handle);
    crt::unlink(path);
    return -1;
  }
  return handle;
}

// The log as it is now, without the records found to delete, into a new
// backup; the log is locked by the caller. False when the backup cannot
// be written whole, or the log lost records it had.
bool copy_again(DeletionLog& d) {
  const size_t now = whole_records(d.log, DATA_FILE_HEADER_SIZE, d.record_size);
  if (now < d.measured) return false;
  const int backup = create_backup(d.backup_path);
  if (backup < 0) return false;
  bool ok = crt::lseek(d.log, static_cast<long>(DATA_FILE_HEADER_SIZE), 0) == static_cast<long>(DATA_FILE_HEADER_SIZE);
  {
    std::vector<uint8_t> buffer(COPY_BUFFER_BYTES / d.record_size * d.record_size);
    RecordReader reader(d.log, d.record_size, buffer);
    BlockWriter writer(backup, COPY_BUFFER_BYTES);
    for (size_t i = 0; ok && i < now; ++i) {
      const uint8_t* record = reader.next();
      if (record == nullptr) {
        ok = false;
      } else if (i >= d.measured || !d.removed[i]) {
        writer.put({record, d.record_size});
      }
    }
    ok = writer.flush() && ok;
  }
  ok = crt::close(backup) == 0 && ok;
  if (!ok) crt::unlink(d.backup_path);
  return ok;
}

// The backup takes the log's place. The lock keeps every other writer of
// the log waiting from the last count to the replacement; whoever waited
// on the old file finds it retired and opens the log again.
bool replace_log(DeletionLog& d) {
  if (d.log < 0) return false;
  const bool locked = lock_shared_log(d.log);
  bool ok = usage_log_is_current(d.log) && copy_again(d);
  if (ok && dos::replace_file(d.backup_path, d.log_path) != dos::kOk) {
    crt::unlink(d.backup_path);
    ok = false;
  }
  if (ok) retire_replaced_log(d.log);
  if (locked) unlock_shared_log(d.log);
  close_log(d);
  return ok;
}

}  // namespace

std::string backup_path_of(std::string_view name) { return data_file_path(std::string(name) + ".BAK"); }

int open_backup(DeletionLog& d) {
  d.backup = create_backup(d.backup_path);
  if (d.backup < 0) return 3;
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
  return d.writer->failed() ? 9 : 0;
}

int close_backup(DeletionLog& d) {
  bool ok = d.writer && d.writer->flush();
  d.writer.reset();
  ok = crt::close(d.backup) == 0 && ok;
  d.backup = -1;
  if (!ok) crt::unlink(d.backup_path);
  return ok ? 0 : 9;
}

bool ask_deletion(uint64_t matched) {
  error_beep(1, 1);
  const std::string text = crt::format("%llu %s", static_cast<unsigned long long>(matched),
                                       "Records Found To Delete.\nOk To Delete?");
  return message_box(text, MB_YES_NO, 0, 0, 0, nullptr) == 'Y';
}

int finish_deletion(ScrollList& list, bool confirmed, Deletion& deletion) {
  int result = 0;
  for (DeletionLog& d : deletion.logs) {
    if (d.writer || d.backup >= 0) drop_backup(d);
    if (!confirmed) {
      crt::unlink(d.backup_path);
      close_log(d);
      continue;
    }
    if (!replace_log(d)) {
      result = 9;
      continue;
    }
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

#include "usagelog/usage_log_conversion.h"

#include <algorithm>
#include <array>
#include <vector>

#include "common/data_file.h"
#include "common/free_space.h"
#include "platform/crt.h"
#include "platform/dos.h"
#include "toolkit/date_time.h"
#include "toolkit/lowlevel/keyboard.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "usagelog/day_numbers.h"

namespace kv {

namespace {

constexpr int kEscape = 27;
constexpr int kWhite = 15;
// An old log's last record cut short by at most this many bytes is still
// taken as a record; its missing bytes read as NULs.
constexpr size_t kShortestLastPiece = 5;
// Old records are read this many at a time.
constexpr size_t kRecordsPerRead = 256;

int seconds_of(int hour, int minute) { return hour * 3600 + minute * 60; }

uint32_t difference_seconds(int from_hour, int from_minute, int to_hour, int to_minute) {
  TimeOfDay difference;
  time_difference({from_hour, from_minute, 0, 0}, {to_hour, to_minute, 0, 0}, difference);
  return static_cast<uint32_t>(difference.hour * 3600 + difference.minute * 60 + difference.second);
}

// The progress line: the row's span blanked, the caption, the count.
void blank_progress_row(int row) {
  const ColourScheme& c = config().colours;
  clear_row_span(2, 65, row, c.selection_colour, c.background_colour);
}

bool escape_pressed() {
  if (raw_keyboard_call(KEYBOARD_STATUS) == 0) return false;
  int key = 0;
  return get_key_code(key) == 0 && key == kEscape;
}

class Conversion {
 public:
  Conversion(std::string_view old_path, std::string_view new_path, int row, uint16_t version, bool show)
      : old_path_(old_path), new_path_(new_path), row_(row), version_(version), show_(show),
        size_(legacy_record_size(version)), backup_path_(legacy_backup_path(old_path, version)) {}

  int run() {
    if (size_ == 0) return CONVERT_OPEN_FAILED;
    if (crt::access(backup_path_, crt::ACCESS_EXISTS) == 0) crt::unlink(backup_path_);
    // Until the rename nothing has changed; if it fails nothing will.
    if (crt::rename(old_path_, backup_path_) != 0) return CONVERT_OPEN_FAILED;

    if (open_data_file(old_, backup_path_, crt::OPEN_RDONLY | crt::OPEN_BINARY, DATA_FILE_SIGNATURE,
                       DATA_FILE_NO_HEADER) != DATA_FILE_OPEN) {
      return undo(CONVERT_OPEN_FAILED);
    }
    const long length = crt::filelength(old_);
    if (length < 0) return undo(CONVERT_OPEN_FAILED);
    if (open_data_file(new_, new_path_, DATA_FILE_FLAGS | crt::OPEN_CREAT | crt::OPEN_TRUNC, DATA_FILE_SIGNATURE,
                       DATA_FILE_CREATE) != DATA_FILE_OPEN) {
      // A new log whose header found no room is a full disk, not a log
      // that cannot be made.
      const bool full = crt::last_error() == dos::kDiskFull || !enough_space(static_cast<uint64_t>(length));
      return undo(full ? CONVERT_NO_SPACE : CONVERT_OPEN_FAILED);
    }
    new_created_ = true;
    if (!enough_space(static_cast<uint64_t>(length))) return undo(CONVERT_NO_SPACE);

    if (show_) {
      const ColourScheme& c = config().colours;
      blank_progress_row(row_);
      put_string(28, row_, c.title_colour, c.background_colour, "Converting Record #");
    }
    if (int stopped = copy_records(); stopped != CONVERT_DONE) return undo(stopped);

    close_handle(old_);
    // A close that fails may have lost what the host still held.
    if (close_handle(new_) != 0) return undo(crt::last_error() == dos::kDiskFull ? CONVERT_NO_SPACE : CONVERT_FAILED);
    if (show_) blank_progress_row(row_);
    return CONVERT_DONE;
  }

 private:
  // Records of an old log of `length` bytes, its text header included.
  uint64_t records_in(uint64_t length) const {
    return length / size_ + (length % size_ >= size_ - kShortestLastPiece ? 1 : 0);
  }

  bool enough_space(uint64_t length) const {
    const uint64_t needed = records_in(length) * USAGE_RECORD_SIZE;
    uint64_t free = 0;
    // A drive that cannot say is tried: a full disk still shows as a
    // failed write, and that is undone too.
    if (!drive_free_bytes(new_path_, free)) return true;
    return needed <= free;
  }

  int copy_records() {
    std::vector<uint8_t> buffer(kRecordsPerRead * size_ + 1, 0);
    bool header_record = true;
    long converted = 0;
    for (;;) {
      std::fill(buffer.begin(), buffer.end(), 0);
      const int got = crt::read(old_, buffer.data(), static_cast<unsigned>(kRecordsPerRead * size_));
      if (got < 0) return CONVERT_FAILED;
      if (got == 0) return CONVERT_DONE;
      const auto bytes = static_cast<size_t>(got);
      size_t pieces = bytes / size_;
      // A short read is the end of the file; its tail is a record when
      // it is nearly whole (the missing bytes read as NULs).
      const bool last = bytes < kRecordsPerRead * size_;
      if (last && bytes % size_ >= size_ - kShortestLastPiece) ++pieces;
      for (size_t i = 0; i < pieces; ++i) {
        if (show_ && escape_pressed()) return CONVERT_STOPPED;
        if (header_record) {
          header_record = false;
          continue;
        }
        const auto old = decode_legacy_usage_record(std::span<const uint8_t>(buffer).subspan(i * size_, size_),
                                                    version_);
        std::array<uint8_t, USAGE_RECORD_SIZE> record{};
        encode(convert_legacy_record(old), record);
        const int written = write_result(crt::write(new_, record.data(), record.size()), record.size());
        if (written == WRITE_DISK_FULL) return CONVERT_NO_SPACE;
        if (written != WRITE_DONE) return CONVERT_FAILED;
        ++converted;
        if (show_) put_formatted(48, row_, kWhite, config().colours.background_colour, "%ld", converted);
      }
      if (last) return CONVERT_DONE;
    }
  }

  // Everything back as it was: no new log, the old one under its name.
  int undo(int result) {
    close_handle(old_);
    close_handle(new_);
    if (new_created_) crt::unlink(new_path_);
    crt::rename(backup_path_, old_path_);
    if (show_) blank_progress_row(row_);
    return result;
  }

  std::string old_path_;
  std::string new_path_;
  int row_;
  uint16_t version_;
  bool show_;
  size_t size_;
  std::string backup_path_;
  DataHandle old_ = CLOSED_HANDLE;
  DataHandle new_ = CLOSED_HANDLE;
  bool new_created_ = false;
};

}  // namespace

std::string legacy_backup_path(std::string_view log_path, uint16_t version) {
  std::string path(log_path);
  const size_t folder_end = path.find_last_of("\\:");
  const size_t dot = path.find('.', folder_end == std::string::npos ? 0 : folder_end + 1);
  if (dot != std::string::npos) path.erase(dot);
  return path + ".V" + std::to_string(version);
}

uint32_t legacy_elapsed_seconds(const LegacyUsageRecord& old) {
  int start_hour = 0, start_minute = 0, finish_hour = 0, finish_minute = 0, unused = 0;
  parse_legacy_date_time(old.start_time, start_hour, start_minute, unused, true);
  parse_legacy_date_time(old.finish_time, finish_hour, finish_minute, unused, true);
  if (start_hour == 0 || finish_hour == 0) return 0;
  if (!old.has_finish_date) {
    // One date: a finish before the start is past midnight, as the
    // difference across midnight gives it.
    return difference_seconds(start_hour, start_minute, finish_hour, finish_minute);
  }
  int start_month = 0, start_day = 0, start_year = 0, finish_month = 0, finish_day = 0, finish_year = 0;
  parse_legacy_date_time(old.start_date, start_month, start_day, start_year, false);
  parse_legacy_date_time(old.finish_date, finish_month, finish_day, finish_year, false);
  const int32_t days = days_between(legacy_full_year(start_year), start_month, start_day,
                                    legacy_full_year(finish_year), finish_month, finish_day);
  return elapsed_seconds_between(days, seconds_of(start_hour, start_minute), seconds_of(finish_hour, finish_minute));
}

UsageRecord convert_legacy_record(const LegacyUsageRecord& old) {
  UsageRecord record{};
  copy_legacy_field(std::span<const char>(old.project_id).first(old.project_id_width), record.project_id,
                    old.project_id_width);
  copy_legacy_field(old.user_name, record.user_name, old.user_name.size());
  copy_legacy_field(old.activity, record.activity, old.activity.size());
  int month = 0, day = 0, year = 0, hour = 0, minute = 0, unused = 0;
  parse_legacy_date_time(old.start_date, month, day, year, false);
  record.start_date = pack_dos_date(legacy_full_year(year), month, day);
  parse_legacy_date_time(old.start_time, hour, minute, unused, true);
  const int time = pack_dos_time(hour, minute, 0);
  record.start_time = time < 0 ? 0 : static_cast<uint16_t>(time);
  record.elapsed_seconds = legacy_elapsed_seconds(old);
  return record;
}

int convert_usage_log(std::string_view old_path, std::string_view new_path, int message_row, uint16_t version,
                      bool show) {
  Conversion conversion(old_path, new_path, message_row, version, show);
  return conversion.run();
}

}  // namespace kv
